#include "support/LigneEcoute.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>

namespace wxtest {

RougeDeLigne rougeDeLigne(const QImage &ligne)
{
    RougeDeLigne r;
    int gauche = ligne.width(), droite = -1;
    for (int y = 0; y < ligne.height(); ++y)
        for (int x = 0; x < ligne.width(); ++x) {
            const QColor p = ligne.pixelColor(x, y);
            if (p.red() > 170 && p.red() > p.green() + 70 && p.red() > p.blue() + 70) {
                ++r.pixels;
                gauche = std::min(gauche, x);
                droite = std::max(droite, x);
            }
        }
    r.etendue = droite < 0 ? 0 : droite - gauche + 1;
    return r;
}

int largeurDansLaLigne(const QString &texte)
{
    QFont police = QGuiApplication::font();
    police.setPixelSize(13);
    police.setWeight(QFont::Medium);
    return QFontMetrics(police).horizontalAdvance(texte);
}

} // namespace wxtest
