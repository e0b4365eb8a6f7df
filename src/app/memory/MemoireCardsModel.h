#pragma once

#include "memory/MemoireCardModel.h"

#include <QAbstractListModel>

#include <optional>

// The memory cards on the canvas, newest first, at most two.
class MemoireCardsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, QueryRole, HeureRole, HitsRole, QuiSaitRole };
    static constexpr int maximum = 2;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<MemoireCardModel> &cartes() const { return m_cartes; }
    std::optional<MemoireCardModel> carte(const QUuid &id) const;
    // Puts the card first; returns the cards pushed out.
    QList<MemoireCardModel> ajouter(MemoireCardModel carte);
    bool retirer(const QUuid &id);

    // The canvas id of a card: "mem." and its UUID in upper case.
    static QString idNoeud(const QUuid &id);

private:
    QList<MemoireCardModel> m_cartes;
};
