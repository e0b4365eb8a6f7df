#include "app/state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "hosts/HotesStore.h"
#include "shell/Traduction.h"
#include "terminals/PosteTerminaux.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "scenes/PanneauDossier.h"
#include "state/HudStore.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/CibleJournal.h"
#include "windows/FenetresStore.h"

#include "support/ImpressionQt.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using namespace OperationsScenes;

SessionTerminal terminalOp(const QString &id, double rang, std::optional<QString> tmux = {},
                           std::optional<QString> hote = {})
{
    SessionTerminal s;
    s.sessionId = id;
    s.cli = AgentCLI::claude();
    s.rang = rang;
    s.tmux = std::move(tmux);
    if (hote)
        s.hote = HoteSSH{.nom = *hote, .destination = *hote, .options = {}};
    return s;
}

SceneWorkspace sceneOp(const QString &id, QStringList terminaux = {}, QStringList tmux = {})
{
    SceneWorkspace s;
    s.id = id;
    s.nom = id;
    s.terminaux = std::move(terminaux);
    s.tmuxLocaux = std::move(tmux);
    return s;
}

class Scenes : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
    }
    AppState &app() { return *etat; }
    LayoutStore &geo() { return etat->geo(); }
    void poser(QList<SceneWorkspace> scenes, const QString &active)
    {
        geo().setScenes(std::move(scenes));
        geo().setSceneActive(active);
    }
    const SceneWorkspace &s(const QString &id)
    {
        for (const SceneWorkspace &sc : geo().scenes())
            if (sc.id == id)
                return sc;
        static const SceneWorkspace aucune;
        ADD_FAILURE() << "no scene " << id.toStdString();
        return aucune;
    }
    QStringList ids() const
    {
        QStringList r;
        for (const SceneWorkspace &sc : etat->geo().scenes())
            r << sc.id;
        return r;
    }
    QStringList lignesHistorique() const
    {
        QStringList r;
        for (const HistoryEntry &e : etat->history())
            r << e.text;
        return r;
    }
};

TEST_F(Scenes, AttachingATerminalMovesItAndItsLocalSessionIntoTheActiveSceneOnly)
{
    app().terminaux().setSessions(
        {terminalOp("term.1", 1, "harlune-claude"), terminalOp("term.2", 2, "t-nas", "nas")});
    SceneWorkspace b = sceneOp("B", {"term.1", "term.2"}, {"harlune-claude", "autre"});
    b.tmuxDistants = {"t-nas"};
    poser({sceneOp("A", {"term.1"}, {"harlune-claude"}), b}, "A");
    app().fenetres().setMasquees({"term.1", "term.9"});

    attacherTerminalALaScene(app(), "term.1", std::nullopt);
    attacherTerminalALaScene(app(), "term.1", std::nullopt); // nothing twice
    // A terminal on a host: its id alone, no tmux name taken out of the other scenes.
    attacherTerminalALaScene(app(), "term.2", QStringLiteral("t-nas"));
    // No open session of that id: the id alone.
    attacherTerminalALaScene(app(), "term.7", std::nullopt);

    EXPECT_EQ(s("A").terminaux, (QStringList{"term.1", "term.2", "term.7"}));
    EXPECT_EQ(s("A").tmuxLocaux, QStringList{"harlune-claude"});
    EXPECT_EQ(s("B").terminaux, QStringList{});
    EXPECT_EQ(s("B").tmuxLocaux, QStringList{"autre"});
    EXPECT_EQ(s("B").tmuxDistants, QStringList{"t-nas"});
    EXPECT_EQ(app().fenetres().masquees(), QSet<QString>{"term.9"});

    // Closing takes the id out everywhere and keeps the session's name to come back by.
    detacherTerminalDesScenes(app(), "term.1");
    EXPECT_EQ(s("A").terminaux, (QStringList{"term.2", "term.7"}));
    EXPECT_EQ(s("A").tmuxLocaux, QStringList{"harlune-claude"});
    EXPECT_EQ(sceneDuTerminal(app(), "term.2")->id, "A");
    EXPECT_EQ(sceneDuTerminal(app(), "term.1"), std::nullopt);
}

TEST_F(Scenes, WithNoActiveSceneAttachingChangesNothingAndTheWindowStaysHidden)
{
    poser({sceneOp("A")}, "gone");
    app().fenetres().setMasquees({"term.1"});
    attacherTerminalALaScene(app(), "term.1", QStringLiteral("harlune-claude"));
    EXPECT_EQ(s("A").terminaux, QStringList{});
    EXPECT_EQ(app().fenetres().masquees(), QSet<QString>{"term.1"});
}

// A session on the scene's own host goes by its bare name; one on another host, from a local
// scene too, keeps its host beside it.
TEST_F(Scenes, AHostsTmuxSessionIsNotedOnceWithItsHostUnlessItIsTheScenes)
{
    SceneWorkspace distante = sceneOp("R");
    distante.hote = QStringLiteral("NAS");
    poser({sceneOp("L"), distante}, "L");
    noterTmuxDeScene(app(), "nas", "harlune-claude");
    EXPECT_EQ(s("L").tmuxDistants, QStringList{"nas:harlune-claude"});
    geo().setSceneActive("R");
    noterTmuxDeScene(app(), "nas", "harlune-claude");
    noterTmuxDeScene(app(), "nas", "harlune-claude");
    noterTmuxDeScene(app(), "banc", "harlune-codex");
    EXPECT_EQ(s("R").tmuxDistants, (QStringList{"harlune-claude", "banc:harlune-codex"}));
    EXPECT_EQ(s("L").tmuxDistants, QStringList{"nas:harlune-claude"});
}

TEST_F(Scenes, TheCaptureWritesWhatTheCanvasShowsIntoTheActiveScene)
{
    app().fenetres().setFenetres({{.kind = AgentKind::Scribe, .rang = 2},
                                  {.kind = AgentKind::Codeur, .rang = 1},
                                  {.kind = AgentKind::Chef, .rang = 2}});
    app().terminaux().setSessions({terminalOp("term.3", 3, "harlune-claude-3"),
                                   terminalOp("term.1", 1, "harlune-claude"),
                                   terminalOp("term.2", 2, "harlune-claude-2"),
                                   terminalOp("term.4", 4, "t", "nas"), terminalOp("term.5", 5)});
    app().fenetres().setMasquees({"term.2"});
    app().choregraphe().setEpingles({"term.1", "note.x"});
    geo().setPosition("term.1", {10, 20});
    geo().setSize("term.1", {300, 200});
    geo().setPosition("term.3", {99, 99}); // not pinned: the layout places it again
    app().fenetres().setPlan(PlanFenetres::Colonnes);
    app().fenetres().setPlanAuto(false);
    // The hidden terminal's session belongs elsewhere now; "parti" is remembered, liveness unknown.
    SceneWorkspace a = sceneOp("A", {}, {"harlune-claude-2", "parti"});
    poser({a, sceneOp("B", {"term.1", "term.8"}, {"harlune-claude", "x"})}, "A");

    capturerSceneCourante(app());
    const SceneWorkspace premiere = s("A");
    EXPECT_EQ(premiere.agents, (QStringList{"codeur", "scribe", "chef"}));
    EXPECT_EQ(premiere.terminaux, (QStringList{"term.1", "term.3", "term.4", "term.5"}));
    EXPECT_EQ(premiere.epingles, (QStringList{"note.x", "term.1"}));
    EXPECT_EQ(premiere.positions, (QMap<QString, QPointF>{{"term.1", {10, 20}}}));
    EXPECT_EQ(premiere.tailles, (QMap<QString, QSizeF>{{"term.1", {300, 200}}}));
    EXPECT_EQ(premiere.tmuxLocaux, (QStringList{"harlune-claude", "harlune-claude-3", "parti"}));
    EXPECT_EQ(premiere.plan, PlanFenetres::Colonnes);
    EXPECT_FALSE(premiere.planAuto);
    EXPECT_EQ(s("B").terminaux, QStringList{"term.8"});
    EXPECT_EQ(s("B").tmuxLocaux, QStringList{"x"});

    capturerSceneCourante(app());
    EXPECT_EQ(s("A"), premiere);

    // The machine's sessions known, a remembered one that has gone stays until the scene has
    // had its chance to start it again; then it is dropped.
    app().posteTerminaux().registreTmux().semer({"harlune-claude", "harlune-claude-3"});
    capturerSceneCourante(app());
    EXPECT_EQ(s("A").tmuxLocaux, (QStringList{"harlune-claude", "harlune-claude-3", "parti"}));
    for (const char *nom : {"harlune-claude", "harlune-claude-3", "parti"}) // shown: nothing to reopen
        app().hotes().marquerTmux(QStringLiteral("local:") + QLatin1StringView(nom));
    rebrancherSceneLocale(app(), "A");
    capturerSceneCourante(app());
    EXPECT_EQ(s("A").tmuxLocaux, (QStringList{"harlune-claude", "harlune-claude-3"}));
}

TEST_F(Scenes, SwitchingShowsExactlyTheTargetsTerminalsAndPutsItsPinsBack)
{
    app().terminaux().setSessions(
        {terminalOp("term.1", 1), terminalOp("term.2", 2), terminalOp("term.3", 3)});
    app().fenetres().setMasquees({"term.3"});
    app().fenetres().setFocusId(QStringLiteral("term.1"));
    app().fenetres().setStageId(QStringLiteral("term.1"));
    geo().setPosition("note.a", {1, 1});
    geo().setPosition("note.b", {2, 2});
    SceneWorkspace b = sceneOp("B", {"term.3", "term.gone"});
    b.agents = {"pas-un-role"};
    b.epingles = {"note.a"};
    b.positions = {{"note.a", {50, 60}}};
    b.plan = PlanFenetres::Colonnes;
    poser({sceneOp("A"), b}, "A");

    basculerScene(app(), "B");

    EXPECT_EQ(geo().sceneActive(), "B");
    // The terminals visible when leaving went with the scene left.
    EXPECT_EQ(s("A").terminaux, (QStringList{"term.1", "term.2"}));
    EXPECT_EQ(s("B").terminaux, QStringList{"term.3"});
    EXPECT_TRUE(s("B").vueLe.has_value());
    EXPECT_EQ(app().fenetres().masquees(), (QSet<QString>{"term.1", "term.2"}));
    EXPECT_NE(app().fenetres().focusId(), std::optional<QString>("term.1"));
    EXPECT_EQ(app().fenetres().stageId(), std::nullopt);
    EXPECT_EQ(app().fenetres().plan(), PlanFenetres::Colonnes);
    EXPECT_EQ(app().choregraphe().epingles(), QSet<QString>{"note.a"});
    EXPECT_EQ(geo().position("note.a"), QPointF(50, 60));
    EXPECT_EQ(geo().position("note.b"), QPointF(2, 2));
    EXPECT_EQ(app().hud().toast(), Lf(QStringLiteral("Scène — %@"), QStringLiteral("B")));

    // And back: the terminals of A come back, B's is hidden, none closed.
    basculerScene(app(), "A");
    EXPECT_EQ(app().fenetres().masquees(), QSet<QString>{"term.3"});
    EXPECT_EQ(app().terminaux().sessions().size(), 3);
}

TEST_F(Scenes, SwitchingToTheActiveSceneOrToNoSceneDoesNothing)
{
    poser({sceneOp("A"), sceneOp("B")}, "A");
    for (const QString id : {"A", "nulle-part"}) {
        SCOPED_TRACE(id.toStdString());
        basculerScene(app(), id);
        EXPECT_EQ(geo().sceneActive(), "A");
        EXPECT_FALSE(s("A").vueLe.has_value());
        EXPECT_EQ(app().hud().toast(), std::nullopt);
    }
}

TEST_F(Scenes, ClosingASceneSwitchesToTheOneBeforeAndNeverClosesTheLast)
{
    struct Cas {
        const char *quoi;
        QString active, fermee, attendue;
        QStringList restent;
    };
    const Cas cas[] = {
        {"active first", "A", "A", "B", {"B", "C"}},
        {"active third", "C", "C", "B", {"A", "B"}},
        {"not active", "A", "B", "A", {"A", "C"}},
        {"unknown id", "A", "Z", "A", {"A", "B", "C"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        poser({sceneOp("A"), sceneOp("B"), sceneOp("C")}, c.active);
        fermerScene(app(), c.fermee);
        EXPECT_EQ(geo().sceneActive(), c.attendue);
        EXPECT_EQ(ids(), c.restent);
    }
    EXPECT_EQ(app().hud().toast(), Lf(QStringLiteral("Scène fermée — %@"), QStringLiteral("B")));
    poser({sceneOp("A"), sceneOp("B")}, "A");
    fermerScene(app(), "A");
    fermerScene(app(), "B");
    EXPECT_EQ(ids(), QStringList{"B"});
}

TEST_F(Scenes, ANewSceneIsNamedAppendedAndEntered)
{
    poser({sceneOp("A")}, "A");
    const QString id = nouvelleScene(app(), std::nullopt, QStringLiteral("~/x/"));
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(geo().sceneActive(), id);
    EXPECT_EQ(s(id).nom, Lf(QStringLiteral("Scène %lld"), qlonglong(2)));
    EXPECT_EQ(s(id).dossier, QDir::homePath() + "/x");
    const QString meme = nouvelleScene(app(), QStringLiteral("A"), std::nullopt);
    EXPECT_EQ(s(meme).nom, "A");
    EXPECT_EQ(ids().size(), 3);
}

TEST_F(Scenes, ScenesAreCalledByNameThenHostThenFolder)
{
    SceneWorkspace b = sceneOp("B");
    b.hote = QStringLiteral("H");
    b.dossier = QStringLiteral("~/src/api/");
    SceneWorkspace c = sceneOp("C");
    c.dossier = QStringLiteral("/w/web");
    poser({sceneOp("A"), b, c}, "A");
    EXPECT_EQ(nomsScenes(app()), (QStringList{"A", "B", "C", "H", "api", "web"}));

    EXPECT_FALSE(allerALaScene(app(), QStringLiteral("personne")));
    EXPECT_TRUE(allerALaScene(app(), QStringLiteral(" a ")));
    EXPECT_EQ(app().hud().toast(), Lf(QStringLiteral("Déjà sur %@."), QStringLiteral("A")));
    EXPECT_TRUE(allerALaScene(app(), QStringLiteral("web")));
    EXPECT_EQ(geo().sceneActive(), "C");
}

TEST_F(Scenes, AFolderGetsOneSceneAndTheSpokenNameFindsAnExistingDirectory)
{
    QTemporaryDir racine;
    const QString base = racine.path() + "/base";
    QDir().mkpath(base);
    QDir().mkpath(racine.path() + "/alpha"); // beside the last folder used
    QFile fichier(base + "/alpha");          // a regular file of that name does not count
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    app().terminaux().setDernierDossier(base);
    SceneWorkspace distante = sceneOp("R");
    distante.nom = QStringLiteral("alpha");
    distante.hote = QStringLiteral("nas");
    distante.dossier = QStringLiteral("/loin/alpha");
    poser({sceneOp("A"), distante}, "A");

    // The remote scene of that name is passed over: its folder is not on this machine.
    EXPECT_EQ(dossierNomme(app(), QStringLiteral("alpha")), racine.path() + "/alpha");
    EXPECT_EQ(dossierNomme(app(), QStringLiteral("nulle-part-ici")), std::nullopt);

    const QString id = assurerSceneDossier(app(), racine.path() + "/alpha/");
    EXPECT_EQ(assurerSceneDossier(app(), racine.path() + "/alpha"), id);
    EXPECT_EQ(geo().sceneActive(), "A");
    EXPECT_EQ(s(id).nom, "alpha");
    EXPECT_EQ(lignesHistorique().count(Lf(QStringLiteral("Scène-dossier créée : %@"), QStringLiteral("alpha"))), 1);
    // A local scene's folder answers to the scene's name, wherever the folder is.
    QDir().mkpath(racine.path() + "/loin/gamma");
    assurerSceneDossier(app(), racine.path() + "/loin/gamma");
    EXPECT_EQ(dossierNomme(app(), QStringLiteral("GAMMA")), racine.path() + "/loin/gamma");

    allerAuDossier(app(), racine.path() + "/alpha");
    EXPECT_EQ(geo().sceneActive(), id);
    EXPECT_EQ(ids().size(), 4);
}

// The folder panel asks once; only a folder of this machine, chosen, opens its scene.
TEST_F(Scenes, TheFolderPanelGoesToTheChosenFoldersSceneAndACancelChangesNothing)
{
    QTemporaryDir racine;
    const QString beta = racine.path() + "/beta";
    QDir().mkpath(beta);
    app().terminaux().setDernierDossier(racine.path());
    poser({sceneOp("A")}, "A");
    PanneauDossier &panneau = PanneauDossier::partage();

    const struct {
        const char *quoi;
        std::function<void()> reponse;
    } sansEffet[] = {
        {"cancelled", [&] { panneau.annuler(); }},
        {"a folder elsewhere than here", [&] { panneau.choisir(QUrl("sftp://nas/srv/beta")); }},
        {"no folder", [&] { panneau.choisir(QUrl()); }},
    };
    for (const auto &cas : sansEffet) {
        QSignalSpy demandes(&panneau, &PanneauDossier::demande);
        nouvelleSceneDossierParPanneau(app());
        ASSERT_EQ(demandes.size(), 1) << cas.quoi;
        EXPECT_EQ(panneau.titre(), L(QStringLiteral("Dossier du projet")) + " — " +
                                       L(QStringLiteral("La scène prendra le nom de ce dossier ; les terminaux y "
                                                        "démarreront.")));
        EXPECT_EQ(panneau.bouton(), L(QStringLiteral("Ouvrir la scène")));
        EXPECT_EQ(panneau.depart(), QUrl::fromLocalFile(racine.path()));
        cas.reponse();
        EXPECT_EQ(ids(), QStringList{"A"}) << cas.quoi;
    }

    nouvelleSceneDossierParPanneau(app());
    panneau.choisir(QUrl::fromLocalFile(beta));
    ASSERT_EQ(ids().size(), 2);
    EXPECT_EQ(app().geo().sceneCourante().nom, "beta");
    EXPECT_EQ(app().geo().sceneCourante().dossier, beta);
    // An answer to a question already answered is no answer.
    panneau.choisir(QUrl::fromLocalFile(racine.path()));
    EXPECT_EQ(ids().size(), 2);
    // The same folder again: its scene, not a second one.
    poser(geo().scenes(), "A");
    nouvelleSceneDossierParPanneau(app());
    panneau.choisir(QUrl::fromLocalFile(beta + "/"));
    EXPECT_EQ(ids().size(), 2);
    EXPECT_EQ(app().geo().sceneCourante().nom, "beta");
}

TEST_F(Scenes, ByVoiceAFolderThatIsNowhereStillNamesTheNewScene)
{
    poser({sceneOp("A")}, "A");
    nouvelleSceneLocaleALaVoix(app(), QStringLiteral("zzz-introuvable"));
    EXPECT_EQ(app().geo().sceneCourante().nom, "zzz-introuvable");
    EXPECT_EQ(app().geo().sceneCourante().dossier, std::nullopt);
    nouvelleSceneLocaleALaVoix(app(), std::nullopt);
    EXPECT_EQ(app().geo().sceneCourante().nom, Lf(QStringLiteral("Scène %lld"), qlonglong(3)));
    EXPECT_EQ(parole->dites.last(), Lf(QStringLiteral("Scène %@."), Lf(QStringLiteral("Scène %lld"), qlonglong(3))));
}

TEST_F(Scenes, AThreadIsResumedOnlyForClaudeInTheActiveSceneWithItsTranscriptOnDisk)
{
    // claude keeps its transcripts under the home folder: a throw-away one here.
    QTemporaryDir maison;
    const QByteArray homeAvant = qgetenv("HOME");
    qputenv("HOME", maison.path().toUtf8());
    const QString fil = QStringLiteral("0f5b7a52-8d1e-4c1f-9a61-3f2c1b0e9d77");
    SceneWorkspace a = sceneOp("A");
    a.dossier = maison.path() + "/proj";
    a.filsLocaux = {{"harlune-claude", fil}};
    poser({a, sceneOp("B")}, "A");
    const QString transcript = CibleJournal::cheminTranscript(fil, maison.path() + "/proj");
    QDir().mkpath(QFileInfo(transcript).path());
    QFile f(transcript);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_EQ(filDeReprise(app(), s("A"), "harlune-claude", AgentCLI::claude()), fil);
    EXPECT_EQ(filDeReprise(app(), s("A"), "harlune-claude", AgentCLI::codex()), std::nullopt);
    EXPECT_EQ(filDeReprise(app(), s("A"), "harlune-claude-2", AgentCLI::claude()), std::nullopt);
    SceneWorkspace pasActive = s("A");
    pasActive.id = QStringLiteral("B");
    EXPECT_EQ(filDeReprise(app(), pasActive, "harlune-claude", AgentCLI::claude()), std::nullopt);
    QFile::remove(transcript);
    EXPECT_EQ(filDeReprise(app(), s("A"), "harlune-claude", AgentCLI::claude()), std::nullopt);
    qputenv("HOME", homeAvant);
}

TEST_F(Scenes, ReattachmentCountsEverySessionToReopenAndWritesNothingWhenAllAreShown)
{
    poser({sceneOp("A", {}, {"harlune-claude"}), sceneOp("B", {}, {"pas-un-nom", "harlune-inconnu"})}, "A");
    app().hotes().marquerTmux(QStringLiteral("local:harlune-claude"));
    rebrancherSceneLocale(app(), "A", {}, {});
    EXPECT_TRUE(lignesHistorique().isEmpty());

    geo().setSceneActive("B");
    // Neither name opens anything (one does not decode, one names no known tool), both count.
    rebrancherSceneLocale(app(), "B", {}, {});
    EXPECT_EQ(lignesHistorique(), QStringList(Lf(QStringLiteral("Scène rebranchée : %lld session(s)"), qlonglong(2))));
    EXPECT_TRUE(app().terminaux().sessions().isEmpty());
}

// Without tmux here nothing is re-attached: the user is told so, not that the scene came back,
// and the scene keeps its session names for when tmux is installed.
TEST_F(Scenes, WithoutTmuxTheReattachmentSaysSoAndTheSceneKeepsItsSessionNames)
{
    poser({sceneOp("B", {}, {"pas-un-nom", "harlune-inconnu"})}, "B");
    rebrancherSceneLocale(app(), "B", {}, {}, false);
    const QString texte = Lf(QStringLiteral("tmux introuvable : %lld session(s) de la scène repartent sans tmux — "
                                            "installez tmux pour les retrouver."),
                             qlonglong(2));
    EXPECT_EQ(lignesHistorique(), QStringList{texte});
    EXPECT_EQ(app().hud().toast(), texte);
    capturerSceneCourante(app());
    EXPECT_EQ(s("B").tmuxLocaux, (QStringList{"pas-un-nom", "harlune-inconnu"}));
}

TEST_F(Scenes, ACardBroughtUpIsCentredOnlyWhenItIsNotWhollyInTheComfortableArea)
{
    const QString id = QStringLiteral("note.x");
    const QSizeF t = app().choregraphe().choreoWorldSize(id);
    struct Cas {
        const char *quoi;
        QSizeF viewport;
        std::optional<QPointF> centre;
        bool bouge;
    };
    const Cas cas[] = {
        {"inside", {1440, 900}, QPointF(720, 450), false},
        {"touching the margin", {1440, 900}, QPointF(t.width() / 2 + 10, 450), true},
        {"off screen", {1440, 900}, QPointF(5000, 450), true},
        {"no position", {1440, 900}, std::nullopt, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        app().choregraphe().viewportChanged(c.viewport);
        geo().setCamera({0, 0}, 1.0);
        geo().retirerPosition(id);
        if (c.centre)
            geo().setPosition(id, *c.centre);
        CadrageCanvas::revealCardIfNeeded(app(), id);
        const QPointF attendu = c.bouge ? QPointF(c.viewport.width() / 2 - c.centre->x(), c.viewport.height() / 2 - c.centre->y())
                                        : QPointF(0, 0);
        EXPECT_EQ(geo().canvasOffset(), attendu);
        EXPECT_EQ(geo().canvasScale(), 1.0);
    }
}

TEST_F(Scenes, ShowingTheGalleryCapturesTheSceneHidingItDoesNot)
{
    poser({sceneOp("A")}, "A");
    app().choregraphe().setEpingles({"note.a"});
    basculerGalerieScenes(app());
    EXPECT_TRUE(geo().galerieVisible());
    EXPECT_EQ(s("A").epingles, QStringList{"note.a"});
    app().choregraphe().setEpingles({});
    basculerGalerieScenes(app());
    EXPECT_FALSE(geo().galerieVisible());
    EXPECT_EQ(s("A").epingles, QStringList{"note.a"});
    basculerGalerieScenes(app(), false);
    EXPECT_FALSE(geo().galerieVisible());
}

} // namespace
