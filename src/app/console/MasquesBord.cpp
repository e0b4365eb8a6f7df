#include "console/MasquesBord.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace {

double lisse(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    return v * v * (3 - 2 * v);
}

quint8 octet(double v) { return quint8(std::clamp<long>(std::lround(v * 255), 0, 255)); }

// Premultiplied RGBA, alpha last, the first row at the top; every pixel white with alpha b,
// so all four bytes hold b. An empty image of that size when the bitmap cannot be made.
QImage image(const QByteArray &octets, int cote)
{
    QImage img(reinterpret_cast<const uchar *>(octets.constData()), cote, cote, cote * 4,
               QImage::Format_RGBA8888_Premultiplied);
    QImage copie = img.copy();
    if (copie.isNull()) {
        QImage vide(cote, cote, QImage::Format_RGBA8888_Premultiplied);
        vide.fill(Qt::transparent);
        return vide;
    }
    return copie;
}

QImage fabriquerBord()
{
    const int c = MasquesBord::coteBord;
    QByteArray octets(c * c * 4, '\0');
    for (int i = 0; i < c; ++i)
        for (int j = 0; j < c; ++j) {
            const int m = std::min({i, j, c - 1 - i, c - 1 - j});
            const quint8 b = octet(lisse(1 - m / double(MasquesBord::profondeur)));
            std::fill_n(octets.data() + (i * c + j) * 4, 4, char(b));
        }
    return image(octets, c);
}

QImage fabriquerLobe()
{
    const int c = MasquesBord::coteLobe;
    QByteArray octets(c * c * 4, '\0');
    for (int i = 0; i < c; ++i)
        for (int j = 0; j < c; ++j) {
            const double d = std::hypot(i - 95.5, j - 95.5);
            const quint8 b = octet(lisse(1 - d / 95.5) * 0.9);
            std::fill_n(octets.data() + (i * c + j) * 4, 4, char(b));
        }
    return image(octets, c);
}

} // namespace

namespace MasquesBord {

const QImage &bord()
{
    static const QImage m = fabriquerBord();
    return m;
}

const QImage &lobe()
{
    static const QImage m = fabriquerLobe();
    return m;
}

} // namespace MasquesBord
