#pragma once

#include "shell/AppLanguage.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

// Puts back the proper names a recogniser mishears (call signs, tools, projects, services)
// and the ticket ids it breaks in two, before a spoken request is handled: a word that sounds
// like exactly one known name becomes that name. Common words and command verbs never do.
namespace EntityRepair {

struct Sub {
    QString from; // one word, or a ticket id's two words joined by a space
    QString to;
    bool operator==(const Sub &) const = default;
};

struct Resultat {
    QString text;
    QList<Sub> subs; // ticket joins first, then names, each in word order
    bool operator==(const Resultat &) const = default;
};

const QSet<QString> &protectedWords();
const QStringList &builtInEntities();
// The built-in names that stand in a language: in English the cockpit's proper names alone,
// not the French work words (« tâche », « veille ») that no English sentence holds.
const QStringList &builtInEntities(AppLanguage langue);

// Only the repaired words change: every other character of the transcript stays where it
// was, so the punctuation that addressing and compound orders rely on survives.
// A word `courant` says is ordinary (it is given the word folded) is left alone like a protected word.
Resultat repair(const QString &transcript, const QStringList &entities,
                const std::function<bool(const QString &)> &courant = {},
                AppLanguage langue = AppLanguage::Fr);

// A spoken request repaired in the language it was spoken in: that language's ordinary words
// (MotsCourants) are never replaced. Without that word list the transcript is left as it is.
Resultat repairSpoken(const QString &transcript, const QStringList &entities, AppLanguage langue);

QString phoneticKey(const QString &mot);
int levenshtein(const QString &a, const QString &b);

} // namespace EntityRepair
