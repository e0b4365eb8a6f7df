#include "shell/Cadence.h"

#include "shell/ChronoPerf.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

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

void Cadence::auProchainTic(QObject *qui, std::function<void()> action, int toutesLes)
{
    m_attentes.insert(qui, Attente{QPointer<QObject>(qui), std::move(action), std::max(1, toutesLes)});
    const int avant = avantLeProchain(ChronoPerf::maintenant());
    if (!m_minuterie.isActive() || m_minuterie.remainingTime() > avant)
        m_minuterie.start(avant);
}

int Cadence::avantLeProchain(std::uint64_t maintenantNs) const
{
    int avant = -1;
    for (const Attente &a : m_attentes) {
        const int ms = avantLeTic(maintenantNs, a.toutesLes);
        if (avant < 0 || ms < avant)
            avant = ms;
    }
    return std::max(avant, 1);
}

void Cadence::annuler(QObject *qui)
{
    m_attentes.remove(qui);
}

void Cadence::tic()
{
    // Which tick of the grid this is: the last one passed, however late the timer fires (rounded,
    // a tick held up past half a period would count as the next, and the coarser paces would be
    // served at it and again at that next one). A timer that fires a little before its tick finds
    // the last one already served, and waits for its own.
    const std::uint64_t maintenant = ChronoPerf::maintenant();
    const std::uint64_t periode = std::uint64_t(periodeMs) * 1'000'000;
    const std::uint64_t numero = maintenant / periode;
    if (m_dernier && numero <= *m_dernier) {
        if (!m_attentes.isEmpty())
            m_minuterie.start(avantLeProchain(maintenant));
        return;
    }
    m_dernier = numero;
    // An action may ask for the next tick again: it goes into the next round.
    QList<Attente> dues;
    for (auto it = m_attentes.begin(); it != m_attentes.end();) {
        if (numero % std::uint64_t(it->toutesLes) == 0) {
            dues.push_back(std::move(*it));
            it = m_attentes.erase(it);
        } else {
            ++it;
        }
    }
    for (const Attente &a : dues)
        if (a.qui)
            a.action();
    if (!m_attentes.isEmpty() && !m_minuterie.isActive())
        m_minuterie.start(avantLeProchain(ChronoPerf::maintenant()));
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

int Cadence::ticsPour(const QQuickItem *element)
{
    const QQuickWindow *fenetre = element ? element->window() : nullptr;
    const QSGRendererInterface *rendu = fenetre ? fenetre->rendererInterface() : nullptr;
    return rendu && rendu->graphicsApi() == QSGRendererInterface::Software ? ticsLogiciel : 1;
}

int Battement::toutesLes() const
{
    return Cadence::ticsPour(qobject_cast<const QQuickItem *>(parent()));
}

void Battement::suivant()
{
    Cadence::partagee().auProchainTic(
        this,
        [this] {
            if (!m_running)
                return;
            emit tic();
            suivant();
        },
        toutesLes());
}
