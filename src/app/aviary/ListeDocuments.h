#pragma once

#include "windows/FenetreDoc.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

// The open documents as the canvas repeats their windows: a change to one document changes its
// row alone, so the other windows, and the editor being typed in, are never built again.
class ListeDocuments : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RoleDocId = Qt::UserRole + 1, RoleDoc };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the documents as they now are: closed ones leave their rows, new ones get rows at
    // their place, changed ones change their row.
    void suivre(const QList<FenetreDoc> &docs);

    // One document as its window reads it: docId, titre, texte, edition, modifie, attente,
    // lectureSeule, fichier.
    static QVariantMap carte(const FenetreDoc &d);

private:
    QList<FenetreDoc> m_docs;
};
