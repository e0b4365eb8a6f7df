#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The images among dropped files, told by their first bytes (never by their name), and the
// conversions a drop needs: a HEIC photo to a JPEG an agent can read, any image to the PNG
// of the terminal's inline preview. Only a file found to be an image is read whole.
namespace ImagesBecquee {

inline constexpr int tailleEntete = 12;
inline constexpr int qualiteJpeg = 90;

// The first bytes of a file; empty when it cannot be read.
QByteArray entete(const QString &fichier);
// The whole file when its first bytes are those of an image the preview shows.
std::optional<QByteArray> lireImage(const QString &fichier);

// A HEIC image decoded (libheif), or nothing.
std::optional<QImage> decoderHeic(const QByteArray &octets);
std::optional<QByteArray> heicEnJpeg(const QByteArray &octets, int qualite = qualiteJpeg);
// PNG bytes as they are; any other image re-encoded as PNG; nothing when it cannot be decoded.
std::optional<QByteArray> enPng(const QByteArray &octets);
std::optional<QByteArray> enPng(const QImage &image);

} // namespace ImagesBecquee
