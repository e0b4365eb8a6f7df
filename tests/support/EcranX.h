#pragma once

#include <QImage>
#include <QString>

namespace wxtest {

// The whole screen of the X display `affichage` (":N"), read over its socket; null when the
// server cannot be reached or keeps its pixels in a layout other than 32-bit little-endian RGB.
// Tests look at the screen many times a second while they wait: a program started for each look,
// which then wrote a PNG for the test to read back, kept a core busy per waiting test.
QImage lireEcranX(const QString &affichage);

} // namespace wxtest
