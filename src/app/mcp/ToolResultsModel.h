#pragma once

#include "mcp/CartesOutils.h"

#include <QAbstractListModel>

// The tool-result cards on the canvas, newest first, at most two.
class ToolResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ToolRole, TitleRole, TextRole, SummaryRole, TimeRole, TitreRole, HeureRole, LuRole };
    static constexpr int maximum = 2;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ToolResultCardModel> &cartes() const { return m_cartes; }
    // Puts the card first; returns the cards pushed out.
    QList<ToolResultCardModel> ajouter(ToolResultCardModel carte);
    bool setSummary(const QUuid &id, const QString &summary);
    bool retirer(const QUuid &id);

private:
    QList<ToolResultCardModel> m_cartes;
};
