#include "drawing/CadreSelectionDessin.h"

#include <QPainter>

void CadreSelectionDessin::paint(QPainter *p)
{
    p->setRenderHint(QPainter::Antialiasing);
    QPen stylo(couleur(), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    stylo.setDashPattern({4, 4});
    p->setPen(stylo);
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 6, 6);
}
