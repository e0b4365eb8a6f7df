#include "scenes/OperationsScenes.h"
#include "scenes/ScenesDistantes.h"

#include "canvas/Choregraphe.h"
#include "headless/RepriseExterieure.h"
#include "hosts/HotesStore.h"
#include "kit/ssh/HotesSSH.h"
#include "memory/MemoireCrew.h"
#include "scenes/DossiersScene.h"
#include "scenes/LayoutStore.h"
#include "scenes/PanneauDossier.h"
#include "scenes/RebranchementLocal.h"
#include "shell/AgentKind.h"
#include "shell/ChronoPerf.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/FocusTerminal.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SessionsLocales.h"
#include "terminals/SondeTmux.h"
#include "terminals/StoreSurvivants.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/CibleJournal.h"
#include "windows/FenetreMachine.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/StageFenetres.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace {

std::optional<qsizetype> indexDe(const QList<SceneWorkspace> &scenes, const QString &id)
{
    for (qsizetype i = 0; i < scenes.size(); ++i)
        if (scenes[i].id == id)
            return i;
    return std::nullopt;
}

QString nouvelId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

double msDepuis(std::uint64_t t0)
{
    return double(ChronoPerf::maintenant() - t0) / 1e6;
}

// Sessions in rank order, not copied (a switch captures on every call); equal ranks keep the
// store's order.
QList<const SessionTerminal *> parRang(const QList<SessionTerminal> &sessions)
{
    QList<const SessionTerminal *> ordre;
    ordre.reserve(sessions.size());
    for (const SessionTerminal &s : sessions)
        ordre.append(&s);
    std::stable_sort(ordre.begin(), ordre.end(),
                     [](const SessionTerminal *a, const SessionTerminal *b) { return a->rang < b->rang; });
    return ordre;
}

bool aQuelqueChoseARebrancher(const AppState &app, const QString &id)
{
    QHash<QString, QString> proprietaire; // session name → the first scene listing it
    for (const SceneWorkspace &s : app.geo().scenes())
        for (const QString &nom : s.tmuxLocaux) {
            const auto it = proprietaire.constFind(nom);
            if (it == proprietaire.constEnd())
                proprietaire.insert(nom, s.id);
            else if (*it != s.id)
                return true;
        }
    const auto i = indexDe(app.geo().scenes(), id);
    if (!i || app.geo().scenes()[*i].hote)
        return false;
    const QStringList &ouverts = app.hotes().tmuxOuverts;
    return !RebranchementLocal::aRebrancher(app.geo().scenes()[*i].tmuxLocaux,
                                            QSet<QString>(ouverts.begin(), ouverts.end()))
                .isEmpty();
}

void rebrancherApresSonde(AppState &app, const QString &id, const QString &tmux,
                          const QMap<QString, QString> &dossiers, const std::optional<QStringList> &vivants,
                          quint64 gesteDemande)
{
    // The user moved to another scene while tmux answered: nothing of this one reopens.
    if (app.geo().sceneActive() != id)
        return;
    RegistreTmuxLocal &registre = app.posteTerminaux().registreTmux();
    if (vivants)
        registre.semer(*vivants);
    OperationsScenes::rebrancherSceneLocale(app, id, dossiers, registre.nomsPris(tmux), true, gesteDemande);
}

} // namespace

namespace OperationsScenes {

namespace {

// A child of the state, so what it holds goes with it.
struct Porteur : QObject {
    using QObject::QObject;
    CrochetsScenes crochets;
    // The scenes whose local re-attachment has run in this process.
    QSet<QString> rebranchees;
};

Porteur &porteur(const AppState &app)
{
    static const QString nom = QStringLiteral("wx.crochetsScenes");
    auto *p = static_cast<Porteur *>(app.findChild<QObject *>(nom, Qt::FindDirectChildrenOnly));
    if (!p) {
        p = new Porteur(const_cast<AppState *>(&app));
        p->setObjectName(nom);
        // A scene on a host brings its host's sessions back too.
        p->crochets.rebrancherSceneDistante = [a = const_cast<AppState *>(&app)](const QString &id) {
            ScenesDistantes::de(*a).rebrancherSceneDistante(id);
        };
        // The root view shows the question as a folder dialog.
        p->crochets.demanderDossier = [](const QString &titre, const QString &message, const QString &bouton,
                                         const QString &depart, std::function<void(const QString &)> choisi) {
            PanneauDossier::partage().demander(titre, message, bouton, depart, std::move(choisi));
        };
    }
    return *p;
}

} // namespace

CrochetsScenes &crochets(AppState &app)
{
    return porteur(app).crochets;
}

// ---------------------------------------------------------------- terminals of a scene

std::optional<SceneWorkspace> sceneDuTerminal(const AppState &app, const QString &id)
{
    for (const SceneWorkspace &s : app.geo().scenes())
        if (s.terminaux.contains(id))
            return s;
    return std::nullopt;
}

void noterTmuxDeScene(AppState &app, const QString &hote, const QString &tmux)
{
    LayoutStore &geo = app.geo();
    QList<SceneWorkspace> scenes = geo.scenes();
    const auto i = indexDe(scenes, geo.sceneActive());
    if (!i)
        return;
    // On the scene's own host the bare name, as its re-attachment reads it; on any other host
    // (a local scene included) the host goes with it, so the session still comes back with the
    // scene after a restart.
    const bool sienne = scenes[*i].hote && HotesSSH::replier(*scenes[*i].hote) == HotesSSH::replier(hote);
    const QString entree = sienne ? tmux : ScenesDistantes::entreeAutreHote(hote, tmux);
    if (scenes[*i].tmuxDistants.contains(entree))
        return;
    scenes[*i].tmuxDistants.append(entree);
    geo.setScenes(std::move(scenes));
}

void oublierTmuxDistant(AppState &app, const QString &hote, const QString &tmux)
{
    LayoutStore &geo = app.geo();
    QList<SceneWorkspace> scenes = geo.scenes();
    bool change = false;
    const QString cle = HotesSSH::replier(hote);
    for (SceneWorkspace &s : scenes)
        change |= s.tmuxDistants.removeIf([&](const QString &entree) {
            const auto e = ScenesDistantes::lireEntree(entree);
            return e && e->tmux == tmux && HotesSSH::replier(e->hote) == cle;
        }) > 0;
    if (change)
        geo.setScenes(std::move(scenes));
}

void oublierTmuxLocal(AppState &app, const QString &tmux)
{
    LayoutStore &geo = app.geo();
    QList<SceneWorkspace> scenes = geo.scenes();
    bool change = false;
    for (SceneWorkspace &s : scenes)
        change |= s.tmuxLocaux.removeAll(tmux) > 0;
    if (change)
        geo.setScenes(std::move(scenes));
}

void attacherTerminalALaScene(AppState &app, const QString &id, const std::optional<QString> &tmuxDonne)
{
    LayoutStore &geo = app.geo();
    QList<SceneWorkspace> scenes = geo.scenes();
    const auto active = indexDe(scenes, geo.sceneActive());
    if (!active)
        return;
    // A host's tmux sessions are recorded apart, by noterTmuxDeScene.
    std::optional<QString> tmux;
    const auto session = app.terminaux().session(id);
    if (!session || !session->hote)
        tmux = tmuxDonne ? tmuxDonne : (session ? session->tmux : std::nullopt);
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        SceneWorkspace &s = scenes[i];
        if (i == *active) {
            if (!s.terminaux.contains(id))
                s.terminaux.append(id);
            if (tmux && !s.tmuxLocaux.contains(*tmux))
                s.tmuxLocaux.append(*tmux);
        } else {
            s.terminaux.removeAll(id);
            if (tmux)
                s.tmuxLocaux.removeAll(*tmux);
        }
    }
    geo.setScenes(std::move(scenes));
    QSet<QString> masquees = app.fenetres().masquees();
    if (masquees.remove(id))
        app.fenetres().setMasquees(std::move(masquees));
}

void detacherTerminalDesScenes(AppState &app, const QString &id)
{
    LayoutStore &geo = app.geo();
    QList<SceneWorkspace> scenes = geo.scenes();
    for (SceneWorkspace &s : scenes)
        s.terminaux.removeAll(id);
    geo.setScenes(std::move(scenes));
    QSet<QString> masquees = app.fenetres().masquees();
    if (masquees.remove(id))
        app.fenetres().setMasquees(std::move(masquees));
}

QMap<QString, QString> filsDesSessionsLocales(const AppState &app)
{
    QMap<QString, QString> fils;
    for (const SessionTerminal &s : app.terminaux().sessions()) {
        if (s.hote || s.cli.id != AgentCLI::claude().id || !s.tmux)
            continue;
        if (const auto fil = CibleJournal::filCourant(app.dossierEtat(), s.sessionId, 65536))
            fils.insert(*s.tmux, *fil);
    }
    return fils;
}

std::optional<QString> filDeReprise(const AppState &app, const SceneWorkspace &scene, const QString &tmux,
                                    const AgentCLI &cli)
{
    if (cli.id != AgentCLI::claude().id || scene.id != app.geo().sceneActive() ||
        !scene.filsLocaux.contains(tmux))
        return std::nullopt;
    const QString fil = scene.filsLocaux.value(tmux);
    const QString cwd = app.geo().dossierDeSceneCourante().value_or(app.terminaux().dernierDossier());
    // A conversation whose transcript is gone cannot be resumed.
    if (!QFileInfo::exists(CibleJournal::cheminTranscript(fil, cwd)))
        return std::nullopt;
    return fil;
}

// ---------------------------------------------------------------- capture

void capturerSceneCourante(AppState &app)
{
    LayoutStore &geo = app.geo();
    QList<SceneWorkspace> scenes = geo.scenes();
    const auto i = indexDe(scenes, geo.sceneActive());
    if (!i)
        return;
    const FenetresStore &f = app.fenetres();
    const QSet<QString> &masquees = f.masquees();
    SceneWorkspace &scene = scenes[*i];

    QList<FenetreAgent> fenetres = f.fenetres();
    std::stable_sort(fenetres.begin(), fenetres.end(),
                     [](const FenetreAgent &a, const FenetreAgent &b) { return a.rang < b.rang; });
    scene.agents.clear();
    for (const FenetreAgent &w : fenetres)
        scene.agents.append(toRaw(w.kind));

    scene.terminaux.clear();
    QStringList ouverts;
    QSet<QString> cachees;
    for (const SessionTerminal *s : parRang(app.terminaux().sessions())) {
        if (masquees.contains(s->sessionId)) {
            if (s->tmux)
                cachees.insert(*s->tmux);
            continue;
        }
        scene.terminaux.append(s->sessionId);
        if (!s->hote && s->tmux)
            ouverts.append(*s->tmux);
    }

    const QSet<QString> &epingles = app.choregraphe().epingles();
    scene.epingles = QStringList(epingles.begin(), epingles.end());
    std::sort(scene.epingles.begin(), scene.epingles.end());
    scene.positions.clear();
    scene.tailles.clear();
    for (const QString &id : std::as_const(scene.epingles)) {
        if (const auto p = geo.position(id))
            scene.positions.insert(id, *p);
        if (const auto t = geo.size(id))
            scene.tailles.insert(id, *t);
    }

    QStringList memorises;
    for (const QString &nom : std::as_const(scene.tmuxLocaux))
        if (!cachees.contains(nom))
            memorises.append(nom);
    // A remembered session that has gone is dropped only once the scene has had its chance to
    // start it again: a save made before would lose it, and the thread it would resume.
    const RegistreTmuxLocal &registre = app.posteTerminaux().registreTmux();
    const std::optional<QSet<QString>> vivants = registre.seme && porteur(app).rebranchees.contains(scene.id)
                                                     ? std::optional(registre.noms)
                                                     : std::nullopt;
    scene.tmuxLocaux = RebranchementLocal::fusionner(memorises, ouverts, vivants);
    scene.filsLocaux =
        RebranchementLocal::fusionnerFils(scene.filsLocaux, filsDesSessionsLocales(app), scene.tmuxLocaux);
    scene.plan = f.plan();
    scene.planAuto = f.planAuto();

    // A terminal and a local tmux session belong to one scene at most.
    const QSet<QString> ids(scene.terminaux.begin(), scene.terminaux.end());
    const QSet<QString> noms(scene.tmuxLocaux.begin(), scene.tmuxLocaux.end());
    for (qsizetype j = 0; j < scenes.size(); ++j) {
        if (j == *i)
            continue;
        scenes[j].terminaux.removeIf([&ids](const QString &id) { return ids.contains(id); });
        scenes[j].tmuxLocaux.removeIf([&noms](const QString &nom) { return noms.contains(nom); });
    }
    geo.setScenes(std::move(scenes));
}

// ---------------------------------------------------------------- switch

void basculerScene(AppState &app, const QString &id)
{
    LayoutStore &geo = app.geo();
    if (geo.sceneActive() == id || !indexDe(geo.scenes(), id))
        return;
    const bool trace = ChronoPerf::actif();
    const std::uint64_t t0 = trace ? ChronoPerf::maintenant() : 0;
    ChronoPerf::t0Scene = t0;

    capturerSceneCourante(app);
    if (trace)
        ChronoPerf::ecrire(QStringLiteral("scene.capture"), msDepuis(t0));

    geo.setSceneActive(id);
    QSet<QString> ouvertes;
    for (const SessionTerminal &s : app.terminaux().sessions())
        ouvertes.insert(s.sessionId);
    {
        QList<SceneWorkspace> scenes = geo.scenes();
        SceneWorkspace &cible = scenes[*indexDe(scenes, id)];
        cible.vueLe = double(app.horloge().maintenant().toMSecsSinceEpoch()) / 1000.0;
        cible.terminaux = SceneWorkspace::purger(cible.terminaux, ouvertes);
        geo.setScenes(std::move(scenes));
    }
    const SceneWorkspace cible = geo.scenes()[*indexDe(geo.scenes(), id)];

    // The crew windows the target wants, and no other.
    QList<AgentKind> voulues;
    for (const QString &brut : cible.agents)
        if (const auto kind = agentKindFromRaw(brut))
            voulues.append(*kind);
    FenetresStore &f = app.fenetres();
    for (const FenetreAgent &w : QList<FenetreAgent>(f.fenetres()))
        if (!voulues.contains(w.kind))
            OperationsFenetres::fermerFenetre(app, w.kind);
    for (const AgentKind kind : std::as_const(voulues))
        OperationsFenetres::ouvrirFenetre(app, kind, QStringLiteral("scene"));

    // Terminals of other scenes are hidden, never closed.
    const QSet<QString> gardes(cible.terminaux.begin(), cible.terminaux.end());
    QSet<QString> masquees;
    for (const QString &sid : std::as_const(ouvertes))
        if (!gardes.contains(sid))
            masquees.insert(sid);
    f.setMasquees(masquees);
    if (f.focusId() && masquees.contains(*f.focusId())) {
        const QStringList ordre = f.idsOrdonnes();
        f.setFocusId(ordre.isEmpty() ? std::nullopt : std::optional(ordre.first()));
    }
    // Nothing enlarged nor staged: nothing to tidy, and the window order is left to the pass.
    if (f.agrandieId() || f.stageActif())
        StageFenetres::rangerAgrandissementOrphelin(app);
    f.setStageId(std::nullopt);
    f.setPlan(cible.plan);
    f.setPlanAuto(cible.planAuto);
    app.choregraphe().setEpingles(QSet<QString>(cible.epingles.begin(), cible.epingles.end()));
    for (auto it = cible.positions.begin(); it != cible.positions.end(); ++it)
        geo.setPosition(it.key(), it.value());
    for (auto it = cible.tailles.begin(); it != cible.tailles.end(); ++it)
        geo.setSize(it.key(), it.value());

    const std::uint64_t tLayout = trace ? ChronoPerf::maintenant() : 0;
    app.choreograph(QStringLiteral("scene"), true, true);
    if (trace)
        ChronoPerf::ecrire(QStringLiteral("scene.layout"), msDepuis(tLayout));

    app.showToast(Lf(QStringLiteral("Scène — %@"), cible.libelle()));
    crochets(app).rebrancherSceneDistante(id);
    const std::uint64_t tLocal = trace ? ChronoPerf::maintenant() : 0;
    rebrancherSceneLocale(app, id);
    if (trace)
        ChronoPerf::ecrire(QStringLiteral("scene.rebranche.local"), msDepuis(tLocal));
    reprendreLaSessionDuDossier(app, MemoireReprises::partage().maison, app.horloge().maintenant());
    app.memoireCrew().reindexerLesFichesDuDossier();
    app.scheduleSave();
    if (trace)
        ChronoPerf::ecrire(QStringLiteral("scene.bascule"), msDepuis(t0),
                           {{QStringLiteral("terminaux"), int(cible.terminaux.size())}});
}

void reposerSceneActive(AppState &app)
{
    LayoutStore &geo = app.geo();
    const auto i = indexDe(geo.scenes(), geo.sceneActive());
    if (!i)
        return;
    const SceneWorkspace scene = geo.scenes()[*i];
    // Its crew windows too, else the first capture (the next save, a new scene, a recipe)
    // would write the scene's windows away. Put back quietly: the user opened nothing anew.
    FenetresStore &f = app.fenetres();
    QList<FenetreAgent> fenetres = f.fenetres();
    std::optional<AgentKind> derniere;
    for (const QString &brut : scene.agents)
        if (const auto kind = agentKindFromRaw(brut)) {
            fenetres = FenetreMachine::ouvrir(fenetres, *kind);
            derniere = kind;
        }
    f.setFenetres(std::move(fenetres));
    if (derniere)
        f.setFocus(*derniere);
    app.fenetres().setPlan(scene.plan);
    app.fenetres().setPlanAuto(scene.planAuto);
    app.choregraphe().setEpingles(QSet<QString>(scene.epingles.begin(), scene.epingles.end()));
    for (auto it = scene.positions.begin(); it != scene.positions.end(); ++it)
        geo.setPosition(it.key(), it.value());
    for (auto it = scene.tailles.begin(); it != scene.tailles.end(); ++it)
        geo.setSize(it.key(), it.value());
}

// ---------------------------------------------------------------- local re-attachment

void rebrancherSceneLocale(AppState &app, const QString &id)
{
    // With nothing to reopen and no session claimed by two scenes, tmux has nothing to tell
    // (asked first: reading the setting costs more than this look).
    if (!aQuelqueChoseARebrancher(app, id) || !SessionsLocales::activees() || app.demoSeed ||
        !indexDe(app.geo().scenes(), id)) {
        porteur(app).rebranchees.insert(id);
        return;
    }
    PosteTerminaux &poste = app.posteTerminaux();
    const auto tmux = poste.binaireTmuxLocal();
    if (!tmux) {
        rebrancherSceneLocale(app, id, {}, poste.registreTmux().nomsPris(std::nullopt), false);
        return;
    }
    QPointer<AppState> faible(&app);
    // tmux may answer after the user has started typing elsewhere: the sessions it brings back
    // take the keyboard only if the user has done nothing since this was asked.
    SondeTmux::sonderPourRebranchement(
        *tmux, !poste.registreTmux().seme,
        [faible, id, tmux = *tmux, geste = FocusTerminal::gestesUtilisateur()](
            const QMap<QString, QString> &dossiers, const std::optional<QStringList> &vivants) {
            if (faible)
                rebrancherApresSonde(*faible, id, tmux, dossiers, vivants, geste);
        });
}

void rebrancherSceneLocale(AppState &app, const QString &id, const QMap<QString, QString> &cwdParTmux,
                           const QSet<QString> &vivants, bool avecTmux, std::optional<quint64> gesteDemande)
{
    LayoutStore &geo = app.geo();
    geo.setScenes(RebranchementLocal::uniquifierTmuxLocaux(geo.scenes(), cwdParTmux));
    const auto i = indexDe(geo.scenes(), id);
    if (!i)
        return;
    const SceneWorkspace scene = geo.scenes()[*i];
    if (scene.hote)
        return;
    porteur(app).rebranchees.insert(id);
    PosteTerminaux &poste = app.posteTerminaux();
    const QStringList &ouverts = app.hotes().tmuxOuverts;
    const QStringList noms =
        RebranchementLocal::aRebrancher(scene.tmuxLocaux, QSet<QString>(ouverts.begin(), ouverts.end()));
    if (noms.isEmpty())
        return;
    int repris = 0;
    for (const QString &nom : noms) {
        const auto decode = NomTmux::decoder(nom);
        const auto cli = decode ? AgentCLI::parId(decode->cli) : std::nullopt;
        if (!cli)
            continue;
        // A session still alive is joined as it is; only one that has gone resumes its thread.
        const std::optional<QString> fil =
            vivants.contains(nom) ? std::nullopt : filDeReprise(app, scene, nom, *cli);
        // The call sign the session kept, as the survivors' listing read it before this probe.
        std::optional<QString> indicatif;
        for (const Survivant &s : poste.survivants().survivants())
            if (s.hote.isEmpty() && s.nom == nom && !s.indicatif.isEmpty())
                indicatif = s.indicatif;
        poste.ouvrirTerminal(*cli, {.tmuxImpose = nom,
                                    .reprendreFil = fil,
                                    .reason = QStringLiteral("scene-locale-rebranche"),
                                    .indicatif = indicatif,
                                    .gesteDemande = gesteDemande});
        if (fil)
            ++repris;
        poste.survivants().retirer(nom);
    }
    if (repris > 0)
        app.addHistory(QStringLiteral("•"),
                       Lf(QStringLiteral("Fil repris : %lld conversation(s)"), qlonglong(repris)));
    if (!avecTmux) {
        // Nothing was re-attached: the names stay with the scene for when tmux is back.
        const QString texte =
            Lf(QStringLiteral("tmux introuvable : %lld session(s) de la scène repartent sans tmux — "
                              "installez tmux pour les retrouver."),
               qlonglong(noms.size()));
        app.addHistory(QStringLiteral("✕"), texte);
        app.showToast(texte);
        return;
    }
    app.addHistory(QStringLiteral("•"),
                   Lf(QStringLiteral("Scène rebranchée : %lld session(s)"), qlonglong(noms.size())));
}

bool aRamener(const AppState &app, const QString &cli)
{
    const LayoutStore &geo = app.geo();
    const auto i = indexDe(geo.scenes(), geo.sceneActive());
    if (!i || geo.scenes()[*i].hote || porteur(app).rebranchees.contains(geo.sceneActive()))
        return false;
    const QStringList &ouverts = app.hotes().tmuxOuverts;
    const QStringList noms = RebranchementLocal::aRebrancher(geo.scenes()[*i].tmuxLocaux,
                                                             QSet<QString>(ouverts.begin(), ouverts.end()));
    return std::any_of(noms.begin(), noms.end(), [&](const QString &nom) {
        const auto decode = NomTmux::decoder(nom);
        return decode && decode->cli == cli;
    });
}

// ---------------------------------------------------------------- creation, closing, listing

QString nouvelleScene(AppState &app, const std::optional<QString> &nom, const std::optional<QString> &dossier)
{
    capturerSceneCourante(app);
    LayoutStore &geo = app.geo();
    SceneWorkspace scene;
    scene.id = nouvelId();
    scene.nom = nom.value_or(SceneWorkspace::nomNeuf(geo.scenes()));
    if (dossier)
        scene.dossier = SceneWorkspace::normaliserDossier(*dossier);
    QList<SceneWorkspace> scenes = geo.scenes();
    scenes.append(scene);
    geo.setScenes(std::move(scenes));
    basculerScene(app, scene.id);
    return scene.id;
}

void fermerScene(AppState &app, const QString &id)
{
    LayoutStore &geo = app.geo();
    if (geo.scenes().size() < 2)
        return;
    const auto i = indexDe(geo.scenes(), id);
    if (!i)
        return;
    const bool etaitActive = geo.sceneActive() == id;
    const SceneWorkspace scene = geo.scenes()[*i];
    for (const QString &terminal : scene.terminaux)
        app.posteTerminaux().fermerTerminal(terminal, false);
    QList<SceneWorkspace> scenes = geo.scenes();
    const auto position = indexDe(scenes, id);
    if (position) {
        scenes.removeAt(*position);
        geo.setScenes(scenes);
    }
    if (etaitActive && !scenes.isEmpty()) {
        // With no active scene the switch's capture writes nothing back.
        geo.setSceneActive(QString());
        const qsizetype avant = position ? std::max<qsizetype>(*position - 1, 0) : 0;
        basculerScene(app, scenes[std::min(avant, scenes.size() - 1)].id);
    }
    app.showToast(Lf(QStringLiteral("Scène fermée — %@"), scene.nom));
    app.scheduleSave();
}

QStringList nomsScenes(const AppState &app)
{
    const QList<SceneWorkspace> &scenes = app.geo().scenes();
    QStringList noms;
    for (const SceneWorkspace &s : scenes)
        noms.append(s.nom);
    for (const SceneWorkspace &s : scenes)
        if (s.hote)
            noms.append(*s.hote);
    for (const SceneWorkspace &s : scenes) {
        if (!s.dossier)
            continue;
        const QString court = s.hote ? SceneWorkspace::nomDeDossierDistant(*s.dossier)
                                     : SceneWorkspace::nomDeDossier(*s.dossier);
        if (!court.isEmpty())
            noms.append(court);
    }
    return noms;
}

bool allerALaScene(AppState &app, const QString &nom)
{
    LayoutStore &geo = app.geo();
    const auto i = SceneWorkspace::indexDuNom(geo.scenes(), nom);
    if (!i)
        return false;
    const SceneWorkspace scene = geo.scenes()[*i];
    if (scene.id != geo.sceneActive())
        basculerScene(app, scene.id);
    else
        app.showToast(Lf(QStringLiteral("Déjà sur %@."), scene.libelle()));
    return true;
}

void basculerGalerieScenes(AppState &app, std::optional<bool> visible)
{
    LayoutStore &geo = app.geo();
    const bool cible = visible.value_or(!geo.galerieVisible());
    if (cible)
        capturerSceneCourante(app);
    geo.setGalerieVisible(cible);
}

// ---------------------------------------------------------------- folder scenes

std::optional<QString> dossierNomme(const AppState &app, const QString &nom)
{
    const QList<SceneWorkspace> &scenes = app.geo().scenes();
    if (const auto i = SceneWorkspace::indexDuNom(scenes, nom); i && !scenes[*i].hote && scenes[*i].dossier)
        return SceneWorkspace::normaliserDossier(*scenes[*i].dossier);
    for (const QString &candidat :
         DossiersScene::candidats(nom, app.terminaux().dernierDossier(), QDir::homePath()))
        if (QFileInfo(candidat).isDir())
            return candidat;
    return std::nullopt;
}

QString assurerSceneDossier(AppState &app, const QString &dossierDonne)
{
    const QString dossier = SceneWorkspace::normaliserDossier(dossierDonne);
    LayoutStore &geo = app.geo();
    if (const auto i = SceneWorkspace::indexDuDossier(geo.scenes(), dossier))
        return geo.scenes()[*i].id;
    capturerSceneCourante(app);
    SceneWorkspace scene;
    scene.id = nouvelId();
    scene.nom = SceneWorkspace::nomDeDossier(dossier);
    scene.dossier = dossier;
    QList<SceneWorkspace> scenes = geo.scenes();
    scenes.append(scene);
    geo.setScenes(std::move(scenes));
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Scène-dossier créée : %@"), scene.nom));
    return scene.id;
}

void allerAuDossier(AppState &app, const QString &dossier)
{
    const QString id = assurerSceneDossier(app, dossier);
    if (id != app.geo().sceneActive())
        basculerScene(app, id);
}

void nouvelleSceneDossierParPanneau(AppState &app)
{
    QPointer<AppState> faible(&app);
    crochets(app).demanderDossier(
        L(QStringLiteral("Dossier du projet")),
        L(QStringLiteral("La scène prendra le nom de ce dossier ; les terminaux y démarreront.")),
        L(QStringLiteral("Ouvrir la scène")), app.terminaux().dernierDossier(),
        [faible](const QString &choisi) {
            if (faible && !choisi.isEmpty())
                allerAuDossier(*faible, choisi);
        });
}

// ---------------------------------------------------------------- by voice

void nouvelleSceneLocaleALaVoix(AppState &app, const std::optional<QString> &dossier)
{
    const bool ditUnDossier = dossier && !dossier->trimmed().isEmpty();
    const auto trouve = ditUnDossier ? dossierNomme(app, *dossier) : std::nullopt;
    if (trouve) {
        const QString id = assurerSceneDossier(app, *trouve);
        if (id != app.geo().sceneActive())
            basculerScene(app, id);
    } else {
        // A folder that is nowhere still names the new scene.
        nouvelleScene(app, ditUnDossier ? dossier : std::nullopt, std::nullopt);
    }
    app.say(Lf(QStringLiteral("Scène %@."), app.geo().sceneCourante().nom));
}

} // namespace OperationsScenes
