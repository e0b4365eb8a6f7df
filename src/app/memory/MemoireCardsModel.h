#pragma once

#include "canvas/CartesBornees.h"
#include "memory/MemoireCardModel.h"

// The memory cards on the canvas, newest first, at most two.
class MemoireCardsModel : public CartesBornees<MemoireCardModel> {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, QueryRole, HeureRole, HitsRole, QuiSaitRole };
    using CartesBornees::CartesBornees;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The canvas id of a card: "mem." and its UUID in upper case.
    static QString idNoeud(const QUuid &id);
};
