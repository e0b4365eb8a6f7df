#include "browser/AccesPage.h"

#include "browser/ActionsPage.h"
#include "state/AppState.h"

QObject *AccesPage::appObjet() const { return m_app; }

void AccesPage::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    m_app = etat;
    m_actions = etat ? &ActionsPage::de(*etat) : nullptr;
    emit changed();
}
