#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <variant>

#include "forge/ForgeErreur.h"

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
// Never stops the work: a line the disk refuses waits with the whole journal in this process
// and is written, in its place, once there is room.
void append(const ForgeJournalEntry &entree, const QString &fichier);
} // namespace ForgeJournal

// One input to copy into a work site.
struct ForgeEntrant {
    QString nom;
    QByteArray data;
    bool operator==(const ForgeEntrant &) const = default;
};

// Why an input could not be copied: its name was refused, or the system's own sentence.
using EchecEntrant = std::variant<ForgeErreur, QString>;
QString description(const EchecEntrant &echec);

// A work site of its own under the state directory's "forge" folder: inputs, outputs and journal.
struct ForgeChantier {
    QUuid id;
    QString racine;

    bool operator==(const ForgeChantier &) const = default;

    // The folder is named by the id's upper-case text; a mission text opens the journal.
    static std::expected<ForgeChantier, QString> creer(const QString &base, const QUuid &id,
                                                        const std::optional<QString> &mission);
    static QString texteId(const QUuid &id);

    QString journal() const;
    QString sortants() const;

    // Copies one input into "entrants" under its cleaned last name (an existing one is replaced)
    // and journals its digest. Answers where it was written.
    std::expected<QString, EchecEntrant> copierEntrant(const QString &nom, const QByteArray &data) const;

    // Deletes what lies directly under `base`/forge (hidden entries aside) created more than
    // `jours` days before `maintenant`. Never reports anything.
    static void purger(const QString &base, int jours, const QDateTime &maintenant);
    // When an entry was made: its birth time where the file system keeps one, else its last
    // change. Nothing when neither can be read.
    static std::optional<QDateTime> dateCreation(const QString &chemin);
};

namespace ForgeBriefEntrant {
// "mission.md": the mission, then the context when there is one.
ForgeEntrant entrant(const QString &mission, const QString &contexte);
} // namespace ForgeBriefEntrant

// Every path a model or an agent tool names goes through here before anything is read or
// written: relative, no "..", and inside the root once every link on the way is followed.
namespace ForgeGarde {
// The location under the root's real path, or nothing when refused.
std::optional<QString> resoudre(const QString &chemin, const QString &racine);
// A name reduced to its last component, separators made "-", "piece-jointe" when nothing is left.
QString nomPropre(const QString &nom);
// Makes the folder and its missing parents; 0, or the system's error code of the step that failed.
int creerDossiers(const QString &dossier);
} // namespace ForgeGarde

namespace ForgeHash {
// SHA-256 as 64 lower-case hexadecimal digits.
QString hex(const QByteArray &octets);
} // namespace ForgeHash

namespace ForgeRouting {
// Whether a request reads like forge work (files, sheets, reports, scripts), accents and case aside.
bool looksLikeForge(const QString &texte);
} // namespace ForgeRouting
