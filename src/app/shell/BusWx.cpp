#include "shell/BusWx.h"

#include <QCoreApplication>
#include <QThread>

BusWx &BusWx::instance()
{
    static BusWx *bus = [] {
        auto *b = new BusWx;
        if (QCoreApplication::instance())
            b->moveToThread(QCoreApplication::instance()->thread());
        return b;
    }();
    return *bus;
}

void BusWx::poster(const QString &nom, const QVariant &charge)
{
    if (QThread::currentThread() == thread()) {
        emit notification(nom, charge);
        return;
    }
    QMetaObject::invokeMethod(this, [this, nom, charge] { emit notification(nom, charge); }, Qt::QueuedConnection);
}

bool BusWx::observe(const QString &nom) { return instance().m_observateurs.value(nom) > 0; }

void BusWx::suivre(const QString &nom, const QObject *contexte)
{
    ++m_observateurs[nom];
    connect(contexte, &QObject::destroyed, this, [this, nom] {
        if (--m_observateurs[nom] <= 0)
            m_observateurs.remove(nom);
    });
}
