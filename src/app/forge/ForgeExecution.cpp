#include "orchestrator/Agents.h"

#include "brains/BrainRouter.h"
#include "brains/QuotaDecision.h"
#include "brains/RateLimitDetecteur.h"
#include "brains/RateLimiter.h"
#include "forge/ForgeChantier.h"
#include "forge/ForgeCliAgent.h"
#include "forge/ForgeErreur.h"
#include "forge/ForgeLivraison.h"
#include "forge/ForgeMissions.h"
#include "forge/ForgeOutils.h"
#include "forge/ForgeProposeur.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

namespace {

constexpr int toursParCerveau = 12;
constexpr double delaiAgent = 180;

// What "sortants" held before an agent tool ran: each entry and when it last changed.
QHash<QString, QDateTime> etatSortants(const ForgeChantier &chantier)
{
    QHash<QString, QDateTime> vus;
    const QDir sortants(chantier.sortants());
    QDirIterator it(sortants.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        vus.insert(sortants.relativeFilePath(chemin), QFileInfo(chemin).lastModified());
    }
    return vus;
}

// Only what the run itself made or changed counts as its work: an earlier brain's leftovers do not.
QList<ForgeVerifie> faitsPendant(const QList<ForgeVerifie> &verdicts, const QHash<QString, QDateTime> &avant,
                                 const ForgeChantier &chantier)
{
    const QDir sortants(chantier.sortants());
    QList<ForgeVerifie> l;
    for (const ForgeVerifie &v : verdicts) {
        const QString nom = sortants.relativeFilePath(v.url);
        const auto vu = avant.constFind(nom);
        if (vu == avant.cend() || *vu != QFileInfo(v.url).lastModified())
            l.append(v);
    }
    return l;
}

QString ligneCerveau(const Brain &b)
{
    return Lf(QStringLiteral("Cerveau %@ (%@)…"), b.displayName(),
              b.forgeMode() == ForgeMode::cliAgent ? QStringLiteral("CLI") : QStringLiteral("API"));
}

// The accepted deliverables, or why there is none.
std::expected<QList<ForgeLivrable>, QString> livrables(const QList<ForgeVerifie> &verdicts)
{
    QList<ForgeLivrable> l;
    for (const ForgeVerifie &v : verdicts)
        if (v.verdict.accepte())
            l.append({v.artefact.nom, true, v.verdict.phrase, v.url});
    if (!l.isEmpty())
        return l;
    return std::unexpected(verdicts.isEmpty() ? L(QStringLiteral("aucun livrable vérifié")) : verdicts.first().verdict.phrase);
}

} // namespace

QCoro::Task<void> Agents::executerForge(AppState &app, QString mission, ForgeChantier chantier)
{
    QPointer<AppState> garde(&app);
    auto journal = [garde](const QString &ligne) {
        if (garde)
            garde->forge().appendForgeJournal(ligne);
    };
    // A run whose memory nothing holds as a whole: on the card and in the history, before it runs.
    auto nonBorne = [garde, journal](const QString &phrase) {
        journal(QStringLiteral("⚠ ") + phrase);
        if (garde)
            garde->addHistory(QStringLiteral("⚠"), phrase);
    };
    app.setStatus(AgentKind::Codeur, AgentStatus::Working);
    journal(L(QStringLiteral("Forge démarrée.")));
    // Each call is made before it is awaited: no temporary of its arguments lives across a suspension.
    auto precheck = app.brain().precheckForge();
    const auto [cerveaux, trace] = co_await precheck;
    if (!garde)
        co_return;
    if (trace) {
        journal(*trace);
        app.log(AgentKind::Chef, QStringLiteral("•"), *trace);
    }
    if (cerveaux.isEmpty()) {
        app.forge().changerEtat(ForgeEtats::Echec{L(QStringLiteral("Aucun cerveau ne sait forger."))});
        app.log(AgentKind::Codeur, QStringLiteral("✕"), QStringLiteral("Aucun cerveau ne sait forger (forgeMode)"));
        app.setStatus(AgentKind::Codeur, AgentStatus::Error);
        app.say(L(QStringLiteral("Aucun cerveau n'est capable de forger.")));
        co_return;
    }

    QString derniereRaison;
    for (const BrainPtr &cerveau : cerveaux) {
        journal(ligneCerveau(*cerveau));
        QList<ForgeVerifie> verdicts;
        if (cerveau->forgeMode() == ForgeMode::cliAgent) {
            const auto avant = etatSortants(chantier);
            ForgeCliAgent::Cadre cadre = ForgeCliAgent::Cadre::courant(app.dossierEtat());
            cadre.avertir = nonBorne;
            auto run =
                ForgeCliAgent::executerDetaille(cerveau, mission, chantier, delaiAgent, std::move(cadre));
            const ForgeCliAgent::Sortie sortie = co_await run;
            if (!garde)
                co_return;
            if (!sortie.ok) {
                const QDateTime maintenant = app.horloge().maintenant();
                if (const auto indice = RateLimitDetecteur::detecter(sortie.texte, maintenant)) {
                    app.brain().limiter().mettreEnPause(cerveau->id(), *indice, maintenant);
                    journal(Lf(QStringLiteral("%@ : fenêtre épuisée, mise en pause."), cerveau->displayName()));
                }
                derniereRaison = Lf(QStringLiteral("%@ n'a rien produit"), cerveau->id());
                journal(QStringLiteral("✕ ") + derniereRaison);
                continue;
            }
            auto lecture = ForgeBoucle::verifierSortantsEnFond(chantier);
            const QList<ForgeVerifie> tous = co_await lecture;
            verdicts = faitsPendant(tous, avant, chantier);
        } else {
            std::unique_ptr<ForgeProposeur> proposeur = cerveau->forgeProposeur(mission);
            if (!proposeur) {
                derniereRaison = Lf(QStringLiteral("%@ sans proposeur d'API"), cerveau->id());
                continue;
            }
            ForgeOutils outils{.chantier = chantier};
            // The toolbox reports on this thread, so its lines keep their place among the run's.
            outils.onEvent = journal;
            outils.avertir = nonBorne;
            QList<ForgeResultatOutil> resultats;
            std::optional<ErreurCerveau> echec;
            std::optional<ForgeTours::Fin> fin;
            for (int tour = 0; !fin && !echec; ++tour) {
                auto demande = proposeur->prochainTour({mission, resultats, tour});
                const ResultatTour r = co_await demande;
                if (!garde)
                    co_return;
                if (!r) {
                    echec = r.error();
                    break;
                }
                if (const auto *f = std::get_if<ForgeTours::Fin>(&*r)) {
                    fin = *f;
                    break;
                }
                for (const ForgeAppelOutil &appel : std::get<ForgeTours::Appels>(*r).appels) {
                    auto execution = outils.executer(appel);
                    resultats.append(co_await execution);
                    if (!garde)
                        co_return;
                }
                if (tour == toursParCerveau - 1)
                    echec = ErreurTiers{QStringLiteral("forge"), ForgeErreur::boucleEpuisee(toursParCerveau).description()};
            }
            if (echec) {
                if (app.brain().limiter().signaler(cerveau->id(), *echec, app.horloge().maintenant()))
                    journal(Lf(QStringLiteral("%@ : fenêtre épuisée, mise en pause."), cerveau->displayName()));
                derniereRaison = cerveau->id() + QStringLiteral(" : ") + description(*echec);
                journal(QStringLiteral("✕ ") + derniereRaison);
                continue;
            }
            auto lecture = ForgeBoucle::verifierEnFond(fin->artefacts, chantier);
            verdicts = co_await lecture;
        }
        if (!garde)
            co_return;
        const auto livres = livrables(verdicts);
        if (!livres) {
            derniereRaison = livres.error();
            journal(Lf(QStringLiteral("✕ Livraison refusée : %@"), derniereRaison));
            continue;
        }
        for (const ForgeLivrable &l : *livres) {
            ForgeRemise::sansExecution(l.chemin);
            app.log(AgentKind::Codeur, QStringLiteral("✓"), l.verdict);
        }
        app.forge().changerEtat(ForgeEtats::Livraison{*livres});
        app.setStatus(AgentKind::Codeur, AgentStatus::Done);
        const qint64 n = livres->size();
        app.say(n == 1 ? Lf(QStringLiteral("Forge terminée : %lld livrable vérifié."), n)
                       : Lf(QStringLiteral("Forge terminée : %lld livrables vérifiés."), n));
        co_return;
    }

    app.forge().changerEtat(ForgeEtats::Echec{derniereRaison});
    app.log(AgentKind::Codeur, QStringLiteral("✕"), QStringLiteral("Forge échouée : ") + derniereRaison);
    app.setStatus(AgentKind::Codeur, AgentStatus::Error);
    const QDateTime maintenant = app.horloge().maintenant();
    const auto reprise = QuotaDecision::prochaineReprise(app.brain().limiter().snapshot(maintenant), maintenant);
    if (reprise && app.forge().armerRepriseForge(mission, chantier, *reprise)) {
        app.say(L(QStringLiteral("Fenêtre épuisée — je reprendrai tout seul à la réouverture.")));
        co_return;
    }
    app.say(L(QStringLiteral("Forge n'a pas abouti.")));
}
