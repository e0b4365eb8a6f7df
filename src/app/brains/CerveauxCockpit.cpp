#include "brains/CerveauxCockpit.h"

#include "brains/BrainMeter.h"
#include "brains/BrainRouter.h"
#include "brains/ModeleStatutsCerveaux.h"
#include "brains/QuotaCache.h"
#include "brains/QuotaDecision.h"
#include "brains/RateLimiter.h"
#include "brains/WarmRouter.h"
#include "mcp/CockpitMCP.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/PulseStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"

#include <QCoreApplication>
#include <QPointer>

namespace CerveauxCockpit {

namespace {

QString libelleTache(BrainTask t)
{
    switch (t) {
    case BrainTask::routing:
        return L(QStringLiteral("routage"));
    case BrainTask::drafting:
        return L(QStringLiteral("rédaction"));
    case BrainTask::summary:
        return L(QStringLiteral("résumés"));
    case BrainTask::composer:
        return L(QStringLiteral("cartes"));
    case BrainTask::extraction:
        return L(QStringLiteral("lecture web"));
    case BrainTask::forge:
        return L(QStringLiteral("forge"));
    }
    return {};
}

void noterUsage(AppState &etat)
{
    BrainMeter &meter = BrainMeter::shared();
    etat.pulse().setBrainUsage(meter.todaysTotals(), meter.todaysByTask());
}

} // namespace

void brancher(AppState &etat)
{
    QPointer<AppState> faible(&etat);
    etat.brain().setOnEvent([faible](const QString &phrase) {
        if (!faible)
            return;
        faible->addHistory(QStringLiteral("•"), phrase);
        faible->showToast(phrase);
    });
    WarmRouter::shared().setOnEvent([faible](const QString &phrase) {
        // It may come from any thread: the history is touched on the main one.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [faible, phrase] {
                if (faible)
                    faible->addHistory(QStringLiteral("•"), phrase);
            },
            Qt::QueuedConnection);
    });
    WarmRouter::shared().prewarm();
    etat.brain().limiter().setOnChange([faible](const QString &id, const BackendEtat &e) {
        if (!faible)
            return;
        const QString nom = QuotaDecision::capitaliser(id);
        if (const auto *p = std::get_if<Backend::EnPause>(&e))
            faible->addHistory(QStringLiteral("•"),
                               Lf(QStringLiteral("Cerveau %@ en pause (%@) jusqu'à %@."), nom,
                                  p->indice.raison, BrainSanteCalcul::heureCourte(p->indice.reprise)));
        else
            faible->addHistory(
                QStringLiteral("✓"),
                Lf(QStringLiteral("Cerveau %@ : la fenêtre a reset — il reprend du service."), nom));
        faible->refreshBrainStatuses();
    });
    BrainMeter::shared().setOnRecord([faible](const BrainTotals &totaux) {
        if (faible)
            faible->pulse().setBrainUsage(totaux, BrainMeter::shared().todaysByTask());
    });
    BrainMeter::shared().reload(true);

    BusWx::observerEnTache(NomsWx::wxSetBrain, &etat, [faible](const QVariant &objet) {
        if (faible && objet.typeId() == QMetaType::QString)
            faible->setBrainChoice(objet.toString());
    });
}

void refreshBrainStatuses(AppState &etat)
{
    BrainRouter &router = etat.brain();
    const BrainConfig config = BrainConfig::load();
    const QSet<QString> disponibles = router.available();
    const auto parBrain = BrainRouter::assignments(config, disponibles, router.known());
    const QDateTime now = etat.horloge().maintenant();
    const auto etats = router.limiter().snapshot(now);
    const auto quotas = QuotaCache::shared().copie();
    QList<BrainStatusRow> lignes;
    for (const BrainPtr &b : router.brains()) {
        BrainStatusRow l;
        l.id = b->id();
        l.name = QuotaDecision::capitaliser(l.id);
        l.available = disponibles.contains(l.id);
        QStringList taches;
        for (BrainTask t : parBrain.value(l.id))
            taches.append(libelleTache(t));
        l.detail = !taches.isEmpty() ? taches.join(QStringLiteral(", "))
                   : l.available     ? L(QStringLiteral("dispo"))
                                     : L(QStringLiteral("absent"));
        const auto quota = quotas.contains(l.id) ? std::optional(quotas.value(l.id)) : std::nullopt;
        const auto it = etats.constFind(l.id);
        const auto *pause = it == etats.cend() ? nullptr : std::get_if<Backend::EnPause>(&*it);
        if (pause && pause->indice.reprise > now)
            l.sante = Sante::EnPause{pause->indice.reprise, pause->indice.raison};
        else if (!l.available)
            l.sante = Sante::Absent{};
        else if (const auto tendue = quota ? quota->fenetreLaPlusTendue() : std::nullopt;
                 tendue && tendue->pourcentUtilise >= 80)
            l.sante = Sante::Proche{tendue->pourcentUtilise};
        else
            l.sante = Sante::Dispo{};
        l.quotaResume = quota ? quota->resume() : QString();
        lignes.append(l);
    }
    etat.brainStatuses().setLignes(lignes);
}

void setBrainChoice(AppState &etat, const QString &choix)
{
    UserDefaults::ouvrir()->setValue(QStringLiteral("brainChoice"), choix);
    etat.refreshIntegrations();
    etat.showToast(Lf(QStringLiteral("Cerveau : %@"), choix == QLatin1String("auto")
                                                          ? L(QStringLiteral("Auto"))
                                                          : QuotaDecision::capitaliser(choix)));
}

void refreshIntegrations(AppState &etat)
{
    refreshBrainStatuses(etat);
    noterUsage(etat);
}

} // namespace CerveauxCockpit
