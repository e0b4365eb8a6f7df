#include "intents/PlanPropose.h"

#include "intents/Intents.h"
#include "intents/RapportsParles.h"
#include "memory/MemoireCrew.h"
#include "missions/FileApprobations.h"
#include "missions/MissionActions.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "shell/BadgeDock.h"
#include "shell/PulseStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "voice/VoiceEngine.h"

#include <QPointer>
#include <QTimer>

namespace {
constexpr int delaiRelance = 120; // seconds
}

std::optional<Mission> missionEnAttenteValidation(const AppState &app)
{
    for (const Mission &m : app.missionStore().missions())
        if (m.attenteValidation)
            return m;
    return std::nullopt;
}

void proposerPlan(AppState &app, Mission mission)
{
    if (const std::optional<Mission> ancienne = missionEnAttenteValidation(app);
        ancienne && ancienne->id != mission.id) {
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Plan remplacé : %@"), ancienne->titre));
        fermerMission(app, ancienne->id);
    }
    mission.attenteValidation = true;
    mission.statut = EtatMission::Planifiee;
    app.missionStore().ajouter(mission);
    app.choreograph(QStringLiteral("mission-posee"), true, false);
    app.scheduleSave();
    const QString resume = ContratPlan::resumeVocal(mission, 3);
    app.addHistory(QStringLiteral("✻"), Lf(QStringLiteral("Plan proposé — %@"), resume));
    app.say(resume);
    planifierRelancePlan(app, mission.id);
}

void validerPlanPropose(AppState &app, const QString &id)
{
    const std::optional<Mission> m = app.missionStore().mission(id);
    if (!m || !m->attenteValidation)
        return;
    app.missionStore().maj(id, [](Mission &x) {
        x.attenteValidation = false;
        x.dodApprouve = true;
    });
    app.addHistory(QStringLiteral("✓"),
                   Lf(QStringLiteral("Plan validé — le crew part seul sur « %@ »."), m->titre));
    if (!m->definitionOfDone.isEmpty())
        app.say(Lf(
            QStringLiteral("C'est parti. %lld étapes, %lld critères de fin, je vous préviens si ça coince."),
            qint64(m->taches.size()), qint64(m->definitionOfDone.size())));
    else
        app.say(Lf(QStringLiteral("C'est parti. %lld étapes, je vous préviens si ça coince."),
                   qint64(m->taches.size())));
    QPointer<AppState> etat(&app);
    QTimer::singleShot(0, &app, [etat, id] {
        if (etat)
            etat->missionRunner().lancer(id);
    });
}

void rejeterPlanPropose(AppState &app, const QString &id)
{
    const std::optional<Mission> m = app.missionStore().mission(id);
    if (!m || !m->attenteValidation)
        return;
    app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Plan abandonné : %@"), m->titre));
    app.say(L(QStringLiteral("Plan abandonné.")));
    fermerMission(app, id);
}

void amenderPlan(AppState &app, const QString &id, const AmendementPlan &amendement)
{
    const std::optional<Mission> m = app.missionStore().mission(id);
    if (!m)
        return;
    const ContratPlan::Amende r = ContratPlan::appliquer(amendement, m->taches);
    app.missionStore().maj(id, [&](Mission &x) { x.taches = r.taches; });
    app.addHistory(QStringLiteral("•"), r.note);
    const std::optional<Mission> apres = app.missionStore().mission(id);
    if (!apres)
        return;
    app.choreograph(QStringLiteral("mission-maj"), true, false);
    rafraichirBadgeDock(app);
    app.scheduleSave();
    app.say(r.note + u' ' + ContratPlan::resumeVocal(*apres, 3));
}

void planifierRelancePlan(AppState &app, const QString &id)
{
    const QDateTime depuis = app.horloge().maintenant();
    QPointer<AppState> etat(&app);
    // The reminder is kept by the state's clock until it falls; one per mission.
    auto garde = std::make_shared<std::unique_ptr<Echeance>>();
    *garde = app.horloge().apres(std::chrono::seconds(delaiRelance), [etat, id, depuis, garde] {
        const auto fin = std::move(*garde);
        if (!etat)
            return;
        const std::optional<Mission> m = etat->missionStore().mission(id);
        if (!m || !m->attenteValidation || m->relanceFaite)
            return;
        if (depuis.secsTo(etat->horloge().maintenant()) < delaiRelance)
            return;
        etat->missionStore().maj(id, [](Mission &x) { x.relanceFaite = true; });
        if (peutAnnoncer(*etat))
            etat->say(Lf(QStringLiteral("Le plan « %@ » attend toujours votre feu vert."), m->titre));
    });
}

bool peutAnnoncer(const AppState &app)
{
    const auto *voix = dynamic_cast<const VoiceEngine *>(&app.parole());
    if (!voix)
        return false;
    return voix->handsFreeEnabled() && voix->ttsEnabled() && !app.veilleuse() && !voix->isRecording() &&
           !app.voiceStore().speaking();
}

namespace {

// Speaks the offer and opens it on `sujet`; `proposee` stays true until its subject re-arms it.
void ouvrirOffre(AppState &app, bool &proposee, const QString &sujet, const std::optional<QString> &offre)
{
    if (!offre)
        return;
    proposee = true;
    app.revueSujet = sujet;
    app.revueProposeeA = app.horloge().maintenant();
    app.say(*offre);
}

} // namespace

void proposerRevueApprobations(AppState &app)
{
    if (app.revueApprobationsProposee || !peutAnnoncer(app))
        return;
    ouvrirOffre(app, app.revueApprobationsProposee, QStringLiteral("approbations"),
                AnnonceADE::revueApprobations(app.approbations().attentes()));
}

void proposerRevueLecons(AppState &app)
{
    if (app.revueLeconsProposee || !peutAnnoncer(app))
        return;
    // The memory card shows the lessons the offer counts.
    app.memoireCrew().relireLecons();
    ouvrirOffre(app, app.revueLeconsProposee, QStringLiteral("lecons"),
                AnnonceADE::revueLecons(int(app.memoireCrew().leconsAffichees().size())));
}

namespace {

// `pli()` gives the request folded, asked for only once an offer waits.
template <typename Pli>
bool reponseRevue(AppState &app, Pli pli)
{
    const auto fermer = [&app] {
        app.revueSujet.reset();
        app.revueProposeeA.reset();
    };
    if (!app.revueSujet) {
        fermer();
        return false;
    }
    if (!app.revueProposeeA || app.revueProposeeA->msecsTo(app.horloge().maintenant()) > 45000) {
        fermer();
        return false;
    }
    static const QStringList non{"non",     "no",    "laisse", "laisse tomber", "plus tard", "pas maintenant",
                                 "not now", "later", "skip"};
    static const QStringList oui{"oui", "lis",      "lis les", "lis moi", "vas y",     "vasy",     "va y",
                                 "ok",  "d accord", "yes",     "read",    "read them", "go ahead", "sure"};
    const QString plie = pli();
    if (non.contains(plie)) {
        fermer();
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("Lecture passée.")));
        return true;
    }
    if (!oui.contains(plie))
        return false;
    const QString sujet = *app.revueSujet;
    fermer();
    QString lecture;
    if (sujet == u"lecons") {
        app.memoireCrew().relireLecons();
        QStringList titres;
        for (const Lecon &l : app.memoireCrew().leconsAffichees())
            titres << l.titre;
        lecture = AnnonceADE::lectureLecons(titres, 3);
    } else {
        lecture = AnnonceADE::lectureApprobations(app.approbations().attentes(), 5);
    }
    app.addHistory(QStringLiteral("•"), lecture);
    app.say(lecture);
    return true;
}

} // namespace

bool consommerReponseRevue(AppState &app, const QString &texte)
{
    return reponseRevue(app, [&] { return Intents::plier(texte); });
}

bool consommerReponseRevuePliee(AppState &app, const QString &phrase)
{
    return reponseRevue(app, [&] { return phrase; });
}

bool estMotValidationPlan(const QString &plie)
{
    static const QStringList mots{"pars",      "part",     "vas y",  "vasy",           "on y va", "go",
                                  "c est bon", "cest bon", "valide", "valide le plan", "lance",   "lance le",
                                  "d accord",  "ok",       "oui",    "parfait",        "banco",   "envoie",
                                  "let s go",  "lets go",  "ship it"};
    return mots.contains(plie);
}

bool estMotAnnulationPlan(const QString &plie)
{
    static const QStringList mots{"annule",    "annule le plan", "laisse tomber", "abandonne",
                                  "non",       "oublie",         "stop",          "cancel",
                                  "forget it", "never mind",     "drop it"};
    return mots.contains(plie);
}
