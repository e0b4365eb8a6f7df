#include "missions/ExecuteurMixte.h"

#include "brains/BrainRouter.h"
#include "brains/BrainSante.h"
#include "brains/RateLimiter.h"
#include "forge/ForgeChantier.h"
#include "headless/ExecuteurHeadless.h"
#include "kit/agents/AgentCLI.h"
#include "kit/texte/Graphemes.h"
#include "memory/MemoireCrew.h"
#include "missions/ApprobationsEtat.h"
#include "missions/CrewExecuteur.h"
#include "missions/HeadlessTexte.h"
#include "missions/MissionStore.h"
#include "missions/RepriseFenetree.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QDir>
#include <QUuid>

namespace {

void majTache(AppState &app, const QString &missionId, const QString &tacheId,
              const std::function<void(TacheCrew &)> &f)
{
    app.missionStore().maj(missionId, [&](Mission &m) {
        for (TacheCrew &t : m.taches)
            if (t.id == tacheId) {
                f(t);
                break;
            }
    });
}

void rafraichir(AppState &app)
{
    app.choreograph(QStringLiteral("mission-maj"), true, false);
    rafraichirBadgeDock(app);
    app.scheduleSave();
}

// The final text on one line, cut at 220 characters.
QString resume(const QString &texte, EtatHeadless etat)
{
    QString r = texte;
    r.replace(u'\n', u' ');
    qsizetype debut = 0, fin = r.size();
    while (debut < fin && (r.at(debut) == u' ' || r.at(debut) == u'\t'))
        ++debut;
    while (fin > debut && (r.at(fin - 1) == u' ' || r.at(fin - 1) == u'\t'))
        --fin;
    r = r.mid(debut, fin - debut);
    if (r.isEmpty())
        return EtatsHeadless::libelle(etat);
    if (Graphemes::compter(r) > 220)
        return Graphemes::debut(r, 219) + QStringLiteral("…");
    return r;
}

} // namespace

ExecuteurMixte::ExecuteurMixte(AppState &app, std::unique_ptr<ExecuteurTache> forge)
    : app(app), m_forge(forge ? std::move(forge) : std::make_unique<CrewExecuteur>(app))
{
    fabrique = [&app] { return new ExecuteurHeadless(app.horloge()); };
    claudeDispo = [] { return AgentCLI::claude().binaire().has_value(); };
}

ExecuteurMixte::~ExecuteurMixte()
{
    for (const auto &r : std::as_const(m_enVol))
        if (r)
            r->interrompre();
}

QCoro::Task<ResultatTache> ExecuteurMixte::executer(TacheCrew tache, Mission mission)
{
    const bool dispo = claudeDispo ? claudeDispo() : false;
    if (ChoixExecuteur::pour(tache, dispo) == ExecuteurCible::ClaudeHeadless)
        co_return co_await headless(std::move(tache), std::move(mission));
    co_return co_await m_forge->executer(std::move(tache), std::move(mission));
}

void ExecuteurMixte::interrompre(const QString &tacheId)
{
    if (const QPointer<ExecuteurHeadless> r = m_enVol.value(tacheId))
        r->interrompre();
    m_forge->interrompre(tacheId);
}

ResultatTache ExecuteurMixte::issue(const SuiviHeadless &suivi, const QString &stderr_)
{
    switch (suivi.etat) {
    case EtatHeadless::interrompue:
        return Resultats::BesoinHumain{L(QStringLiteral("session ouverte en fenêtre — reprenable"))};
    case EtatHeadless::finieSucces:
        return Resultats::Terminee{resume(suivi.texte, suivi.etat)};
    default:
        break;
    }
    if (!stderr_.isEmpty())
        return Resultats::Echec{Graphemes::debut(stderr_, 200)};
    const QString r = resume(suivi.texte, suivi.etat);
    return Resultats::Echec{r.isEmpty() ? L(QStringLiteral("le harnais s'est arrêté sans rendre")) : r};
}

QString ExecuteurMixte::texteOutil(const QString &nom, const QString &resumeBrut)
{
    QString r = resumeBrut.trimmed();
    if (r.isEmpty())
        return nom;
    r.replace(u'\n', u' ');
    const QString texte = nom + u' ' + r;
    if (Graphemes::compter(texte) > 60)
        return Graphemes::debut(texte, 59) + QStringLiteral("…");
    return texte;
}

QCoro::Task<ResultatTache> ExecuteurMixte::headless(TacheCrew tache, Mission mission)
{
    QPointer<ExecuteurMixte> moi(this);
    MissionStore &store = app.missionStore();

    // A session that lives on in its hand-over window is not resumed here: two claude
    // processes would write one conversation.
    if (tache.sessionHeadless && !tache.sessionHeadless->isEmpty() &&
        RepriseFenetree::fenetreVivante(app, *tache.sessionHeadless))
        co_return Resultats::BesoinHumain{L(QStringLiteral("session ouverte en fenêtre — reprenable"))};

    QString dossier;
    if (tache.chantierChemin) {
        dossier = *tache.chantierChemin;
    } else {
        std::optional<QString> chemin, id;
        if (const std::optional<Mission> m = store.mission(mission.id)) {
            for (const TacheCrew &t : m->taches)
                if (t.chantierChemin) {
                    chemin = t.chantierChemin;
                    break;
                }
            if (chemin)
                for (const TacheCrew &t : m->taches)
                    if (t.chantierChemin == chemin) {
                        id = t.chantierId;
                        break;
                    }
        }
        if (!chemin) {
            const auto chantier = ForgeChantier::creer(app.dossierEtat(), QUuid::createUuid(), mission.titre);
            if (!chantier)
                co_return Resultats::Echec{L(QStringLiteral("chantier impossible à créer"))};
            chemin = chantier->racine;
            id = ForgeChantier::texteId(chantier->id);
        }
        majTache(app, mission.id, tache.id, [&](TacheCrew &t) {
            t.chantierId = id;
            t.chantierChemin = chemin;
        });
        dossier = *chemin;
    }

    QString consigne;
    if (tache.sessionHeadless) {
        consigne = ConsigneHeadless::reprise(tache.raison.value_or(QString()));
    } else {
        QStringList parties;
        const QString fentes =
            (co_await app.memoireCrew().slotsPrompt(tache.titre, tache.agent, mission.titre)).trimmed();
        if (!moi)
            co_return Resultats::Echec{L(QStringLiteral("le harnais s'est arrêté sans rendre"))};
        if (!fentes.isEmpty())
            parties << fentes;
        parties << ConsigneHeadless::corps(tache, mission) << ConsigneHeadless::contrat(dossier);
        consigne = parties.join(QStringLiteral("\n\n"));
    }

    ExecuteurHeadless *runner = fabrique();
    runner->setParent(this);
    m_enVol.insert(tache.id, runner);
    const QString tacheId = tache.id, missionId = mission.id;
    runner->surEvenement = [moi, tacheId, missionId](const EvenementHeadless &e, EtatHeadless) {
        if (moi)
            moi->ingerer(e, tacheId, missionId);
    };
    runner->surEtat = [moi, tacheId, missionId](EtatHeadless e) {
        if (moi)
            moi->etat(e, tacheId, missionId);
    };
    runner->arbitre = [moi, tacheId, missionId](const DemandePermission &d,
                                                std::function<void(bool)> reponse) {
        if (!moi) {
            reponse(false);
            return;
        }
        [](QPointer<ExecuteurMixte> m, DemandePermission d, QString t, QString mi,
           std::function<void(bool)> r) -> QCoro::Task<void> {
            // The coroutine's arguments live in its frame, unlike a capturing lambda's.
            const bool oui = co_await m->feuVert(d, t, mi);
            r(oui);
        }(moi, d, tacheId, missionId, reponse);
    };
    // Nobody answered in time, or the turn ended: the held green light leaves the queue with
    // no lesson, and a late approval can no longer set the task going again.
    runner->arbitrageAbandonne = [moi, tacheId](const DemandePermission &) {
        if (!moi)
            return;
        if (const std::shared_ptr<FeuVertTenu> f = moi->m_feuxVerts.take(tacheId)) {
            f->expire = true;
            expirerApprobation(moi->app, f->actionId);
        }
    };

    ExecuteurHeadless::Reglages reglages;
    reglages.chantier = dossier;
    reglages.regime = RegimesFeuVert::courant();
    reglages.timeoutInactivite = 180;
    reglages.attenteMax = 3600;
    reglages.dossierBoites = QDir(app.dossierEtat()).filePath(QStringLiteral("headless"));
    std::optional<QString> reprise;
    if (tache.sessionHeadless) {
        app.log(tache.agent, QStringLiteral("•"),
                Lf(QStringLiteral("Reprise de session : %@"), Graphemes::debut(*tache.sessionHeadless, 8)));
        if (!tache.sessionHeadless->isEmpty())
            reprise = tache.sessionHeadless;
    }
    majTache(app, missionId, tacheId, [](TacheCrew &t) { t.gestesRefuses = 0; });
    auto fin = std::make_shared<Eveil>();
    connect(runner, &ExecuteurHeadless::termine, fin.get(), &Eveil::eveiller);
    runner->tourner(consigne, reprise, reglages);
    co_await Eveil::attendre(fin);
    if (!moi)
        co_return Resultats::Echec{L(QStringLiteral("le harnais s'est arrêté sans rendre"))};

    const ExecuteurHeadless::Bilan bilan = runner->bilan();
    const QStringList journal = MissionHeadlessTexte::journalDuFlux(bilan.suivi, 40);
    majTache(app, missionId, tacheId, [&](TacheCrew &t) {
        if (bilan.suivi.sessionId)
            t.sessionHeadless = bilan.suivi.sessionId;
        t.coutUSD = bilan.suivi.coutUSD;
        t.gestesRefuses = std::max(t.gestesRefuses, bilan.suivi.refus);
        t.outilCourant.reset();
        t.journalExtrait = journal.mid(std::max<qsizetype>(0, journal.size() - 20)).join(u'\n');
    });
    app.scheduleSave();
    m_enVol.remove(tacheId);
    runner->deleteLater();
    co_return issue(bilan.suivi, bilan.stderr_);
}

void ExecuteurMixte::ingerer(const EvenementHeadless &evenement, const QString &tache, const QString &mission)
{
    app.battements += 1;
    if (const auto *d = std::get_if<Evenements::Demarrage>(&evenement)) {
        if (!d->sessionId.isEmpty())
            majTache(app, mission, tache, [&](TacheCrew &t) { t.sessionHeadless = d->sessionId; });
    } else if (const auto *o = std::get_if<Evenements::Outil>(&evenement)) {
        const QString texte = texteOutil(o->nom, o->resume);
        majTache(app, mission, tache, [&](TacheCrew &t) { t.outilCourant = texte; });
        app.choreograph(QStringLiteral("mission-headless-outil"), true, false);
    } else if (const auto *f = std::get_if<Evenements::Fin>(&evenement)) {
        majTache(app, mission, tache, [&](TacheCrew &t) {
            t.coutUSD = f->coutUSD;
            t.outilCourant.reset();
        });
        if (const std::optional<TacheCrew> t = app.missionStore().tache(tache)) {
            // A failed end says so, and so does an end reached with gestures refused on the way:
            // every end marked a success would hide them.
            const qint64 refus = std::max(f->refus, t->gestesRefuses);
            QString ligne = Lf(QStringLiteral("%@ — %@"), Graphemes::debut(t->titre, 60),
                               MissionHeadlessTexte::cout(f->coutUSD));
            if (refus > 0)
                ligne += QStringLiteral(" · ") +
                         Lf(QStringLiteral("%lld geste(s) refusé(s) par le feu vert"), refus);
            app.addHistory(!f->succes  ? QStringLiteral("✕")
                           : refus > 0 ? QStringLiteral("•")
                                       : QStringLiteral("✓"),
                           ligne);
        }
    } else if (const auto *q = std::get_if<Evenements::Quota>(&evenement)) {
        if (!QuotaHeadless::statutsEpuises().contains(q->statut.toLower()))
            return;
        const QDateTime maintenant = app.horloge().maintenant();
        QDateTime reprise = q->reprise.value_or(maintenant.addSecs(300));
        reprise = std::min(reprise, maintenant.addSecs(43200));
        reprise = std::max(reprise, maintenant.addSecs(1));
        app.brain().limiter().mettreEnPause(
            QStringLiteral("claude-cli"),
            {reprise, Lf(QStringLiteral("fenêtre Claude Code : %@"), q->statut)}, maintenant);
        app.log(AgentKind::Chef, QStringLiteral("•"),
                Lf(QStringLiteral("Fenêtre Claude Code épuisée — reprise vers %@."),
                   BrainSanteCalcul::heureCourte(reprise)));
    }
}

void ExecuteurMixte::etat(EtatHeadless etat, const QString &, const QString &)
{
    if (etat == EtatHeadless::travaille || etat == EtatHeadless::attendPermission)
        app.choreograph(QStringLiteral("mission-headless-etat"), true, false);
}

QCoro::Task<bool> ExecuteurMixte::feuVert(DemandePermission demande, QString tache, QString mission)
{
    const std::optional<TacheCrew> t = app.missionStore().tache(tache);
    const AgentKind role = t ? t->agent : AgentKind::Codeur;
    const QString titre = PolitiquePermission::titre(demande);
    app.missionStore().transition(mission, tache, EtatTache::BesoinHumain,
                                  Lf(QStringLiteral("%@ : %@"), titre, Graphemes::debut(demande.resume, 80)));
    rafraichir(app);
    ActionEnAttente action;
    action.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    action.agent = role;
    if (PolitiquePermission::ecriture().contains(demande.outil))
        action.categorie = ApprobationCategorie::McpEcriture;
    else if (demande.outil == u"WebFetch" || demande.outil == u"WebSearch")
        action.categorie = ApprobationCategorie::Navigateur;
    else
        action.categorie = ApprobationCategorie::Autre;
    action.titre = titre;
    action.cible = Graphemes::debut(demande.resume, 120);
    action.detail = demande.chemin;
    action.outil = demande.outil;
    action.bloqueLaTache = false;
    action.creeeA = app.horloge().maintenant();
    auto tenu = std::make_shared<FeuVertTenu>(FeuVertTenu{action.id});
    m_feuxVerts.insert(tache, tenu);

    auto eveil = std::make_shared<Eveil>();
    auto decision = std::make_shared<bool>(false);
    differerApprobation(app, action, [eveil, decision](bool oui) -> QCoro::Task<> {
        *decision = oui;
        eveil->eveiller();
        co_return;
    });
    QPointer<ExecuteurMixte> moi(this);
    co_await Eveil::attendre(eveil);
    if (!moi || tenu->expire)
        co_return false;
    if (m_feuxVerts.value(tache) == tenu)
        m_feuxVerts.remove(tache);
    if (!*decision)
        majTache(app, mission, tache, [](TacheCrew &t) { ++t.gestesRefuses; });
    app.missionStore().transition(mission, tache, EtatTache::Active,
                                  *decision ? L(QStringLiteral("approuvé — la session repart"))
                                            : L(QStringLiteral("refusé — la session propose autre chose")));
    rafraichir(app);
    co_return *decision;
}
