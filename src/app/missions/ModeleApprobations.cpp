#include "missions/ModeleApprobations.h"

#include "missions/RegleApprobation.h"

#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "state/AppState.h"

ModeleApprobations::ModeleApprobations(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleApprobations::app() const { return m_app; }

void ModeleApprobations::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    beginResetModel();
    disconnect(m_lien);
    m_app = etat;
    if (etat)
        // The queue changes as a whole (a push, a decision): the list is read again.
        m_lien = connect(&etat->approbations(), &FileApprobations::attentesChanged, this, [this] {
            beginResetModel();
            endResetModel();
            emit nombreChanged();
        });
    endResetModel();
    emit appChanged();
    emit nombreChanged();
}

QString ModeleApprobations::symbole(int categorie)
{
    switch (ApprobationCategorie(categorie)) {
    case ApprobationCategorie::McpEcriture:
        return QStringLiteral("square.and.pencil");
    case ApprobationCategorie::Livraison:
        return QStringLiteral("shippingbox.fill");
    case ApprobationCategorie::Navigateur:
        return QStringLiteral("globe");
    case ApprobationCategorie::Autre:
        break;
    }
    return QStringLiteral("bolt.fill");
}

void ModeleApprobations::decider(const QString &id, bool approuver)
{
    if (m_app)
        trancherApprobation(*m_app, id, approuver ? DecisionApprobation::Approuver : DecisionApprobation::Refuser, {});
}

void ModeleApprobations::lot(bool approuver)
{
    if (!m_app)
        return;
    RegleApprobation regle = RegleApprobation::rien();
    if (approuver)
        regle.portee.cas = RegleApprobation::Portee::Tout{};
    trancherLotApprobations(*m_app, regle);
}

int ModeleApprobations::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_app ? 0 : int(m_app->approbations().attentes().size());
}

QVariant ModeleApprobations::data(const QModelIndex &index, int role) const
{
    if (!m_app || !index.isValid() || index.row() >= rowCount())
        return {};
    const ActionEnAttente &a = m_app->approbations().attentes().at(index.row());
    switch (role) {
    case IdRole:
        return a.id;
    case TitreRole:
        return a.titre;
    case CibleRole:
        return a.cible.value_or(QString());
    case LigneRole:
        return a.ligne();
    case SymboleRole:
        return symbole(int(a.categorie));
    case AgentRole:
        return toRaw(a.agent);
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleApprobations::roleNames() const
{
    return {{IdRole, "identifiant"}, {TitreRole, "titre"},     {CibleRole, "cible"},
            {LigneRole, "ligne"},    {SymboleRole, "symbole"}, {AgentRole, "agent"}};
}
