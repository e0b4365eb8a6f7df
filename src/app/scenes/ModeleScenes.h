#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AppState;

// The state a scene view reads (the gallery, the console's scene menu): set by the view, its
// store signals reconnected each time. GUI thread only.
class ModeleScenes : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY change)
public:
    using QObject::QObject;
    void setApp(AppState *app);

signals:
    void change();

protected:
    // The store signals after which the view reads again; the scenes and the active one always.
    virtual QList<QMetaObject::Connection> brancher(AppState &app) = 0;

    QPointer<AppState> m_app;

private:
    QObject *appObjet() const;
    void setAppObjet(QObject *app);

    QList<QMetaObject::Connection> m_connexions;
};
