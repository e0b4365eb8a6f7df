#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <optional>

// A list of cards that the canvas shows newest first, at most two: adding a third pushes the
// oldest out. `T` has a QUuid `id`. The subclass gives the roles.
template <class T> class CartesBornees : public QAbstractListModel {
public:
    static constexpr int maximum = 2;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_cartes.size()); }

    const QList<T> &cartes() const { return m_cartes; }
    // The cards' UUIDs in upper-case text, in display order: the canvas's ids without their prefix.
    QStringList ids() const
    {
        QStringList l;
        for (const T &c : m_cartes)
            l.append(c.id.toString(QUuid::WithoutBraces).toUpper());
        return l;
    }
    std::optional<T> carte(const QUuid &id) const
    {
        const int i = rang(id);
        return i < 0 ? std::nullopt : std::optional<T>(m_cartes.at(i));
    }
    // Puts the card first; returns the cards pushed out.
    QList<T> ajouter(T carte)
    {
        beginInsertRows({}, 0, 0);
        m_cartes.prepend(std::move(carte));
        endInsertRows();
        QList<T> sorties;
        while (m_cartes.size() > maximum) {
            const int derniere = int(m_cartes.size()) - 1;
            beginRemoveRows({}, derniere, derniere);
            sorties.append(m_cartes.takeLast());
            endRemoveRows();
        }
        return sorties;
    }
    bool retirer(const QUuid &id)
    {
        const int i = rang(id);
        if (i < 0)
            return false;
        beginRemoveRows({}, i, i);
        m_cartes.removeAt(i);
        endRemoveRows();
        return true;
    }

protected:
    // The row of the card of that id, or -1.
    int rang(const QUuid &id) const
    {
        for (int i = 0; i < m_cartes.size(); ++i)
            if (m_cartes[i].id == id)
                return i;
        return -1;
    }
    QList<T> m_cartes;
};
