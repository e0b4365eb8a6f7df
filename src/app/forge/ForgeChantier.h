#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

// One line of a work site's journal "journal.jsonl".
struct ForgeJournalEntry {
    QString ts;
    QString type;
    QString detail;
    std::optional<QString> outil{};
    std::optional<QString> resultatTronque{};
    std::optional<QString> parQui{};
    std::optional<QString> hash{};

    bool operator==(const ForgeJournalEntry &) const = default;

    // The timestamp of a line written now: UTC to the second, with a final "Z".
    static QString horodatage(const QDateTime &quand);
};

// The append-only journal of a work site: one compact JSON object per line, keys sorted.
namespace ForgeJournal {
QString line(const ForgeJournalEntry &entree);
// Never reports a failure: a journal that cannot be written loses the line, not the work.
void append(const ForgeJournalEntry &entree, const QString &fichier);
} // namespace ForgeJournal

// A work site of its own under the state directory's "forge" folder: inputs, outputs and journal.
struct ForgeChantier {
    QUuid id;
    QString racine;

    // The folder is named by the id's upper-case text; a mission text opens the journal.
    static std::expected<ForgeChantier, QString> creer(const QString &base, const QUuid &id,
                                                        const std::optional<QString> &mission);
    static QString texteId(const QUuid &id);
};

namespace ForgeRouting {
// Whether a request reads like forge work (files, sheets, reports, scripts), accents and case aside.
bool looksLikeForge(const QString &texte);
} // namespace ForgeRouting
