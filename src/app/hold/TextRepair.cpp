#include "hold/TextRepair.h"

#include "hold/Windows1252.h"

#include <QStringDecoder>

namespace TextRepair {

std::optional<QString> utf8Strict(const QByteArray &octets)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

const QSet<QChar> &c1FollowSet()
{
    static const QSet<QChar> ensemble = [] {
        QSet<QChar> s;
        for (int b = 0x80; b <= 0xBF; ++b)
            if (const auto c = Windows1252::decoder(QByteArray(1, char(b))))
                s.insert(c->at(0));
        return s;
    }();
    return ensemble;
}

int mojibakeSignatureCount(const QString &texte)
{
    const QSet<QChar> &suite = c1FollowSet();
    int n = 0;
    for (qsizetype i = 1; i < texte.size(); ++i) {
        const QChar avant = texte.at(i - 1);
        if ((avant == QChar(0xC3) || avant == QChar(0xC2)) && suite.contains(texte.at(i)))
            ++n;
    }
    return n;
}

QString demojibake(const QString &texte)
{
    int compte = mojibakeSignatureCount(texte);
    if (compte == 0)
        return texte;
    QString courant = texte;
    for (int tour = 0; tour < 8 && compte > 0; ++tour) {
        const auto octets = Windows1252::encoder(courant);
        if (!octets)
            break;
        const auto repare = utf8Strict(*octets);
        if (!repare)
            break;
        const int nouveau = mojibakeSignatureCount(*repare);
        if (nouveau >= compte)
            break;
        courant = *repare;
        compte = nouveau;
    }
    return courant;
}

} // namespace TextRepair
