#pragma once

#include <QByteArrayView>

#include <optional>

// The bytes of one member's value in a JSON object text, exactly as written. A JSON-RPC id
// must come back in the form it came in: read as a number it would be rounded past 2^53.
namespace MembreBrut {

// The value of the top-level member `cle` of the object `objet` (the last one when the key
// is repeated, as readers keep it), surrounding blanks left out; nothing when there is no
// such member or the text is not an object. `cle` is compared with the key as decoded.
std::optional<QByteArrayView> valeur(QByteArrayView objet, QByteArrayView cle);

} // namespace MembreBrut
