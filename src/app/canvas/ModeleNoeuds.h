#pragma once

#include "scenes/AnimationLayout.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <optional>

class LayoutStore;

// Where each canvas node sits, as the views list it: one row per node with a position, keyed
// by id. A pass that moves one node repaints that node's row only; a row carries how its
// latest move is to be shown.
class ModeleNoeuds : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        XRole, // centre, canvas points
        YRole,
        LargeurRole, // 0 while the node has no size of its own
        HauteurRole,
        AnimationRole, // {"nature", "dureeMs", "spring", "damping"} of the latest move
    };

    explicit ModeleNoeuds(LayoutStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of a node, when it has a position.
    std::optional<int> rangee(const QString &id) const;
    QPointF centre(int rangee) const { return m_lignes[rangee].centre; }
    const AnimationLayout &animation(int rangee) const { return m_lignes[rangee].animation; }

private:
    struct Ligne {
        QString id;
        QPointF centre;
        QSizeF taille;
        AnimationLayout animation;
    };
    void suivre();
    void ajouter(QStringList nouveaux);

    QPointer<LayoutStore> m_store;
    QList<Ligne> m_lignes;
    QHash<QString, qsizetype> m_index;
};
