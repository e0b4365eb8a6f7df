#pragma once

#include <QString>

// Counting what a reader sees as one character: an accented letter written with a
// combining mark, or an emoji built of several code points, is one.
namespace Caracteres {

qsizetype compter(const QString &texte);

} // namespace Caracteres
