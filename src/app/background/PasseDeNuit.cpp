#include "background/PasseDeNuit.h"

#include "background/VeilleStore.h"
#include "brains/BrainRouter.h"
#include "brains/QuotaCache.h"
#include "kit/texte/Graphemes.h"
#include "memory/Distillateur.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

namespace PasseDeNuit {

namespace {

// Records the act once in the night log, with its history line.
void reserverActe(AppState &app, const QString &source, const PlanVeille::Acte &acte, const std::optional<QString> &titre)
{
    auto &log = app.veille().nightLog;
    const QString cle = source + QLatin1Char(':') + acte.tacheId;
    if (!log || log->preparedIds.contains(cle))
        return;
    log->preparedIds.insert(cle);
    log->seenIds.insert(cle);
    const QString ligne = titre.value_or(acte.titre);
    log->preparations.append({app.horloge().maintenant(), acte.tacheId, ligne, std::nullopt, source});
    app.addHistory(QStringLiteral("☾"), Lf(QStringLiteral("Veille — %@ : %@"), SourceVeille::libelle(source),
                                           Graphemes::debut(ligne, 90)));
}

std::optional<std::pair<Mission, TacheCrew>> retrouver(AppState &app, const PlanVeille::Acte &acte)
{
    const std::optional<Mission> m = app.missionStore().mission(acte.missionId);
    if (!m)
        return std::nullopt;
    const std::optional<TacheCrew> t = m->tache(acte.tacheId);
    if (!t)
        return std::nullopt;
    return std::pair{*m, *t};
}

} // namespace

QCoro::Task<void> nightHuntBacklogPass(AppState &app)
{
    VeilleStore &v = app.veille();
    if (!app.veilleuse() || !v.nightLog || v.nightHuntInProgress)
        co_return;
    v.nightHuntInProgress = true;
    QPointer<AppState> garde(&app);
    co_await veillePasse(app);
    if (garde)
        garde->veille().nightHuntInProgress = false;
}

QCoro::Task<QList<BrainQuota>> veilleQuotas(AppState &app)
{
    QPointer<AppState> garde(&app);
    const QList<BrainPtr> cerveaux = app.brain().forgeBrains();
    QList<BrainQuota> quotas;
    for (const BrainPtr &b : cerveaux) {
        co_await QuotaCache::shared().rafraichir(b, app.brain().limiter());
        if (!garde)
            co_return quotas;
    }
    const QDateTime now = app.horloge().maintenant();
    for (const BrainPtr &b : cerveaux)
        if (const auto q = QuotaCache::shared().valeur(b->id(), now))
            quotas.append(*q);
    if (quotas.isEmpty())
        quotas = QuotaCache::shared().copie().values();
    co_return quotas;
}

QCoro::Task<void> veillePasse(AppState &app)
{
    QPointer<AppState> garde(&app);
    if (!app.veille().nightLog)
        co_return;
    const NightLog copie = *app.veille().nightLog;
    const int budgetReprises = std::max(0, VeilleLogic::reprisesParNuit - copie.compte(QStringLiteral("reprise")));
    const PlanVeille plan = VeilleLogic::plan(app.missionStore().missions(), copie.preparedIds, budgetReprises,
                                              VeilleLogic::distillationsParPasse);
    if (plan.horsBudget > 0 && app.veille().nightLog)
        app.veille().nightLog->skippedBudget += plan.horsBudget;

    for (qsizetype i = 0; i < plan.reprises.size(); ++i) {
        const QList<BrainQuota> quotas = co_await veilleQuotas(app);
        if (!garde)
            co_return;
        if (!VeilleLogic::fenetreSuffisante(quotas, VeilleLogic::seuilQuota)) {
            if (auto &log = app.veille().nightLog)
                log->abstentionsQuota += int(plan.reprises.size() - i);
            app.addHistory(QStringLiteral("☾"), VeilleLogic::ligneAbstention(quotas));
            break;
        }
        const PlanVeille::Acte &acte = plan.reprises[i];
        reserverActe(app, QStringLiteral("reprise"), acte, std::nullopt);
        co_await app.missionRunner().lancer(acte.missionId);
        if (!garde)
            co_return;
    }

    for (const PlanVeille::Acte &acte : plan.distillations) {
        const auto trouve = retrouver(app, acte);
        if (!trouve)
            continue;
        reserverActe(app, QStringLiteral("distillation"), acte, std::nullopt);
        const auto &[mission, tache] = *trouve;
        Distillateur d(app);
        const bool fiche = co_await d.distiller(
            Distillateur::matiere(tache, mission, tache.raison.value_or(QString()), 0, app.horloge().maintenant()));
        if (!garde)
            co_return;
        if (!fiche)
            if (auto &log = app.veille().nightLog)
                log->echecs.append(Lf(QStringLiteral("distillation sans fiche : %@"), acte.titre));
    }

    for (const PlanVeille::Acte &acte : plan.revues) {
        const auto trouve = retrouver(app, acte);
        if (!trouve)
            continue;
        const RevueLocale::Verdict v = RevueLocale::lire(trouve->second);
        reserverActe(app, QStringLiteral("revue"), acte, v.constat);
        if (!v.pret)
            if (auto &log = app.veille().nightLog)
                log->echecs.append(v.constat);
    }

    if (!plan.vide())
        app.scheduleSave();
}

} // namespace PasseDeNuit
