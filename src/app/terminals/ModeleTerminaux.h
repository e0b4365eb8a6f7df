#pragma once

#include "terminals/AnimationCarte.h"
#include "terminals/SessionTerminal.h"

#include <QAbstractListModel>
#include <QPointer>

class TerminauxStore;

// The terminal sessions as the views list them: a change to one session repaints its row
// only; an opening adds a row and a closing removes one.
class ModeleTerminaux : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SessionIdRole = Qt::UserRole + 1,
        NomRole,
        EnTeteRole,
        TitreRole,
        ResumeRole,
        FlippedRole,
        ChatRole,
        VieRole,
        EtatEcranRole,
        RangRole,
        CwdRole,
        TmuxRole,
        HoteRole,
        // How the row's latest change is to be shown: "ressort", "fondu" or "" (at once).
        AnimationRole,
    };

    explicit ModeleTerminaux(TerminauxStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void suivre();

    QPointer<TerminauxStore> m_store;
    QList<SessionTerminal> m_vues;
    // The animation of each row's latest change, and those announced for the next one.
    QHash<QString, AnimationCarte> m_animations;
    QHash<QString, AnimationCarte> m_annoncees;
};
