#pragma once

#include "shell/NoteItem.h"

#include <QAbstractListModel>
#include <QPointer>

class AppState;

// The canvas notes as the world lists them, one row per note keyed by its id, so a note's
// card keeps its identity (and its state) while the others come and go. The rows run from the
// oldest note to the newest.
class ModeleNotes : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NoteIdRole = Qt::UserRole + 1, NoeudIdRole, TexteRole, HeureRole };

    explicit ModeleNotes(AppState *app, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void suivre();

    QPointer<AppState> m_app;
    QList<NoteItem> m_notes;
    // How far the application's list was followed (its generation and its notes added at the
    // head): no copy of it is kept, which would make its next add copy every note.
    quint64 m_generationVue = 0;
    qsizetype m_enTeteVu = 0;
};
