#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The faces ship as WOFF2, a third of their plain size. FreeType unpacks such a file again at
// every opening (about 70 ms for an Iosevka weight), and the font database opens each file to
// register it, then again to draw with it. Unpacked once into a plain font file in the cache
// folder, registering and opening a face take about a millisecond.
namespace DepliagePolice {

// The face's tables written out as a plain TrueType/OpenType file, or nothing when FreeType
// cannot read the bytes as a font. Safe on any thread.
std::optional<QByteArray> deplier(const QByteArray &compresse);

// The plain file for a shipped file, made in `dossier` when it is not there yet (written
// whole or not at all). Its name holds a digest of the shipped bytes, so a new build's face
// never reads an older unpacking. Nothing when the file cannot be read, unpacked or written.
std::optional<QString> fichierDeplie(const QString &source, const QString &dossier);

// Registers the unpacked file in the font database; one the database refuses (damaged on disk)
// is removed, to be made again at the next start, and the shipped file registered instead.
// The font's id, or -1 when neither could be. Needs a QGuiApplication.
int enregistrer(const QString &source, const std::optional<QString> &deplie);

} // namespace DepliagePolice
