#pragma once

#include "kit/sessions/SessionExterieure.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Rules for finding, summarising and choosing the claude conversations started outside the
// cockpit. Listing and reading the journal files is the caller's job.

// Where the journals of a working folder lie.
namespace CheminProjets {

inline const QString sousChemin = QStringLiteral(".claude/projects");
inline const QString extensionJournal = QStringLiteral("jsonl");

// Every character but an ASCII letter or digit becomes "-".
QString encoder(const QString &cwd);
QString dossier(const QString &cwd, const QString &home);

} // namespace CheminProjets

// The tail of one journal, turned into one record.
namespace LecteurQueueJSONL {

inline constexpr qint64 tailleQueue = 65536;
inline constexpr qsizetype coupeEchange = 140;

// The complete, non-blank lines; a tail read from inside the file loses its first piece.
QStringList lignes(const QString &queue, bool partielle);
std::optional<QJsonObject> objetJSON(const QString &ligne);
// An internet date-time, with or without fractional seconds.
std::optional<QDateTime> dateISO(const QString &texte);
std::optional<QString> texteDuMessage(const QJsonObject &entree);
// The text on one line, cut at 140 characters; none when nothing is left.
std::optional<QString> tronquer(const QString &texte);
// None for a side conversation or a journal from which nothing can be read.
std::optional<SessionExterieure> session(const QStringList &lignes, const QString &fichier, qint64 taille,
                                         const QDateTime &modifieLe);

} // namespace LecteurQueueJSONL

// Which records are offered, and in which order.
namespace TriExterieures {

inline constexpr qint64 fraicheur = 172800; // 48 hours, in seconds
inline constexpr qsizetype cap = 5;
inline constexpr qsizetype capVoliere = 12;

// Fresh enough, most recent first (ties by session id), at most `cap`.
QList<SessionExterieure> retenir(QList<SessionExterieure> sessions, const QDateTime &maintenant,
                                 qint64 fraicheur, qsizetype cap);

} // namespace TriExterieures
