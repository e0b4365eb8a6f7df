#include "kit/companions/ComposeurAppairage.h"

#include <QStringList>

namespace ComposeurAppairage {

namespace {

// Standard base64 (RFC 4648 alphabet, padded), nothing else inside.
bool estBase64(const QString &texte)
{
    if (texte.isEmpty() || texte.size() % 4 != 0)
        return false;
    qsizetype remplissage = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        if (c == u'=') {
            ++remplissage;
            continue;
        }
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                              c == u'+' || c == u'/';
        if (!alphabet || remplissage > 0)
            return false;
    }
    if (remplissage > 2)
        return false;
    return QByteArray::fromBase64Encoding(texte.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).decodingStatus ==
           QByteArray::Base64DecodingStatus::Ok;
}

} // namespace

std::optional<QString> clePubliqueCourte(const QString &ligne)
{
    const QStringList pieces = ligne.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    if (!pieces[0].startsWith(QLatin1String("ssh-")) && !pieces[0].startsWith(QLatin1String("ecdsa-")))
        return std::nullopt;
    if (!estBase64(pieces[1]))
        return std::nullopt;
    return pieces[0] + u' ' + pieces[1];
}

} // namespace ComposeurAppairage
