#include "kit/theme/LectureHex.h"

namespace LectureHex {

std::optional<std::uint32_t> lireSixChiffres(const QString &texte)
{
    QStringView reste(texte);
    if (reste.startsWith(u'#'))
        reste = reste.mid(1);
    if (reste.size() != 6)
        return std::nullopt;

    bool negatif = false;
    if (reste.front() == u'+' || reste.front() == u'-') {
        negatif = reste.front() == u'-';
        reste = reste.mid(1);
    }
    if (reste.isEmpty())
        return std::nullopt;

    std::uint32_t n = 0;
    for (const QChar c : reste) {
        const char16_t u = c.unicode();
        std::uint32_t chiffre;
        if (u >= u'0' && u <= u'9')
            chiffre = u - u'0';
        else if (u >= u'a' && u <= u'f')
            chiffre = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            chiffre = u - u'A' + 10;
        else
            return std::nullopt;
        n = n * 16 + chiffre;
    }
    // An unsigned reader takes "-0" but nothing below zero.
    if (negatif && n != 0)
        return std::nullopt;
    return n;
}

} // namespace LectureHex
