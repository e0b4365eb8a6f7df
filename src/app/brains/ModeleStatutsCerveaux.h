#pragma once

#include "brains/BrainSante.h"

#include <QAbstractListModel>
#include <QList>

// The brains' status rows as a list the views show: one row per brain in catalogue order, so a
// change repaints only the rows that changed.
class ModeleStatutsCerveaux : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, AvailableRole, DetailRole, SanteRole, QuotaResumeRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<BrainStatusRow> &lignes() const { return m_lignes; }
    void setLignes(const QList<BrainStatusRow> &lignes);

private:
    QList<BrainStatusRow> m_lignes;
};
