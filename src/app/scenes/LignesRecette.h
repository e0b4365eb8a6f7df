#pragma once

#include "scenes/RecetteScene.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

// The recipe editor's rows, one per window: an edit repaints its own row only, so the field
// being typed in keeps its focus.
class LignesRecette : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { titre = Qt::UserRole + 1, nature, symbole, agent, dossier, chemin, place };

    using QAbstractListModel::QAbstractListModel;

    const QList<FenetreRecette> &fenetres() const { return m_fenetres; }
    void remplacer(QList<FenetreRecette> fenetres);
    // False, and nothing changed, for an index that no longer exists.
    bool modifier(int i, const std::function<void(FenetreRecette &)> &changement);
    bool retirer(int i);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<FenetreRecette> m_fenetres;
};
