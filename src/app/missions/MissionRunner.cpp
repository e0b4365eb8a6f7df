#include "missions/MissionRunner.h"

#include "brains/BrainRouter.h"
#include "brains/BrainSante.h"
#include "brains/QuotaDecision.h"
#include "brains/RateLimiter.h"
#include "forge/ForgeChantier.h"
#include "intents/CrewName.h"
#include "kit/texte/Graphemes.h"
#include "memory/Distillateur.h"
#include "missions/ExecuteurMixte.h"
#include "missions/MachineTache.h"
#include "missions/MissionGraphe.h"
#include "missions/MissionReprise.h"
#include "missions/MissionStore.h"
#include "missions/MissionsGit.h"
#include "missions/OrchestrateurBoucle.h"
#include "missions/RafraichirMission.h"
#include "orchestrator/Orchestrator.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>

#include <algorithm>

QCoro::Task<void> Eveil::attendre(std::shared_ptr<Eveil> eveil)
{
    if (eveil->fait())
        co_return;
    co_await qCoro(eveil.get(), &Eveil::eveille);
}

MissionRunner::MissionRunner(AppState &app, std::unique_ptr<ExecuteurTache> executeur)
    : app(app), m_executeur(executeur ? std::move(executeur) : std::make_unique<ExecuteurMixte>(app))
{
    QPointer<AppState> etat(&app);
    surCloture = [etat](MatiereTache matiere) -> QCoro::Task<void> {
        if (!etat)
            co_return;
        Distillateur distillateur(*etat);
        co_await distillateur.distiller(std::move(matiere));
    };
}

MissionRunner::~MissionRunner() = default;

void MissionRunner::rafraichir()
{
    app.choreograph(QStringLiteral("mission-maj"), true, false);
    rafraichirBadgeDock(app);
    app.scheduleSave();
}

QCoro::Task<void> MissionRunner::lancer(QString missionId)
{
    if (m_enVol.contains(missionId))
        co_return;
    m_enVol.insert(missionId);
    QPointer<MissionRunner> moi(this);
    MissionStore &store = app.missionStore();
    for (int passe = 0; passe < passesMax; ++passe) {
        const std::optional<Mission> m = store.mission(missionId);
        if (!m || m->statut == EtatMission::Annulee) {
            m_enVol.remove(missionId);
            co_return;
        }
        const QList<TacheCrew> pretes = MissionGraphe::pretes(m->taches);
        if (pretes.isEmpty())
            break;
        const int taille = std::clamp(m->plafondParallele, Mission::plafondMin, Mission::plafondMax);
        for (qsizetype debut = 0; debut < pretes.size(); debut += taille) {
            QList<std::shared_ptr<Eveil>> poignees;
            for (qsizetype i = debut; i < std::min<qsizetype>(debut + taille, pretes.size()); ++i) {
                const QString tacheId = pretes.at(i).id;
                const std::optional<TacheCrew> t = store.tache(tacheId);
                if (!t)
                    continue;
                auto eveil = std::make_shared<Eveil>();
                // Wakes the batch also when the queue drops the work unrun (the role was stopped).
                std::shared_ptr<void> garde(nullptr, [eveil](void *) { eveil->eveiller(); });
                poignees << eveil;
                app.orchestrator().enqueue(t->agent, QStringLiteral("→ ") + crewName(t->agent),
                                           [moi, garde, tacheId, missionId]() -> QCoro::Task<void> {
                                               if (moi)
                                                   co_await moi->jouer(tacheId, missionId);
                                           });
            }
            for (const auto &p : poignees)
                co_await Eveil::attendre(p);
            if (!moi)
                co_return;
        }
    }
    const bool pris = co_await app.orchestrateurBoucle().passeSiNecessaire(missionId);
    if (!moi)
        co_return;
    if (pris) {
        m_enVol.remove(missionId);
        co_return;
    }
    if (const std::optional<Mission> m = store.mission(missionId)) {
        const qsizetype bloquees = MissionGraphe::bloquees(m->taches).size();
        if (bloquees > 0)
            app.log(
                AgentKind::Chef, QStringLiteral("✕"),
                Lf(QStringLiteral("%lld tâche(s) restent bloquées par une annulation."), qint64(bloquees)));
        rafraichirMission(app, missionId, true);
    }
    m_enVol.remove(missionId);
}

QCoro::Task<void> MissionRunner::jouer(QString tacheId, QString missionId)
{
    MissionStore &store = app.missionStore();
    const std::optional<TacheCrew> lue = store.tache(tacheId);
    if (!lue)
        co_return;
    const std::optional<Mission> copie = store.mission(missionId);
    if (!copie)
        co_return;
    // One play of a task at a time: a task suspended and made ready again while its first play
    // still runs would otherwise run twice in one work site.
    if (lue->etat != EtatTache::EnAttente || m_enJeu.contains(tacheId))
        co_return;
    const AgentKind role = lue->agent;
    const QString titre = lue->titre;
    QPointer<MissionRunner> moi(this);
    QPointer<AppState> etat(&app);
    m_enJeu.insert(tacheId);
    std::shared_ptr<void> sortie(nullptr, [moi, tacheId](void *) {
        if (moi)
            moi->m_enJeu.remove(tacheId);
    });

    store.transition(missionId, tacheId, EtatTache::Revendiquee);
    store.setTacheCourante(role, tacheId);
    rafraichir();

    if (!app.headless) {
        const auto [cerveaux, trace] = co_await app.brain().precheckForge();
        if (!moi || !etat)
            co_return;
        if (trace)
            app.log(AgentKind::Chef, QStringLiteral("•"), *trace);
        const QDateTime maintenant = app.horloge().maintenant();
        const QMap<QString, BackendEtat> instantane = app.brain().limiter().snapshot(maintenant);
        const bool libre = std::any_of(cerveaux.begin(), cerveaux.end(), [&](const BrainPtr &b) {
            const auto it = instantane.find(b->id());
            if (it == instantane.end())
                return true;
            const auto *pause = std::get_if<Backend::EnPause>(&*it);
            return !pause || pause->indice.reprise <= maintenant;
        });
        if (!libre) {
            if (const std::optional<QDateTime> reprise =
                    QuotaDecision::prochaineReprise(instantane, maintenant)) {
                store.transition(missionId, tacheId, EtatTache::RateLimited,
                                 L(QStringLiteral("fenêtre d'abonnement épuisée")));
                rafraichir();
                armerReprise(tacheId, missionId, *reprise);
                co_return;
            }
        }
    }

    store.transition(missionId, tacheId, EtatTache::Active);
    app.log(role, QStringLiteral("⟳"), Lf(QStringLiteral("Tâche : %@"), Graphemes::debut(titre, 100)));
    rafraichir();
    const std::optional<TacheCrew> aJouer = store.tache(tacheId);
    if (!aJouer)
        co_return;
    const QDateTime debut = app.horloge().maintenant();
    const ResultatTache resultat = co_await m_executeur->executer(*aJouer, *copie);
    if (!moi || !etat)
        co_return;
    store.setTacheCourante(role, std::nullopt);

    if (const auto *fin = std::get_if<Resultats::Terminee>(&resultat)) {
        store.transition(missionId, tacheId, EtatTache::EnRevue);
        const bool faite = store.transition(missionId, tacheId, EtatTache::Terminee, fin->resultat);
        // Only a task that really reached its end is logged as done and distilled: one cancelled
        // while it ran is not done work.
        if (faite) {
            app.log(role, QStringLiteral("✓"),
                    Lf(QStringLiteral("Tâche terminée : %@"), Graphemes::debut(titre, 80)));
            if (surCloture) {
                const TacheCrew t = store.tache(tacheId).value_or(*aJouer);
                const Mission m = store.mission(missionId).value_or(*copie);
                const double duree = double(debut.msecsTo(app.horloge().maintenant())) / 1000.0;
                co_await surCloture(Distillateur::matiere(t, m, fin->resultat.value_or(QString()), duree,
                                                          app.horloge().maintenant()));
                if (!moi || !etat)
                    co_return;
            }
        }
    } else if (const auto *q = std::get_if<Resultats::BesoinHumain>(&resultat)) {
        store.transition(missionId, tacheId, EtatTache::BesoinHumain, q->question);
        app.log(role, QStringLiteral("•"), Lf(QStringLiteral("En attente de vous : %@"), q->question));
    } else if (const auto *r = std::get_if<Resultats::RateLimited>(&resultat)) {
        store.transition(missionId, tacheId, EtatTache::RateLimited, r->raison);
        if (r->reprise)
            armerReprise(tacheId, missionId, *r->reprise);
    } else if (const auto *e = std::get_if<Resultats::Echec>(&resultat)) {
        store.transition(missionId, tacheId, EtatTache::EnRevue, e->raison);
        app.log(role, QStringLiteral("✕"), e->raison);
        // The failure is the user's to see, in the tool's own words.
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Tâche en échec : %@ — %@"),
                                               Graphemes::debut(titre, 80), e->raison));
    }
    rafraichir();
}

void MissionRunner::armerReprise(const QString &tacheId, const QString &missionId, const QDateTime &a)
{
    if (app.headless)
        return;
    const QDateTime maintenant = app.horloge().maintenant();
    const qint64 delai = std::max<qint64>(1000, maintenant.msecsTo(a));
    app.log(AgentKind::Chef, QStringLiteral("•"),
            Lf(QStringLiteral("Reprise automatique vers %@."), BrainSanteCalcul::heureCourte(a)));
    QPointer<MissionRunner> moi(this);
    m_reveils.push_back(app.horloge().apres(std::chrono::milliseconds(delai), [moi, tacheId, missionId] {
        if (!moi)
            return;
        MissionStore &store = moi->app.missionStore();
        const std::optional<TacheCrew> t = store.tache(tacheId);
        if (!t || t->etat != EtatTache::RateLimited)
            return;
        store.transition(missionId, tacheId, EtatTache::EnAttente, QuotaDecision::promptReprise());
        store.maj(missionId, [&](Mission &m) {
            for (TacheCrew &x : m.taches)
                if (x.id == tacheId) {
                    x.reprenable = true;
                    break;
                }
        });
        moi->lancer(missionId);
    }));
}

bool MissionRunner::suspendre(const QString &tacheId, const QString &missionId, const QStringList &journal)
{
    MissionStore &store = app.missionStore();
    const std::optional<TacheCrew> t = store.tache(tacheId);
    if (!t || !MachineTache::autorisee(t->etat, EtatTache::EnAttente))
        return false;
    const QStringList lignes = journal.isEmpty() ? journalDuChantier(*t) : journal;
    const QString extrait = lignes.mid(std::max<qsizetype>(0, lignes.size() - 20)).join(u'\n');
    bool accepte = false;
    store.maj(missionId, [&](Mission &m) {
        for (TacheCrew &x : m.taches) {
            if (x.id != tacheId)
                continue;
            accepte = x.appliquer(EtatTache::EnAttente, L(QStringLiteral("suspendue — reprenable")));
            if (accepte) {
                x.reprenable = true;
                if (!extrait.isEmpty())
                    x.journalExtrait = extrait;
            }
            break;
        }
    });
    if (!accepte)
        return false;
    // The run itself stops too: left going, it could no longer be stopped and the task would
    // run twice in one work site once played again.
    m_executeur->interrompre(tacheId);
    if (t->chantierChemin) {
        const QString racine = *t->chantierChemin;
        MissionsGit::commitSuspension(racine, MissionReprise::messageCommit(*t));
        ForgeJournal::append({ForgeJournalEntry::horodatage(app.horloge().maintenant()),
                              QStringLiteral("suspension"), t->titre},
                             QDir(racine).filePath(QStringLiteral("journal.jsonl")));
    }
    app.log(t->agent, QStringLiteral("•"),
            Lf(QStringLiteral("Tâche suspendue (reprenable) : %@"), Graphemes::debut(t->titre, 80)));
    rafraichir();
    return true;
}

QStringList MissionRunner::journalDuChantier(const TacheCrew &tache)
{
    if (!tache.chantierChemin)
        return {};
    QFile f(QDir(*tache.chantierChemin).filePath(QStringLiteral("journal.jsonl")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lignes;
    for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (!l.isEmpty())
            lignes << l;
    return lignes;
}

ExecuteurMixte *executeurMixte(AppState &app)
{
    return dynamic_cast<ExecuteurMixte *>(&app.missionRunner().executeur());
}
