#pragma once

#include "shell/AgentKind.h"
#include "shell/LogLine.h"
#include "windows/FluxTerminal.h"

#include <QAbstractListModel>
#include <QPointer>

class AppState;

// The activity stream of a crew window: the last 300 lines of the role's log, one row per
// line kept by its id (a growing log only adds rows), and the follow flag. The stream follows
// a newer last line, never a count: a full log that drops its oldest line for each new one
// still moves it. A scroll made by the user's hand declutches it until "suivre" is pressed.
class ModeleFlux : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY sourceChanged)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY sourceChanged)
    Q_PROPERTY(bool colle READ colle NOTIFY colleChanged)
    Q_PROPERTY(bool vide READ vide NOTIFY videChanged)
public:
    static constexpr int maxLignes = 300;
    static constexpr int dureeSuivi = 180;  // ms, following a new line
    static constexpr int dureeRappel = 200; // ms, the follow button
    enum Roles { IdRole = Qt::UserRole + 1, GlypheRole, TexteRole, StyleRole, HeureRole };

    explicit ModeleFlux(QObject *parent = nullptr);

    // The log read once more; the first one never scrolls.
    void setLogs(const QList<LogLine> &logs);
    bool colle() const { return m_colle; }
    bool vide() const { return m_lignes.isEmpty(); }
    const QList<LigneFlux> &lignes() const { return m_lignes; }
    QString role() const { return m_role; }
    void setRole(const QString &role);

    // A scroll by the user's hand (a drag, a flick, the wheel).
    Q_INVOKABLE void debrayer();
    // The follow button.
    Q_INVOKABLE void suivre();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void colleChanged();
    void videChanged();
    // The view scrolls to its foot within this many milliseconds.
    void defiler(int duree);

private:
    QObject *appObjet() const;
    void setAppObjet(QObject *app);
    void relire();

    QPointer<AppState> m_app;
    QString m_role;
    QList<LigneFlux> m_lignes;
    bool m_colle = true;
    bool m_lu = false;
    QMetaObject::Connection m_connexion;
};
