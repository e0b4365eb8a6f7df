#pragma once

#include <QObject>

class ActionsPage;
class AppState;
Q_MOC_INCLUDE("browser/ActionsPage.h")

// Gives a view the cockpit's page reading and held page action, from the state it is given.
class AccesPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY changed)
    Q_PROPERTY(ActionsPage *actions READ actions NOTIFY changed)
public:
    using QObject::QObject;
    QObject *appObjet() const;
    void setApp(QObject *app);
    ActionsPage *actions() const { return m_actions; }

signals:
    void changed();

private:
    AppState *m_app = nullptr;
    ActionsPage *m_actions = nullptr;
};
