#include "forge/ForgeTexte.h"

#include "kit/texte/Graphemes.h"

#include <QByteArrayView>

#include <algorithm>

namespace ForgeTexte {

QString couper(const QString &texte, qsizetype max)
{
    const qsizetype n = Graphemes::compter(texte);
    if (n <= max)
        return texte;
    return Graphemes::debut(texte, max) + QStringLiteral("… (+") + QString::number(n - max) + QStringLiteral(" car.)");
}

std::optional<QString> utf8(const QByteArray &octets)
{
    if (!QByteArrayView(octets).isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(octets);
}

QByteArray Morceaux::suivant()
{
    QByteArray tampon = reste_ + fichier_.read(taille_);
    reste_.clear();
    if (fichier_.atEnd() || tampon.isEmpty())
        return tampon;
    // Before the last sequence when it may be unfinished: a lead byte among the last four.
    const qsizetype n = tampon.size();
    if (uchar(tampon.back()) >= 0x80)
        for (qsizetype k = n - 1; k >= std::max<qsizetype>(0, n - 4); --k)
            if ((uchar(tampon.at(k)) & 0xC0) != 0x80) {
                reste_ = tampon.mid(k);
                tampon.truncate(k);
                break;
            }
    if (tampon.isEmpty()) {
        // Only an unfinished sequence was read: take more before answering.
        tampon.swap(reste_);
        tampon += fichier_.read(taille_);
    }
    return tampon;
}

} // namespace ForgeTexte
