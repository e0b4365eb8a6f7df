#include "shell/Cadence.h"

#include "shell/ChronoPerf.h"

#include <algorithm>
#include <limits>
#include <utility>

Cadence &Cadence::partagee()
{
    static Cadence *cadence = [] {
        auto *c = new Cadence;
        c->m_minuterie.setSingleShot(true);
        c->m_minuterie.setTimerType(Qt::PreciseTimer);
        QObject::connect(&c->m_minuterie, &QTimer::timeout, c, &Cadence::tic);
        return c;
    }();
    return *cadence;
}

int Cadence::avantLeTic(std::uint64_t maintenantNs, int toutesLes)
{
    const std::uint64_t periode =
        std::uint64_t(periodeMs) * std::uint64_t(std::max(1, toutesLes)) * 1'000'000;
    const std::uint64_t reste = periode - maintenantNs % periode;
    return int((reste + 999'999) / 1'000'000);
}

void Cadence::auProchainTic(QObject *qui, std::function<void()> action, int toutesLes)
{
    m_attentes.insert(qui, Attente{QPointer<QObject>(qui), std::move(action), std::max(1, toutesLes)});
    armer();
}

void Cadence::armer()
{
    if (m_attentes.isEmpty())
        return;
    const std::uint64_t t = ChronoPerf::maintenant();
    int ms = std::numeric_limits<int>::max();
    for (const Attente &a : std::as_const(m_attentes))
        ms = std::min(ms, avantLeTic(t, a.toutesLes));
    if (!m_minuterie.isActive() || m_minuterie.remainingTime() > ms)
        m_minuterie.start(ms);
}

void Cadence::annuler(QObject *qui)
{
    m_attentes.remove(qui);
}

void Cadence::tic()
{
    // Which tick of the grid this is: the timer comes a little late at times, never a period.
    const std::uint64_t periode = std::uint64_t(periodeMs) * 1'000'000;
    const std::uint64_t indice = (ChronoPerf::maintenant() + periode / 2) / periode;
    // What waits for a tick of a slower grid stays; an action may ask for the next tick again:
    // it goes into the next round.
    auto attentes = std::exchange(m_attentes, {});
    for (auto it = attentes.begin(); it != attentes.end();) {
        if (indice % std::uint64_t(it->toutesLes) != 0) {
            m_attentes.insert(it.key(), std::move(*it));
            it = attentes.erase(it);
        } else {
            ++it;
        }
    }
    for (const Attente &a : std::as_const(attentes))
        if (a.qui)
            a.action();
    armer();
}

void Battement::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    if (!running) {
        Cadence::partagee().annuler(this);
        return;
    }
    emit tic();
    suivant();
}

void Battement::suivant()
{
    Cadence::partagee().auProchainTic(this, [this] {
        if (!m_running)
            return;
        emit tic();
        suivant();
    });
}
