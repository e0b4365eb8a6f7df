#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// What the English recogniser should expect, turned into what pocketsphinx reads: a small
// language model of the cockpit's orders (mixed with the generic one at decoding time) and the
// pronunciations of the words its dictionary lacks. Pure functions, apart from the espeak-ng
// and dictionary readers at the end.
namespace VocabulairePocketsphinx {

// The orders to expect. In a template, "{nom}" stands for each call sign and "{outil}" for
// each tool name; a template without a slot is one phrase as it is.
struct Ordres {
    QStringList gabarits;
    QStringList noms;
    QStringList outils;
    // Phrases taken only when the dictionary knows each of their words: no pronunciation is
    // made up for them (word lists that mix French into English).
    QStringList phrasesSiConnues;
    bool operator==(const Ordres &) const = default;
};

// One word as the dictionary writes it: lower case, no accents, only letters, digits and inner
// apostrophes ("Crécerelle" → "crecerelle", "Harfang's" → "harfang's").
QString motDico(const QString &mot);
// The dictionary words of a phrase, in order.
QStringList mots(const QString &phrase);

// Every phrase the orders stand for, as dictionary words, each once: each template with each
// name in each slot, each name and tool alone (a bare name is an answer the cockpit hears too),
// and the phrases of `phrasesSiConnues` whose every word `connu` knows.
QList<QStringList> phrases(const Ordres &ordres, const std::function<bool(const QString &)> &connu);

// A trigram model of the phrases in ARPA text, with absolute discounting and back-off weights
// that keep every history's probabilities summing to one. `decompte` is what each seen n-gram
// gives back to the unseen: small, the model keeps to the phrases.
QString arpa(const QList<QStringList> &phrases, double decompte = 0.5);

// espeak-ng's phoneme mnemonics for English (`-x --sep=_`) in the model's phone set; empty when
// nothing maps (a word espeak-ng could not read).
QStringList phonesDepuisEspeak(const QString &mnemoniques);

struct Prononciations {
    QList<std::pair<QString, QString>> ajouts; // word, phones separated by spaces
    QStringList sansPrononciation;             // left out of the model: nothing could say them
    bool operator==(const Prononciations &) const = default;
};
// Pronunciations for the words `connu` does not know, from `prononcer` (word → espeak-ng
// mnemonics, for the whole batch); each word once, in the order met.
Prononciations completer(const QStringList &mots, const std::function<bool(const QString &)> &connu,
                         const std::function<QHash<QString, QString>(const QStringList &)> &prononcer);

// The words of a pocketsphinx dictionary ("word(2)" variants folded into "word").
QSet<QString> motsDuDictionnaire(const QString &chemin);
// espeak-ng's American English mnemonics of each word, one short run per word, each bounded in
// time; a word it could not read, or no espeak-ng at all, is absent from the answer.
QHash<QString, QString> prononcerAvecEspeak(const QStringList &mots, int delaiMs = 3000);

} // namespace VocabulairePocketsphinx
