#pragma once

#include "kit/flightlog/CarnetDeVol.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The tool journal of a terminal claude: its PostToolUse hook appends each file tool's
// payload, one JSON object per line, to the session's ".outils" file in "statuts"; read back
// here as "this path was read / modified". No lock is shared with the hook's `cat >>`.
namespace FichiersTouches {

enum class NatureToucher { lu, modifie };

struct EvenementFichier {
    QString chemin;
    NatureToucher nature = NatureToucher::lu;
    std::optional<QDateTime> date;
    bool operator==(const EvenementFichier &) const = default;
};

inline const QSet<QString> outilsLus{QStringLiteral("Read"), QStringLiteral("Glob"), QStringLiteral("Grep")};
inline const QSet<QString> outilsModifiants{QStringLiteral("Edit"), QStringLiteral("Write"),
                                            QStringLiteral("MultiEdit"), QStringLiteral("NotebookEdit")};
inline const QString matcherOutils = QStringLiteral("Read|Glob|Grep|Edit|Write|MultiEdit|NotebookEdit");

// Past this many bytes a read cuts the journal to its newest half.
inline constexpr qsizetype tailleMax = 524288;

// The identity journal of the session whose hooks are being written (GUI thread); its
// SessionStart and UserPromptSubmit payloads tell the transcripts which file is the session's.
std::optional<QString> cibleJournal();
void poserCibleJournal(const std::optional<QString> &chemin);

// "/bin/sh -c 'cat >> '\''P'\'''": the hook appends its standard input to `journal`.
QString commande(const QString &journal);

// The status hooks plus the tool-journal entry, and the identity entries while a target is set.
CarnetDeVol::Reglages reglagesFusionnes(const QString &journalStatut, const QString &journalOutils);
// Those settings as the pretty-printed, key-sorted document claude is given.
std::optional<QByteArray> jsonFusionne(const QString &journalStatut, const QString &journalOutils);

// The path a tool input names: "file_path", "notebook_path", and "path" except for searches.
std::optional<QString> chemin(const QString &outil, const QJsonObject &entree);
// Same rule as the whole kit: the deepest existing ancestor made real.
QString resoudreReel(const QString &chemin);
// "timestamp", "time", "epoch": the first positive number, seconds since 1970.
std::optional<QDateTime> date(const QJsonObject &charge);

using Normaliseur = std::function<QString(const QString &)>;
std::optional<EvenementFichier> evenement(const QString &ligne, const Normaliseur &normaliser);
QList<EvenementFichier> evenements(const QString &texte, const Normaliseur &normaliser);
// Trimmed, standardised, an absolute path made real.
QString normaliser(const QString &chemin);

// The newest lines that fit in half of `max`; nothing when the text is within `max`.
std::optional<QString> compacter(const QString &texte, qsizetype max);

// The session's journal read, compacted when too long, parsed; never fails.
QList<EvenementFichier> evenementsSurDisque(const QString &base, const QString &session);
// The session's journal emptied (at each launch of its terminal).
void reinitialiser(const QString &base, const QString &session);

} // namespace FichiersTouches
