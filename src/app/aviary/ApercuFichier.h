#pragma once

#include "aviary/ContenuApercu.h"

#include <QChar>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The kind of a file's preview, decided by its name alone.
enum class NatureApercu { code, markdown, table, image, texte, binaire };

namespace NatureApercuVue {
QString toRaw(NatureApercu nature);
// One character drawn in the terminal font, the same wherever a file's kind is shown.
QString glyphe(NatureApercu nature);
// The palette role that colours the glyph ("warn", "cyanEdge", "ok", "forge", "textMuted", "textFaint").
QString teinte(NatureApercu nature);
} // namespace NatureApercuVue

namespace ApercuFichier {

inline constexpr qint64 plafondOctets = 524'288;
inline constexpr qsizetype plafondLignes = 1200;
inline constexpr qsizetype plafondRangees = 200;

const QSet<QString> &extensionsCode();
const QSet<QString> &extensionsMarkdown();
const QSet<QString> &extensionsTable();
const QSet<QString> &extensionsImage();
const QSet<QString> &extensionsTexte();
const QSet<QString> &extensionsBinaires();

NatureApercu nature(const QString &chemin);

// Reads the file once, within the byte and line caps; every failure is a case of its own.
ContenuApercu charger(const QUrl &url);

// The first 512 KiB as text: UTF-8, a multi-byte character cut by the cap dropped, else Latin-1.
std::optional<QString> lireTexte(const QUrl &url);
std::optional<QSizeF> dimensions(const QUrl &url);
QChar separateur(const QString &chemin);

QString mention(qint64 octets);
QString mention(const std::optional<QSizeF> &taille);

} // namespace ApercuFichier

namespace TableCSV {
TableApercu lire(const QString &texte, QChar separateur, qsizetype max);
TableApercu borner(QList<QStringList> rangees, qsizetype max);
} // namespace TableCSV
