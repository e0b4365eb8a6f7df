#pragma once

#include <QAbstractListModel>

// The rows a table shows, in the order they are shown, as the table's own indices. A new order
// moves the rows that stay (their views move with them), and takes out or brings in the rows
// the filter hides or shows again.
class LignesTableau : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QVariantList ordre READ ordre WRITE setOrdre NOTIFY ordreChanged)
public:
    enum Role { RoleIndex = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    QVariantList ordre() const;
    void setOrdre(const QVariantList &ordre);
    void ordonner(const QList<int> &ordre);
    const QList<int> &lignes() const { return m_lignes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void ordreChanged();

private:
    QList<int> m_lignes;
};
