#pragma once

#include <QSet>
#include <QString>

#include <optional>

// The ordinary French words, folded, that entity repair must never turn into a name: a
// recogniser's vocabulary holds call signs and command words close enough in sound to « cette »,
// « quand » or « revue » that the phonetic match alone would rewrite half a sentence.
namespace MotsCourants {

// The system's French word list ("/usr/share/dict/french"), read once; null when it is missing.
// Safe from any thread; the first call pays the reading.
const QSet<QString> *francais();

// The same from a given file, for tests; null when it cannot be read.
std::optional<QSet<QString>> lire(const QString &chemin);

} // namespace MotsCourants
