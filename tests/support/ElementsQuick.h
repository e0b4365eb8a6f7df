#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace wxtest {

// The item of that object name in a view's tree, or null.
inline QQuickItem *trouver(QQuickItem *item, const QString &nom)
{
    if (!item)
        return nullptr;
    if (item->objectName() == nom)
        return item;
    for (QQuickItem *enfant : item->childItems())
        if (QQuickItem *t = trouver(enfant, nom))
            return t;
    return nullptr;
}

// A left click in the middle of the item.
inline void cliquer(QQuickWindow &fenetre, QQuickItem *item)
{
    if (!item)
        return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&fenetre, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace wxtest
