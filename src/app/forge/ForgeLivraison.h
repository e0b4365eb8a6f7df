#pragma once

#include "forge/ForgeArtefact.h"
#include "forge/ForgeChantier.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// The app's own reading of each deliverable: never the producer's word.
namespace ForgeLivraison {

struct Verdict {
    enum class Cas { ok, rejet };
    Cas cas = Cas::rejet;
    QString phrase;
    bool operator==(const Verdict &) const = default;
    bool accepte() const { return cas == Cas::ok; }
};

// The verdict on a deliverable and its whole bytes (none when there is no readable file).
Verdict verifier(const ForgeArtefact &artefact, const QByteArray &contenu);
Verdict verifierCSV(const ForgeArtefact &artefact, const QString &texte);
// The innermost tag left open (or a stray closing one), lower-cased; nothing when balanced.
std::optional<QString> premiereBaliseNonFermee(const QString &texte);

// What a read of a file in pieces gathers for the verdict and the journal.
struct Lecture {
    Verdict verdict;
    std::optional<QString> hash; // none for an empty or unreadable file
};
// Reads the file at `chemin` in pieces, in bounded memory whatever its size.
Lecture verifierFichier(const ForgeArtefact &artefact, const std::optional<QString> &chemin);

} // namespace ForgeLivraison

struct ForgeVerifie {
    ForgeArtefact artefact;
    QString url;
    ForgeLivraison::Verdict verdict;
    bool operator==(const ForgeVerifie &) const = default;
};

namespace ForgeBoucle {

// What the outputs folder held at one moment: each visible entry's name and its identity on disk
// (inode, size, last change), so an entry made or rewritten since can be told apart.
using Releve = QHash<QString, QByteArray>;
Releve releverSortants(const ForgeChantier &chantier);

// Each announced deliverable, in order, looked for under "sortants" (a leading "sortants/" read as
// that folder), checked, and journalled with its digest.
QList<ForgeVerifie> verifier(const QList<ForgeArtefact> &artefacts, const ForgeChantier &chantier);
// Every visible entry of "sortants", by name in code-point order; with `avant`, only those made or
// changed since it was taken.
QList<ForgeVerifie> verifierSortants(const ForgeChantier &chantier, const std::optional<Releve> &avant = std::nullopt);
// The same, read on a worker thread: a big file never holds the caller's thread.
QCoro::Task<QList<ForgeVerifie>> verifierEnFond(QList<ForgeArtefact> artefacts, ForgeChantier chantier);
QCoro::Task<QList<ForgeVerifie>> verifierSortantsEnFond(ForgeChantier chantier,
                                                         std::optional<Releve> avant = std::nullopt);

} // namespace ForgeBoucle
