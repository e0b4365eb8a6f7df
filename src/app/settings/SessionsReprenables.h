#pragma once

#include <QObject>

// The two switches that decide how agent terminals outlive their windows: inside tmux (closing
// a window detaches the agent) and reopening a folder scene's latest claude conversation. Each
// shows what its reader answers when the panel comes on screen, and a flip is stored at once.
class SessionsReprenables : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool actives READ actives WRITE setActives NOTIFY changes)
    Q_PROPERTY(bool repriseDossier READ repriseDossier WRITE setRepriseDossier NOTIFY changes)
public:
    static constexpr auto cleReprise = "reprendreSessionDuDossier";

    explicit SessionsReprenables(QObject *parent = nullptr);

    bool actives() const { return m_actives; }
    bool repriseDossier() const { return m_repriseDossier; }
    // A Boolean written under the key (never removed), so the reader's default stops applying.
    void setActives(bool oui);
    void setRepriseDossier(bool oui);

    // Both switches read again from their readers; a change made elsewhere (the main menu's
    // item) shows only then.
    Q_INVOKABLE void recharger();

signals:
    void changes();

private:
    bool m_actives = true;
    bool m_repriseDossier = true;
};
