#pragma once

#include <QAccessible>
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

// The first visible item under `item` (itself included) that shows `texte`, or null.
inline QQuickItem *texteVisible(QQuickItem *item, const QString &texte)
{
    if (!item || !item->isVisible() || item->opacity() <= 0)
        return nullptr;
    if (item->property("text").toString() == texte)
        return item;
    for (QQuickItem *enfant : item->childItems())
        if (QQuickItem *t = texteVisible(enfant, texte))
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

// The control a keyboard reaches in `item`: the item itself when Tab stops there, else the first
// item under it where Tab does.
inline QQuickItem *controle(QQuickItem *item)
{
    if (!item || item->activeFocusOnTab())
        return item;
    for (QQuickItem *enfant : item->childItems())
        if (QQuickItem *t = controle(enfant))
            return t;
    return nullptr;
}

// What a screen reader does to `item`'s control (to `item` where Tab stops nowhere in it): its
// Press. False when it offers none.
inline bool presserCommeUnLecteur(QQuickItem *item)
{
    QQuickItem *cible = controle(item);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(cible ? cible : item);
    if (!a || !a->actionInterface() ||
        !a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// Tab pressed in `fenetre` until `item`'s control holds the focus, as long as Tab finds new
// places; false when it came round without reaching it.
inline bool tabJusqua(QQuickWindow &fenetre, QQuickItem *item)
{
    QQuickItem *cible = controle(item);
    QList<QQuickItem *> vus;
    while (cible && !cible->hasActiveFocus()) {
        QTest::keyClick(&fenetre, Qt::Key_Tab);
        QQuickItem *ici = fenetre.activeFocusItem();
        if (vus.contains(ici))
            return cible->hasActiveFocus();
        vus << ici;
    }
    return cible != nullptr;
}

} // namespace wxtest
