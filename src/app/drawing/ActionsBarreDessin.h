#pragma once

#include <QObject>
#include <QPointer>

class AppState;

// The tool bar's two shortcuts into the cockpit: a shell in the scene's folder, the browser.
class ActionsBarreDessin : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY appChanged)
public:
    using QObject::QObject;
    QObject *appObjet() const;
    void setAppObjet(QObject *app);

    Q_INVOKABLE void ouvrirTerminal();
    Q_INVOKABLE void ouvrirNavigateur();

signals:
    void appChanged();

private:
    QPointer<AppState> m_app;
};
