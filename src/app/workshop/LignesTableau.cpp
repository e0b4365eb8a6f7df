#include "workshop/LignesTableau.h"

QVariantList LignesTableau::ordre() const
{
    QVariantList l;
    for (int i : m_lignes)
        l.append(i);
    return l;
}

void LignesTableau::setOrdre(const QVariantList &ordre)
{
    QList<int> l;
    for (const QVariant &v : ordre)
        l.append(v.toInt());
    ordonner(l);
}

void LignesTableau::ordonner(const QList<int> &ordre)
{
    if (ordre == m_lignes)
        return;
    for (int i = int(m_lignes.size()) - 1; i >= 0; --i)
        if (!ordre.contains(m_lignes[i])) {
            beginRemoveRows({}, i, i);
            m_lignes.removeAt(i);
            endRemoveRows();
        }
    for (int i = 0; i < ordre.size(); ++i) {
        const int ici = int(m_lignes.indexOf(ordre[i]));
        if (ici == i)
            continue;
        if (ici > i) {
            beginMoveRows({}, ici, ici, {}, i);
            m_lignes.move(ici, i);
            endMoveRows();
            continue;
        }
        beginInsertRows({}, i, i);
        m_lignes.insert(i, ordre[i]);
        endInsertRows();
    }
    emit ordreChanged();
}

int LignesTableau::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lignes.size()); }

QVariant LignesTableau::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size() || role != RoleIndex)
        return {};
    return m_lignes[index.row()];
}

QHash<int, QByteArray> LignesTableau::roleNames() const { return {{RoleIndex, "ligne"}}; }
