#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// What a deliverable is, by the raw names the models and the stored records use.
enum class ForgeArtefactKind { fichier, csv, tableur, rapport, html, script };

namespace ForgeArtefactKinds {
QString toRaw(ForgeArtefactKind kind);
std::optional<ForgeArtefactKind> fromRaw(const QString &raw);
// From the last component's extension, case aside; anything unknown is a plain file.
ForgeArtefactKind fromExtension(const QString &nom);
// The word shown in messages ("CSV", "page HTML"…), in the interface language.
QString noun(ForgeArtefactKind kind);
} // namespace ForgeArtefactKinds

// A deliverable as announced: its name relative to the outputs folder, and what was said of it.
struct ForgeArtefact {
    ForgeArtefactKind kind = ForgeArtefactKind::fichier;
    QString nom;
    std::optional<qint64> lignesAnnoncees{};
    std::optional<QString> resume{};

    bool operator==(const ForgeArtefact &) const = default;

    // Read tolerantly from a model's answer: the name under "nom", "name" or "fichier", the
    // kind from "kind" or else the extension. Nothing without a usable name.
    static std::optional<ForgeArtefact> fromJSON(const QJsonObject &objet);

    // The stored form: exactly "kind", "nom" and, when known, "lignesAnnoncees" and "resume".
    QJsonObject versJSON() const;
    static std::optional<ForgeArtefact> depuisJSON(const QJsonObject &objet);
};
