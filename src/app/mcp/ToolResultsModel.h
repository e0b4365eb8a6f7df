#pragma once

#include "canvas/CartesBornees.h"
#include "mcp/CartesOutils.h"

// The tool-result cards on the canvas, newest first, at most two.
class ToolResultsModel : public CartesBornees<ToolResultCardModel> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ToolRole, TitleRole, TextRole, SummaryRole, TimeRole, TitreRole, HeureRole, LuRole };
    using CartesBornees::CartesBornees;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool setSummary(const QUuid &id, const QString &summary);
};
