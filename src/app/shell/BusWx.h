#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The app-wide notification centre: menus, settings panes and the root view reach the central
// state through it without holding it. Delivery is on the GUI thread: a post from the GUI
// thread reaches observers at once; a post from another thread is queued to it. A post with
// no observer is simply lost, never kept for later.
class BusWx : public QObject
{
    Q_OBJECT
public:
    static BusWx &instance();

    // The payload is empty, a text, or a small map; never both a text and a map.
    Q_INVOKABLE void poster(const QString &nom, const QVariant &charge = {});

    // Calls `reaction(charge)` for every post of `nom` while `contexte` lives.
    template<typename F>
    static QMetaObject::Connection observer(const QString &nom, const QObject *contexte, F reaction)
    {
        return connect(&instance(), &BusWx::notification, contexte,
                       [nom, reaction](const QString &n, const QVariant &charge) {
                           if (n == nom)
                               reaction(charge);
                       });
    }

signals:
    void notification(const QString &nom, const QVariant &charge);

private:
    BusWx() = default;
};
