#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Claude's own transcript of a session on a host, read for the agent's reply texts. Its
// path comes from the flight-log journal.
namespace TranscriptClaude {

// Characters of a reply kept before "…".
inline constexpr qsizetype reponseMax = 1200;

// An absolute path of letters, numbers, "/", ".", "-", "_" and spaces, without "..": it
// goes into a shell command without escaping.
bool cheminSur(const QString &chemin);

// Prints the transcript from byte `curseur` on, at most 262144 bytes; none for a path that
// is not safe.
std::optional<QString> commandeLecture(const QString &chemin, qint64 curseur);

struct Lecture {
    QStringList textes;
    qint64 consommes = 0;
    bool operator==(const Lecture &) const = default;
};
Lecture lire(const QByteArray &octets);

// The reply text of one assistant line: its text blocks, trimmed, joined by LF.
std::optional<QString> texte(const QByteArray &ligne);

} // namespace TranscriptClaude
