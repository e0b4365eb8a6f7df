#include "workshop/SourceAtelier.h"

#include "state/AppState.h"
#include "workshop/AtelierStore.h"

QObject *SourceAtelier::app() const { return m_app; }

void SourceAtelier::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    m_app = etat;
    emit appChanged();
}

AtelierStore *SourceAtelier::cartes() const { return m_app ? &AtelierStore::de(*m_app) : nullptr; }
