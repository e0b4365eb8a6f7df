#pragma once

#include <QObject>
#include <QPointer>

class AppState;
class AtelierStore;

Q_MOC_INCLUDE("workshop/AtelierStore.h")

// The workshop's cards as the canvas view reaches them: set `app`, read `cartes`.
class SourceAtelier : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(AtelierStore *cartes READ cartes NOTIFY appChanged)
public:
    using QObject::QObject;
    QObject *app() const;
    void setApp(QObject *app);
    AtelierStore *cartes() const;

signals:
    void appChanged();

private:
    QPointer<AppState> m_app;
};
