#include "hermes/ModeleCartesChat.h"

#include "hermes/CarteChatHermes.h"
#include "hermes/ModeleCarteChat.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "state/AppState.h"

ModeleCartesChat::ModeleCartesChat(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleCartesChat::appObjet() const
{
    return m_app;
}

void ModeleCartesChat::setApp(QObject *app)
{
    auto *a = qobject_cast<AppState *>(app);
    if (a == m_app)
        return;
    m_app = a;
    emit appChanged();
    if (!m_app)
        return;
    connect(&PosteChatHermes::de(*m_app).cartes(), &StoreCartesChat::cartesChanged, this, &ModeleCartesChat::suivre);
    suivre();
}

void ModeleCartesChat::suivre()
{
    PosteChatHermes &poste = PosteChatHermes::de(*m_app);
    const QList<CarteChatHermes *> &cartes = poste.cartes().cartes();
    // Rows whose card left go first, then the new cards' rows take their place in store order.
    for (qsizetype i = m_modeles.size() - 1; i >= 0; --i) {
        if (cartes.contains(m_modeles[i]->carte()))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_modeles.takeAt(i)->deleteLater();
        endRemoveRows();
    }
    for (qsizetype i = 0; i < cartes.size(); ++i) {
        if (i < m_modeles.size() && m_modeles[i]->carte() == cartes[i])
            continue;
        beginInsertRows({}, int(i), int(i));
        m_modeles.insert(
            i, new ModeleCarteChat(*m_app, poste, *cartes[i], poste.crochets().surLHote.fonction(), this));
        endInsertRows();
    }
}

int ModeleCartesChat::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_modeles.size());
}

QVariant ModeleCartesChat::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_modeles.size())
        return {};
    ModeleCarteChat *m = m_modeles[index.row()];
    if (role == IdentifiantRole)
        return m->identifiant();
    if (role == ModeleRole)
        return QVariant::fromValue<QObject *>(m);
    return {};
}

QHash<int, QByteArray> ModeleCartesChat::roleNames() const
{
    return {{IdentifiantRole, "identifiant"}, {ModeleRole, "carteChat"}};
}
