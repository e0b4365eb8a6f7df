#pragma once

#include <QHash>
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
        instance().suivre(nom, contexte);
        return connect(&instance(), &BusWx::notification, contexte,
                       [nom, reaction](const QString &n, const QVariant &charge) {
                           if (n == nom)
                               reaction(charge);
                       });
    }

    // The same, with `reaction` run on a later turn of the event loop, after the poster has
    // returned: a menu's post never runs its effect inside the menu's own handler. A reaction
    // still queued when `contexte` goes is dropped.
    template <typename F>
    static QMetaObject::Connection observerEnTache(const QString &nom, QObject *contexte, F reaction)
    {
        return observer(nom, contexte, [contexte, reaction](const QVariant &charge) {
            QMetaObject::invokeMethod(
                contexte, [reaction, charge] { reaction(charge); }, Qt::QueuedConnection);
        });
    }

    // Whether something observes `nom` now: a menu item whose post nobody would carry out
    // is drawn disabled rather than doing nothing.
    static bool observe(const QString &nom);

signals:
    void notification(const QString &nom, const QVariant &charge);

private:
    BusWx() = default;
    void suivre(const QString &nom, const QObject *contexte);

    QHash<QString, int> m_observateurs;
};
