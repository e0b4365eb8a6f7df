#include "workshop/CadreTirets.h"

#include <QPainter>

namespace {
constexpr double rayon = 9;
constexpr double trait = 1.2;
} // namespace

TraitColore::TraitColore(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void TraitColore::setCouleur(const QColor &c)
{
    if (c == m_couleur)
        return;
    m_couleur = c;
    emit changed();
    update();
}

void CadreTirets::paint(QPainter *p)
{
    p->setRenderHint(QPainter::Antialiasing);
    QPen stylo(couleur(), trait);
    // 4 points drawn, 3 blank: the pattern counts in line widths.
    stylo.setDashPattern({4 / trait, 3 / trait});
    p->setPen(stylo);
    p->setBrush(Qt::NoBrush);
    const QRectF cadre = QRectF(0, 0, width(), height()).adjusted(trait / 2, trait / 2, -trait / 2, -trait / 2);
    p->drawRoundedRect(cadre, rayon - trait / 2, rayon - trait / 2);
}
