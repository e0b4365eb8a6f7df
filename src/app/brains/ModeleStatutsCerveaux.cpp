#include "brains/ModeleStatutsCerveaux.h"

int ModeleStatutsCerveaux::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

QVariant ModeleStatutsCerveaux::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const BrainStatusRow &l = m_lignes[index.row()];
    switch (role) {
    case IdRole:
        return l.id;
    case Qt::DisplayRole:
    case NameRole:
        return l.name;
    case AvailableRole:
        return l.available;
    case DetailRole:
        return l.detail;
    case SanteRole:
        return BrainSanteCalcul::libelle(l.sante);
    case QuotaResumeRole:
        return l.quotaResume;
    }
    return {};
}

QHash<int, QByteArray> ModeleStatutsCerveaux::roleNames() const
{
    return {{IdRole, "id"},         {NameRole, "name"},   {AvailableRole, "available"},
            {DetailRole, "detail"}, {SanteRole, "sante"}, {QuotaResumeRole, "quotaResume"}};
}

void ModeleStatutsCerveaux::setLignes(const QList<BrainStatusRow> &lignes)
{
    if (lignes.size() != m_lignes.size()) {
        beginResetModel();
        m_lignes = lignes;
        endResetModel();
        return;
    }
    for (int i = 0; i < lignes.size(); ++i) {
        if (lignes[i] == m_lignes[i])
            continue;
        m_lignes[i] = lignes[i];
        emit dataChanged(index(i), index(i));
    }
}
