#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class AppState;

// What the welcome card shows and does: its recent scenes, followed live, the known hosts of its
// « Distant » menu, and its three ways to start, each closing the card first.
class ModeleAccueil : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QVariantList recents READ recents NOTIFY recentsChanged)
    Q_PROPERTY(QStringList hotes READ hotes NOTIFY hotesChanged)
public:
    explicit ModeleAccueil(QObject *parent = nullptr);

    QObject *app() const;
    void setApp(QObject *app);
    // {id, nom, chemin, vivants, attend, libelleSessions} per recent scene, at most three.
    QVariantList recents() const { return m_recents; }
    QStringList hotes() const;

    Q_INVOKABLE void nouvelleScene();
    Q_INVOKABLE void sceneDistante(const QString &hote);
    Q_INVOKABLE void ouvrirRecent(const QString &id);
    Q_INVOKABLE void micro();

    void relire();

signals:
    void appChanged();
    void recentsChanged();
    void hotesChanged();

private:
    QPointer<AppState> m_app;
    QVariantList m_recents;
};
