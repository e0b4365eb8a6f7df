#pragma once

#include <QDateTime>
#include <QString>

// The rules of the capture verbs that need no window: file names, sizes and where a
// picture may be written.
namespace CaptureCalcul {

inline constexpr qint64 inlineMax = 4 * 1024 * 1024;

// Case and accents folded; letters and digits kept, every other run one "-", none at
// either end.
QString replier(const QString &nom);
// "capture-" + slug + "-" (left out with no slug) + local yyyyMMdd-HHmmss + ".png".
QString nomFichier(const QString &cible, const QDateTime &a);
// Whole KiB (at least 1) + " Ko" under 1 MiB, else MiB with one decimal written the French
// way + " Mo".
QString texteTaille(qint64 octets);
// The path with "." and ".." resolved and its symbolic links followed, dangling ones
// included; empty when the links loop.
QString standardiser(const QString &chemin);
// Whether the destination lies under the home folder or the process's temporary folder,
// once both sides are standardised.
bool cheminAcceptable(const QString &destination, const QString &home, const QString &temporaire);

} // namespace CaptureCalcul
