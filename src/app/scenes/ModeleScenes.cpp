#include "scenes/ModeleScenes.h"

#include "scenes/LayoutStore.h"
#include "state/AppState.h"

QObject *ModeleScenes::appObjet() const { return m_app.data(); }

void ModeleScenes::setAppObjet(QObject *app) { setApp(qobject_cast<AppState *>(app)); }

void ModeleScenes::setApp(AppState *app)
{
    if (app == m_app)
        return;
    for (const auto &c : m_connexions)
        disconnect(c);
    m_connexions.clear();
    m_app = app;
    if (app) {
        LayoutStore *geo = &app->geo();
        m_connexions << connect(geo, &LayoutStore::scenesChanged, this, &ModeleScenes::change)
                     << connect(geo, &LayoutStore::sceneActiveChanged, this, &ModeleScenes::change)
                     << brancher(*app);
    }
    emit change();
}
