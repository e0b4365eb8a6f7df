#include "shell/Cadence.h"

#include "shell/ChronoPerf.h"

#include <algorithm>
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

void Cadence::auProchainTic(QObject *qui, std::function<void()> action)
{
    m_attentes.insert(qui, Attente{QPointer<QObject>(qui), std::move(action)});
    if (!m_minuterie.isActive())
        m_minuterie.start(avantLeTic(ChronoPerf::maintenant()));
}

void Cadence::annuler(QObject *qui)
{
    m_attentes.remove(qui);
}

void Cadence::tic()
{
    // An action may ask for the next tick again: it goes into the next round.
    const auto attentes = std::exchange(m_attentes, {});
    for (const Attente &a : attentes)
        if (a.qui)
            a.action();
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
