#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A table of phrases and what the grammar must make of them, checked in one pass: the test
// suite and the wexmoor-intents program read the same format with the same checker.
//
//   phrase<TAB>tag             the intent's tag; an empty tag (or no tab) means no intent
//   > phrase<TAB>order<TAB>…   the orders the phrase splits into; "> phrase" alone: not split
//   @sessions a, b             the list for the lines below (also @scenes, @hotes, @fichiers,
//                              @roster); nothing after it: empty
//   # a comment; blank lines are skipped
namespace TableIntents {

// What an order may name. An empty roster is the default pool, as with nothing stored.
struct Listes {
    QStringList sessions;
    QStringList scenes;
    QStringList hotes;
    QStringList fichiers;
    QStringList roster;
};

struct Ecart {
    int ligne = 0;
    QString phrase;
    QString attendu;
    QString obtenu;
    bool operator==(const Ecart &) const = default;
};

struct Bilan {
    int cas = 0;
    QList<Ecart> ecarts;
    std::optional<QString> erreur; // a line the format does not allow, in a French sentence
};

// The tag of what the grammar understands, or an empty text.
QString lire(const QString &phrase, const Listes &listes);
// The orders of a compound phrase; empty when it is not split.
QStringList decouper(const QString &phrase, const Listes &listes);

// A comma-separated list, each name trimmed, empty ones dropped.
QStringList liste(const QString &texte);

Bilan verifier(const QString &contenu, Listes listes = {});

// One line for a mismatch, as the program prints it.
QString decrire(const Ecart &ecart);

} // namespace TableIntents
