#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Windows-1252 by our own table, strict both ways: the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to nothing, and a character outside the
// code page has no byte. A failed conversion is none, never a replacement character.
namespace Windows1252 {

std::optional<QString> decoder(const QByteArray &octets);
std::optional<QByteArray> encoder(const QString &texte);

} // namespace Windows1252
