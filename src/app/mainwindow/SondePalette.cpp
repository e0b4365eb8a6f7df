#include "mainwindow/SondePalette.h"

#include "shell/ChronoPerf.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace SondePalette {

bool actifPour(const QProcessEnvironment &env, bool traceGenerale)
{
    if (env.value(QStringLiteral("WX_TRACE_PALETTE")) == QLatin1StringView("1"))
        return true;
    return traceGenerale;
}

bool actif()
{
    static const bool a = actifPour(QProcessEnvironment::systemEnvironment(), ChronoPerf::actif());
    return a;
}

QByteArray ligneTenue(double ecartMs)
{
    if (ecartMs <= 40)
        return {};
    return QStringLiteral("[PALETTE] ⚠︎ fil principal tenu %1 ms\n").arg(ecartMs, 0, 'f', 0).toUtf8();
}

void demarrer()
{
    if (!actif() || !QCoreApplication::instance())
        return;
    auto *minuteur = new QTimer(QCoreApplication::instance());
    minuteur->setInterval(8);
    auto precedent = std::make_shared<std::uint64_t>(ChronoPerf::maintenant());
    QObject::connect(minuteur, &QTimer::timeout, minuteur, [precedent] {
        const std::uint64_t t = ChronoPerf::maintenant();
        const double ecart = double(t - *precedent) / 1e6;
        *precedent = t;
        const QByteArray ligne = ligneTenue(ecart);
        if (!ligne.isEmpty()) {
            std::fwrite(ligne.constData(), 1, size_t(ligne.size()), stderr);
            std::fflush(stderr);
        }
    });
    minuteur->start();
}

void body(int rangees, std::uint64_t depuis)
{
    if (!actif() || depuis == 0)
        return;
    const QByteArray ligne = QStringLiteral("[PALETTE] body %1 ms · %2 rangées\n")
                                 .arg(double(ChronoPerf::maintenant() - depuis) / 1e6, 0, 'f', 2)
                                 .arg(rangees)
                                 .toUtf8();
    std::fwrite(ligne.constData(), 1, size_t(ligne.size()), stderr);
}

} // namespace SondePalette
