#pragma once

#include "canvas/CartesBornees.h"
#include "hold/ClasseurCardModel.h"

// The workbook cards on the canvas, newest first, at most two; each row a card as the view
// lays it out.
class ClasseurCardsModel : public CartesBornees<ClasseurCardModel> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, TitreRole, DetailRole, AnswerRole, ColonnesRole, LignesRole };
    using CartesBornees::CartesBornees;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The canvas id of a card: "classeur." and its UUID in upper case.
    static QString idNoeud(const QUuid &id);
};
