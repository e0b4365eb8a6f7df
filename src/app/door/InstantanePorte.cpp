#include "app/door/InstantanePorte.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>

namespace {

// Starts at 1 once watched, so that 0 means "not watched".
std::atomic<quint64> g_generation{0};

// Sees every event sent to an object of the GUI thread, before its receiver does.
class Garde : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *) override
    {
        InstantanePorte::toucher();
        return false;
    }
};

} // namespace

void InstantanePorte::suivreLeFilGraphique()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread() || g_generation.load() != 0)
        return;
    application->installEventFilter(new Garde(application));
    g_generation.store(1);
}

quint64 InstantanePorte::generation()
{
    return g_generation.load(std::memory_order_acquire);
}

void InstantanePorte::toucher()
{
    // Watched or not: a generation of 0 stays 0 until the watch begins.
    quint64 g = g_generation.load(std::memory_order_relaxed);
    if (g != 0)
        g_generation.store(g + 1, std::memory_order_release);
}

void InstantanePorte::publier(quint64 generation, QByteArray reponse)
{
    std::lock_guard verrou(m_mutex);
    m_generation = generation;
    m_reponse = generation ? std::move(reponse) : QByteArray();
}

void InstantanePorte::oublier()
{
    std::lock_guard verrou(m_mutex);
    m_generation = 0;
    m_reponse.clear();
}

std::optional<QByteArray> InstantanePorte::reprendre() const
{
    std::lock_guard verrou(m_mutex);
    if (m_generation == 0 || m_generation != generation())
        return std::nullopt;
    return m_reponse;
}
