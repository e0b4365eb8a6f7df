#pragma once

#include "memory/Lecon.h"
#include "shell/AgentKind.h"

#include <QList>

// Lesson files: reading, writing, naming and ranking. Pure; any thread.
namespace Lecons {

// A lesson from one file's text; nothing when it has neither title nor body.
std::optional<Lecon> parse(const QString &texte, const QString &id, const QString &chemin);
QString markdown(const Lecon &lecon);
// "yyyy-MM-dd-" (the local day) followed by at most 48 characters of the title's words.
QString slug(const QString &titre, const QDateTime &date);
// At most `k` lessons suited to a prompt, best first; a lesson for another role is left out.
QList<Lecon> pertinentes(const QList<Lecon> &lecons, const QString &prompt, std::optional<AgentKind> agent,
                         qsizetype k);

// The header's date forms: an internet date-time (Z or an offset), else a local day.
std::optional<QDateTime> lireDate(const QString &texte);
QString ecrireDate(const QDateTime &date); // UTC, to the second, ending in Z

} // namespace Lecons
