#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Small text rules the forge's tools, journal and checks share.
namespace ForgeTexte {

// The text itself when it has at most `max` characters, else its first `max` followed by
// "… (+N car.)" with the number of characters cut.
QString couper(const QString &texte, qsizetype max);

// The bytes as UTF-8, or nothing when they are not valid UTF-8.
std::optional<QString> utf8(const QByteArray &octets);

// A file read in pieces of about `taille` bytes, each cut so that no UTF-8 sequence is split:
// every piece can be checked and decoded on its own, and together they are the whole file.
class Morceaux {
public:
    explicit Morceaux(QFile &fichier, qint64 taille = 1 << 20) : fichier_(fichier), taille_(taille) {}
    // The next piece; empty at the end.
    QByteArray suivant();

private:
    QFile &fichier_;
    qint64 taille_;
    QByteArray reste_;
};

} // namespace ForgeTexte
