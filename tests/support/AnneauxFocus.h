#pragma once

#include "support/TestSupport.h"

#include <QAccessible>
#include <QColor>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace wxtest {

// The focus mark drawn round `item`: a ring ("anneauFocus") shown on screen whose bounds hold
// what shows of the item, or null.
inline QQuickItem *anneauAutour(QQuickWindow &fenetre, QQuickItem *item)
{
    if (!item)
        return nullptr;
    // What of the item shows: a field larger than the view that scrolls it shows through it.
    QRectF zone = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            zone &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    const auto montre = [](QQuickItem *i) {
        for (; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() <= 0)
                return false;
        return true;
    };
    QQuickItem *trouve = nullptr;
    const std::function<void(QQuickItem *)> chercher = [&](QQuickItem *i) {
        if (trouve || !i->isVisible())
            return;
        if (i->objectName() == QStringLiteral("anneauFocus") && montre(i) &&
            i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).adjusted(-0.5, -0.5, 0.5, 0.5).contains(zone))
            trouve = i;
        for (QQuickItem *enfant : i->childItems())
            chercher(enfant);
    };
    chercher(fenetre.contentItem());
    return trouve;
}

// The colour a ring is drawn in.
inline QColor couleurAnneau(QQuickItem *anneau)
{
    QObject *bord = anneau ? anneau->property("border").value<QObject *>() : nullptr;
    return bord ? bord->property("color").value<QColor>() : QColor();
}

// What a failure names a control by: its object name, else its class, and its reader's name.
inline QString nomControle(QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(rien)");
    QString nom = item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className())
                                               : item->objectName();
    if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item); a && !a->text(QAccessible::Name).isEmpty())
        nom += QStringLiteral(" « ") + a->text(QAccessible::Name) + QStringLiteral(" »");
    return nom;
}

// A window for a person to look at: in $WX_CAPTURES, else the build's artefacts.
inline void photo(QQuickWindow &fenetre, const QString &nom)
{
    QString dossier = qEnvironmentVariable("WX_CAPTURES");
    if (dossier.isEmpty())
        dossier = buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(dossier);
    fenetre.grabWindow().save(dossier + u'/' + nom + QStringLiteral(".png"));
}

} // namespace wxtest
