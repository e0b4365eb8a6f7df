#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The ordinary words of a language, folded, that entity repair must never turn into a name: a
// recogniser's vocabulary holds call signs and command words close enough in sound to « cette »,
// « quand » or « revue » (or, in English, to "send", "where" or "shell") that the phonetic match
// alone would rewrite half a sentence.
namespace MotsCourants {

enum class Forme {
    motParLigne,              // one word a line (the system's word lists)
    dictionnairePrononciation // "word PHONES" or "word(2) PHONES" (a recogniser's dictionary)
};

// A third of a million words kept as one sorted block of UTF-8 lines: a few megabytes where a
// set of strings would take ten times that.
class Liste {
public:
    static std::optional<Liste> lire(const QString &chemin, Forme forme = Forme::motParLigne);
    bool contient(const QString &plie) const;
    qsizetype taille() const { return qsizetype(m_debuts.size()); }

private:
    QByteArrayView mot(quint32 debut) const;
    QByteArray m_mots;             // folded, sorted, unique, each followed by '\n'
    std::vector<quint32> m_debuts; // where each word starts
};

// The system's French word list ("/usr/share/dict/french"), read once; null when it is missing.
// Safe from any thread; the first call pays the reading.
const Liste *francais();
// The English words of the recogniser's pronunciation dictionary (pocketsphinx-en-us), every
// word the English recogniser can write but the names added to it; null when it is missing.
const Liste *anglais();

} // namespace MotsCourants
