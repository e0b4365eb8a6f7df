#include "terminals/CoucheSurvivants.h"

#include "terminals/StoreSurvivants.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace CoucheSurvivants {

QQuickItem *installer(QQuickWindow *fenetre, StoreSurvivants &store)
{
    if (!fenetre)
        return nullptr;
    QQmlEngine *moteur = qmlEngine(fenetre);
    if (!moteur)
        return nullptr;
    QQmlComponent composant(moteur, QUrl(QStringLiteral("qrc:/wexmoor/terminals/CoucheSurvivants.qml")));
    auto *couche = qobject_cast<QQuickItem *>(composant.createWithInitialProperties(
        {{QStringLiteral("store"), QVariant::fromValue<QObject *>(&store)}}));
    if (!couche)
        return nullptr;
    couche->setParent(fenetre->contentItem());
    couche->setParentItem(fenetre->contentItem());
    return couche;
}

} // namespace CoucheSurvivants
