#include "brains/WarmRouter.h"

#include "brains/ClaudeBridge.h"
#include "brains/WarmRouterEngine.h"
#include "integrations/EnvFile.h"
#include "kit/texte/Pliage.h"
#include "orchestrator/PromptRoutage.h"
#include "shell/Traduction.h"
#include "state/Horloge.h"
#include "terminals/EnvTerminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

WarmRouter::Settings WarmRouter::Settings::depuis(const EnvFile &env)
{
    Settings s;
    const QString marche = Pliage::rognerEspacesTabs(env.valeur(QStringLiteral("BRAIN_WARM"))).toLower();
    s.on = marche != QLatin1String("0") && marche != QLatin1String("false") && marche != QLatin1String("off");
    bool ok = false;
    const qlonglong n = Pliage::rognerEspacesTabs(env.valeur(QStringLiteral("BRAIN_WARM_RECYCLE"))).toLongLong(&ok, 10);
    s.recycle = ok ? int(std::clamp<qlonglong>(n, 2, 1'000'000)) : 15;
    return s;
}

WarmRouter &WarmRouter::shared()
{
    static WarmRouter *routeur = [] {
        auto *r = new WarmRouter(*Horloge::systeme().release());
        // Kept for the whole process, but its child, that child's group and its folder end
        // while the application object still exists: past that point no event loop would
        // ever see them go, and the folder would stay behind.
        qAddPostRoutine([] { WarmRouter::shared().fermer(); });
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { WarmRouter::shared().annoncerFin(); });
        return r;
    }();
    return *routeur;
}

WarmRouter::WarmRouter(Horloge &horloge) : horloge(horloge) {}

WarmRouter::~WarmRouter() = default;

WarmRouter::Settings WarmRouter::settings() const
{
    return Settings::depuis(EnvFile::load());
}

QString WarmRouter::systemPrompt()
{
    return ClaudeBridge::systemPrompt(BrainTask::routing, std::nullopt) + QStringLiteral("\n\n") + PromptRoutage::instructions();
}

void WarmRouter::setOnEvent(SurEvenement rappel)
{
    QMutexLocker verrou(&lock);
    onEvent = std::move(rappel);
}

void WarmRouter::fermer()
{
    std::unique_ptr<WarmRouterEngine> moteur;
    {
        QMutexLocker verrou(&lock);
        ferme = true;
        moteur = std::move(engine);
    }
    if (!moteur)
        return;
    moteur->fermer();
    // The engine itself stays: a turn suspended on it may still hold it.
    (void)moteur.release();
}

void WarmRouter::oublier()
{
    std::unique_ptr<WarmRouterEngine> moteur;
    {
        QMutexLocker verrou(&lock);
        moteur = std::move(engine);
        ferme = false;
        recycleNoted = 0;
        onEvent = nullptr;
    }
    if (!moteur)
        return;
    moteur->fermer();
    // As in fermer: a turn suspended on it may still hold it.
    (void)moteur.release();
}

void WarmRouter::annoncerFin()
{
    QMutexLocker verrou(&lock);
    if (engine)
        engine->annoncerFin();
}

WarmRouterEngine *WarmRouter::moteur()
{
    QMutexLocker verrou(&lock);
    if (engine)
        return engine.get();
    if (ferme)
        return nullptr;
    const auto binaire = ClaudeBridge::locateBinary();
    if (!binaire)
        return nullptr;
    const auto env = EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), std::nullopt);
    Horloge *h = &horloge;
    auto spawn = [binaire = *binaire, env, h] {
        return WarmProcess::demarrer(binaire, systemPrompt(), QStringLiteral("haiku"), ClaudeBridge::outilsInterdits(), env, *h);
    };
    engine = std::make_unique<WarmRouterEngine>(spawn, settings().recycle, horloge, [this](int seuil) { noterRecyclage(seuil); });
    return engine.get();
}

void WarmRouter::noterRecyclage(int seuil)
{
    SurEvenement rappel;
    int n = 0;
    {
        QMutexLocker verrou(&lock);
        n = ++recycleNoted;
        rappel = onEvent;
    }
    if (n % 4 == 1 && rappel)
        rappel(Lf(QStringLiteral("Routeur chaud recyclé (%lld tours) — session repartie à neuf."), qint64(seuil)));
}

void WarmRouter::prewarm()
{
    if (!settings().on)
        return;
    if (WarmRouterEngine *m = moteur())
        m->prewarm(); // left to run on its own
}

QCoro::Task<std::expected<QString, WarmError>> WarmRouter::route(QString message, double timeout)
{
    if (!settings().on)
        co_return std::unexpected(WarmError::disabled);
    WarmRouterEngine *m = moteur();
    if (!m)
        co_return std::unexpected(WarmError::unavailable);
    const auto tour = co_await m->route(std::move(message), timeout);
    if (!tour)
        co_return std::unexpected(tour.error());
    if (tour->resultLine) {
        const QJsonObject ligne = QJsonDocument::fromJson(tour->resultLine->toUtf8()).object();
        if (ligne.value(QStringLiteral("usage")).isObject())
            ClaudeBridge::recordUsage(ligne, BrainTask::routing, true);
    }
    if (tour->text.trimmed().isEmpty())
        co_return std::unexpected(WarmError::emptyOutput);
    co_return tour->text;
}
