#include "console/AncreOrbeMicro.h"

#include <QPointer>
#include <QQuickItem>

namespace {
struct Ancre {
    QPointer<QQuickItem> controle;
    std::optional<QPointF> dernier;
};
Ancre &ancre()
{
    static Ancre a;
    return a;
}
} // namespace

namespace AncreOrbeMicro {

std::optional<QPointF> point()
{
    Ancre &a = ancre();
    if (a.controle && a.controle->window())
        a.dernier = a.controle->mapToScene(QPointF(a.controle->width() / 2, a.controle->height() / 2));
    return a.dernier;
}

void suivre(QQuickItem *controle)
{
    ancre().controle = controle;
    point();
}

} // namespace AncreOrbeMicro
