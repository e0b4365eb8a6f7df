#pragma once

#include "shell/AgentKind.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

class AppState;

// What a crew role's window card shows: the role's identity (crew name, symbol, accent,
// title), the window's live title and summary, its working state and face; and what its
// header does (turn over, close). GUI thread only.
class ModeleFenetreAgent : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY change)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY change)
    Q_PROPERTY(QString nomEquipage READ nomEquipage NOTIFY change)
    Q_PROPERTY(QString symbole READ symbole NOTIFY change)
    // The role accent as the palette in force draws it: it follows a theme or zen change.
    Q_PROPERTY(QColor accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(QString titreRole READ titreRole NOTIFY change)
    Q_PROPERTY(QString titre READ titre NOTIFY change)
    Q_PROPERTY(QString resume READ resume NOTIFY change)
    Q_PROPERTY(QString etat READ etat NOTIFY change)
    Q_PROPERTY(bool flipped READ flipped NOTIFY change)
    Q_PROPERTY(QString etiquette READ etiquette NOTIFY change)
public:
    explicit ModeleFenetreAgent(QObject *parent = nullptr);

    void setApp(AppState *app);
    QString role() const { return m_role; }
    void setRole(const QString &role);

    QString nomEquipage() const;
    QString symbole() const;
    QColor accent() const;
    QString titreRole() const;
    QString titre() const;
    QString resume() const;
    QString etat() const;
    bool flipped() const;
    // "Fenêtre <crew name> — <title>".
    QString etiquette() const;

    Q_INVOKABLE void retourner();
    // Reducing the window to its column card and closing it are the same.
    Q_INVOKABLE void fermer();

signals:
    void change();
    void accentChanged();

private:
    QObject *appObjet() const;
    void setAppObjet(QObject *app);
    std::optional<AgentKind> kind() const { return agentKindFromRaw(m_role); }

    QPointer<AppState> m_app;
    QString m_role;
    QList<QMetaObject::Connection> m_connexions;
};
