#include "shell/AutotestsLancement.h"

#include "kit/texte/Pliage.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace AutotestsLancement {

namespace {

// Switches are trimmed of spaces and tabs only: a path may end in a line break.
QString nettoye(const QProcessEnvironment &env, const QString &nom) { return Pliage::rognerEspacesTabs(env.value(nom)); }

bool parmiNon(const QString &v)
{
    return v == QStringLiteral("0") || v == QStringLiteral("false") || v == QStringLiteral("non");
}

void imprimer(const QString &ligne)
{
    const QByteArray octets = ligne.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, size_t(octets.size()), stdout);
    std::fflush(stdout);
}

} // namespace

bool selftestVoixDemande(const QProcessEnvironment &env)
{
    const QString v = nettoye(env, QStringLiteral("WX_E2E_VOIX")).toLower();
    return !v.isEmpty() && !parmiNon(v);
}

double selftestVoixSecondes(const QProcessEnvironment &env)
{
    bool ok = false;
    const double s = nettoye(env, QStringLiteral("WX_E2E_VOIX_SECS")).toDouble(&ok);
    return ok && s > 0 ? s : 12.0;
}

std::optional<QString> scenarioVoix(const QProcessEnvironment &env)
{
    const QString v = nettoye(env, QStringLiteral("WX_VOIX_SCENARIO"));
    return v.isEmpty() ? std::nullopt : std::optional(v);
}

std::optional<QString> campagneVoix(const QProcessEnvironment &env)
{
    const QString v = nettoye(env, QStringLiteral("WX_VOIX_CAMPAGNE"));
    return v.isEmpty() ? std::nullopt : std::optional(v);
}

bool campagneQuitter(const QProcessEnvironment &env)
{
    return !parmiNon(nettoye(env, QStringLiteral("WX_VOIX_CAMPAGNE_QUITTER")).toLower());
}

Lanceurs &lanceurs()
{
    static Lanceurs l;
    return l;
}

void demarrer(const QProcessEnvironment &env, const std::function<void()> &quitter)
{
    const Lanceurs &l = lanceurs();
    if (selftestVoixDemande(env) && l.selftestVoix) {
        const double secondes = selftestVoixSecondes(env);
        QTimer::singleShot(0, qApp, [f = l.selftestVoix.fonction(), secondes] { f(secondes); });
    }
    if (const auto fichier = scenarioVoix(env); fichier && l.scenarioVoix)
        imprimer(l.scenarioVoix(*fichier));
    if (const auto plan = campagneVoix(env); plan && l.campagneVoix) {
        const bool fin = campagneQuitter(env);
        QThread *fil = QThread::create([f = l.campagneVoix.fonction(), plan = *plan, env, fin, quitter] {
            imprimer(f(plan, env));
            if (fin && quitter)
                QMetaObject::invokeMethod(qApp, quitter, Qt::QueuedConnection);
        });
        QObject::connect(fil, &QThread::finished, fil, &QObject::deleteLater);
        fil->start();
    }
}

} // namespace AutotestsLancement

