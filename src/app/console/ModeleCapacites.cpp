#include "console/ModeleCapacites.h"

#include "brains/ModeleStatutsCerveaux.h"
#include "hold/SouteCockpit.h"
#include "intents/CapacitesCatalogue.h"
#include "mcp/MCPManager.h"
#include "state/AppState.h"

ModeleCapacites::ModeleCapacites(QObject *parent) : QObject(parent) {}

QObject *ModeleCapacites::app() const
{
    return m_app;
}

void ModeleCapacites::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    if (m_app)
        m_app->disconnect(this);
    m_app = etat;
    if (etat) {
        const auto relire = [this] { this->relire(); };
        // The brains' statuses are worked out again whenever a brain's availability may have moved.
        ModeleStatutsCerveaux *cerveaux = &etat->brainStatuses();
        connect(cerveaux, &QAbstractItemModel::modelReset, this, relire);
        connect(cerveaux, &QAbstractItemModel::dataChanged, this, relire);
        connect(cerveaux, &QAbstractItemModel::rowsInserted, this, relire);
        connect(cerveaux, &QAbstractItemModel::rowsRemoved, this, relire);
        connect(&etat->mcp(), &MCPManager::statusesChanged, this, relire);
        connect(&etat->soute(), &SouteCockpit::dossierChoisiChanged, this, relire);
        connect(etat, &AppState::capacitesVisibleChanged, this, relire);
    }
    relire();
    emit appChanged();
}

void ModeleCapacites::relire()
{
    QVariantList sections =
        m_app ? CapacitesCatalogue::pourVue(CapacitesCatalogue::sections(m_app->capacitesEtat()))
              : QVariantList();
    if (sections == m_sections)
        return;
    m_sections = std::move(sections);
    emit sectionsChanged();
}
