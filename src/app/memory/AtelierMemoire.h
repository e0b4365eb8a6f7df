#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

// Where the memory's blocking work runs (the database, note and lesson files): a few worker
// threads of its own, so a long re-index never takes the GUI thread or the shared pool.
// A job captures values only, never the objects of the GUI thread.
class AtelierMemoire {
public:
    AtelierMemoire()
    {
        m_pool.setMaxThreadCount(3);
        m_pool.setObjectName(QStringLiteral("memoire"));
    }
    // Long jobs see `arret()` turn true and stop early; the others finish.
    ~AtelierMemoire()
    {
        m_arret->store(true);
        m_pool.waitForDone();
    }

    const std::atomic_bool *arret() const { return m_arret.get(); }
    std::shared_ptr<const std::atomic_bool> arretPartage() const { return m_arret; }

    // The job's result as a future (to co_await on the GUI thread).
    template <class F> auto lancer(F travail) -> QFuture<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto promesse = std::make_shared<QPromise<R>>();
        QFuture<R> futur = promesse->future();
        promesse->start();
        m_pool.start([promesse, travail = std::move(travail)]() mutable {
            promesse->addResult(travail());
            promesse->finish();
        });
        return futur;
    }

    // The job's result handed to `fin` on the GUI thread, unless `contexte` (an object of the
    // GUI thread) is gone by then.
    template <class F, class G> void lancer(F travail, QObject *contexte, G fin)
    {
        QPointer<QObject> garde(contexte);
        m_pool.start([travail = std::move(travail), fin = std::move(fin), garde]() mutable {
            auto resultat = travail();
            // Checked on the GUI thread, where `contexte` would be deleted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [garde, fin = std::move(fin), resultat = std::move(resultat)]() mutable {
                    if (garde)
                        fin(std::move(resultat));
                },
                Qt::QueuedConnection);
        });
    }

    void attendre() { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
    std::shared_ptr<std::atomic_bool> m_arret = std::make_shared<std::atomic_bool>(false);
};
