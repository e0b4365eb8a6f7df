#include "hold/Windows1252.h"

#include <algorithm>
#include <array>

namespace {

// 0x80 to 0x9F; 0 where the code page defines no character. Every other byte is Latin-1.
constexpr std::array<char16_t, 32> plageC1 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

namespace Windows1252 {

std::optional<QString> decoder(const QByteArray &octets)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    for (const char brut : octets) {
        const auto b = static_cast<unsigned char>(brut);
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t c = plageC1[b - 0x80];
            if (c == 0)
                return std::nullopt;
            *sortie++ = QChar(c);
        } else {
            *sortie++ = QChar(b);
        }
    }
    return texte;
}

std::optional<QByteArray> encoder(const QString &texte)
{
    QByteArray octets;
    octets.reserve(texte.size());
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            octets.append(char(u));
            continue;
        }
        const auto trouve = std::find(plageC1.begin(), plageC1.end(), u);
        if (u == 0 || trouve == plageC1.end())
            return std::nullopt;
        octets.append(char(0x80 + (trouve - plageC1.begin())));
    }
    return octets;
}

} // namespace Windows1252
