#include "app/state/EtatDeTest.h"

#include "kit/voice/MondeVoix.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "shell/Traduction.h"
#include "state/HudStore.h"
#include "shell/AgentKind.h"
#include "session/SessionCockpit.h"
#include "support/TestSupport.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString api = QStringLiteral("7D1B0C2E-4F0A-4C59-9E51-2B8A6C0D4E11");

class ScenesSession : public wxtest::EtatDeTest {
protected:
    void poser(const QByteArray &octets)
    {
        QDir().mkpath(repertoire);
        QFile f(fichierSession());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    QJsonObject fixture()
    {
        QFile f(wxtest::fixture(QStringLiteral("session/deux-scenes.json")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    AppState &lancerSur(const QJsonObject &session)
    {
        construire();
        poser(QJsonDocument(session).toJson());
        return redemarrer();
    }
    QJsonObject ecrit()
    {
        etat->persistSessionNow();
        etat->session().sauvegarde().attendreEcritures();
        QFile f(fichierSession());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
};

TEST_F(ScenesSession, SavedScenesComeBackIntoTheLayoutStoreAndAreWrittenBackWhole)
{
    const QJsonObject original = fixture();
    AppState &app = lancerSur(original);

    const QList<SceneWorkspace> &scenes = app.geo().scenes();
    ASSERT_EQ(scenes.size(), 2);
    EXPECT_EQ(app.geo().sceneActive(), api);
    const SceneWorkspace &distante = scenes[1];
    EXPECT_EQ(distante.nom, "api");
    EXPECT_EQ(distante.hote, "nas");
    EXPECT_EQ(distante.dossier, "~/src/api");
    EXPECT_EQ(distante.tmuxDistants, (QStringList{"hl-codex-2", "hl-claude-3"}));
    EXPECT_EQ(distante.plan, PlanFenetres::Colonnes);
    EXPECT_FALSE(distante.planAuto);
    EXPECT_EQ(distante.positions.value("doc.1"), QPointF(900, 260.25));
    EXPECT_EQ(distante.tailles.value("term.2"), QSizeF(640, 400));
    EXPECT_EQ(distante.vueLe, 1773478800.5);
    // Session ids do not outlive their process.
    for (const SceneWorkspace &s : scenes)
        EXPECT_TRUE(s.terminaux.isEmpty()) << s.id.toStdString();
    EXPECT_EQ(app.geo().dossierDeSceneCourante(), std::nullopt) << "a remote scene has no local folder";
    EXPECT_EQ(app.mondeVoix().sceneActive, "nas · api");

    // Written back field for field, terminal lists emptied. The active scene is captured from
    // the canvas first, which shows its pins, places and plan again: only its pins come back
    // in text order.
    QJsonArray attendues = original.value("scenes").toArray();
    for (qsizetype i = 0; i < attendues.size(); ++i) {
        QJsonObject s = attendues[i].toObject();
        s.insert("terminaux", QJsonArray{});
        if (s.value("id") == api)
            s.insert("epingles", QJsonArray{"doc.1", "term.2"});
        attendues[i] = s;
    }
    const QJsonObject o = ecrit();
    EXPECT_EQ(o.value("scenes").toArray(), attendues);
    EXPECT_EQ(o.value("sceneActive").toString(), api);
}

// The crew windows a saved scene lists are on the canvas when it comes back active, so the
// first capture (any save, a new scene, a recipe) keeps them instead of writing them away.
TEST_F(ScenesSession, TheActiveScenesCrewWindowsComeBackAndAreKeptByTheScenesMadeAfter)
{
    QJsonObject session = fixture();
    QJsonArray scenes = session.value("scenes").toArray();
    QJsonObject principale = scenes[0].toObject();
    principale.insert("agents", QJsonArray{"codeur", "chef"});
    scenes[0] = principale;
    session.insert("scenes", scenes);
    session.insert("sceneActive", "principale");
    AppState &app = lancerSur(session);

    const auto ouvertes = [&app] {
        QStringList kinds;
        for (const FenetreAgent &w : app.fenetres().fenetres())
            kinds << toRaw(w.kind);
        return kinds;
    };
    EXPECT_EQ(ouvertes(), (QStringList{"codeur", "chef"}));
    EXPECT_EQ(app.fenetres().focus(), AgentKind::Chef) << "the last one listed, as a switch leaves it";
    EXPECT_EQ(ecrit().value("scenes").toArray()[0].toObject().value("agents").toArray(),
              (QJsonArray{"codeur", "chef"}));

    OperationsScenes::nouvelleScene(app, QStringLiteral("Atelier"), std::nullopt);
    EXPECT_TRUE(ouvertes().isEmpty());
    EXPECT_EQ(app.geo().scenes()[0].agents, (QStringList{"codeur", "chef"})) << "the scene left behind is whole";
    OperationsScenes::basculerScene(app, QStringLiteral("principale"));
    EXPECT_EQ(ouvertes(), (QStringList{"codeur", "chef"}));
}

TEST_F(ScenesSession, AnActiveIdThatNamesNoSceneFallsBackOnTheFirst)
{
    for (const QJsonValue &actif : {QJsonValue("inconnue"), QJsonValue(QJsonValue::Null), QJsonValue(12)}) {
        QJsonObject session = fixture();
        session.insert("sceneActive", actif);
        AppState &app = lancerSur(session);
        EXPECT_EQ(app.geo().sceneActive(), "principale") << QJsonDocument(QJsonArray{actif}).toJson().data();
    }
    QJsonObject sansActive = fixture();
    sansActive.remove("sceneActive");
    EXPECT_EQ(lancerSur(sansActive).geo().sceneActive(), "principale");
}

TEST_F(ScenesSession, OneMalformedPositionEmptiesThatMapOnly)
{
    QJsonObject session = fixture();
    QJsonArray scenes = session.value("scenes").toArray();
    QJsonObject distante = scenes[1].toObject();
    QJsonObject positions = distante.value("positions").toObject();
    positions.insert("term.9", QJsonArray{12});
    distante.insert("positions", positions);
    scenes[1] = distante;
    session.insert("scenes", scenes);

    const SceneWorkspace lue = lancerSur(session).geo().scenes()[1];
    EXPECT_TRUE(lue.positions.isEmpty());
    EXPECT_EQ(lue.tailles.size(), 1);
    EXPECT_EQ(lue.epingles, (QStringList{"term.2", "doc.1"}));
    EXPECT_EQ(lue.plan, PlanFenetres::Colonnes);
}

TEST_F(ScenesSession, AFileWithoutScenesKeepsTheMainScene)
{
    for (const char *texte :
         {R"({"history": []})", R"({"scenes": [], "sceneActive": "x"})", R"({"scenes": ["pas un objet"]})"}) {
        construire();
        poser(texte);
        AppState &app = redemarrer();
        ASSERT_EQ(app.geo().scenes().size(), 1) << texte;
        EXPECT_EQ(app.geo().scenes().first(), SceneWorkspace::principale());
        EXPECT_EQ(app.geo().sceneActive(), "principale");
        const QJsonObject o = ecrit();
        EXPECT_EQ(o.value("scenes").toArray(), QJsonArray{SceneWorkspace::principale().versJson()});
        EXPECT_EQ(o.value("sceneActive").toString(), "principale");
    }
}

// A scenes section that does not read whole: the scenes that read come back, the user is told
// how many did not, and the file as it was is kept aside before the next save rewrites it.
TEST_F(ScenesSession, ACorruptedScenesSectionKeepsWhatReadsSaysSoAndKeepsTheFileAside)
{
    const QJsonArray bonnes = fixture().value("scenes").toArray();
    const struct {
        const char *quoi;
        QJsonValue scenes;
        int restees;
        qlonglong illisibles;
    } cas[] = {
        {"a text", QJsonValue("pas une liste"), 1, 1},
        {"an object", QJsonObject{{"id", "principale"}}, 1, 1},
        {"two good scenes around a number and a null", QJsonArray{bonnes[0], 12, QJsonValue::Null, bonnes[1]}, 2, 2},
    };
    for (const auto &c : cas) {
        QJsonObject session = fixture();
        session.insert("scenes", c.scenes);
        const QByteArray original = QJsonDocument(session).toJson();
        construire();
        poser(original);
        AppState &app = redemarrer();
        EXPECT_EQ(app.geo().scenes().size(), c.restees) << c.quoi;
        const QString message = Lf(QStringLiteral("Scènes illisibles dans session.json : %lld ignorée(s) ; le "
                                                  "fichier d'origine est gardé à part."),
                                   c.illisibles);
        EXPECT_EQ(app.hud().toast(), message) << c.quoi;
        ASSERT_FALSE(app.history().isEmpty());
        EXPECT_EQ(app.history().first().text, message) << c.quoi;

        ecrit();
        const QStringList deCote = QDir(repertoire).entryList({"session.json.illisible-*"}, QDir::Files);
        ASSERT_EQ(deCote.size(), 1) << c.quoi;
        QFile garde(repertoire + "/" + deCote.first());
        ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
        EXPECT_EQ(garde.readAll(), original) << c.quoi;
    }
    // A clean file says nothing.
    AppState &app = lancerSur(fixture());
    EXPECT_EQ(app.hud().toast(), std::nullopt);
}

// The featured window closed while the user had chosen a plan: the scene's plan turns
// automatic again and the next save says so.
TEST_F(ScenesSession, AFeaturedWindowThatWentAwayTurnsTheActiveScenesPlanAutomatic)
{
    AppState &app = lancerSur(fixture());
    FenetresStore &f = app.fenetres();
    f.setRangs({{"term.2", 1}});
    f.setPlanAuto(false);
    f.setPlan(PlanFenetres::Colonnes);
    f.setVedetteId(QStringLiteral("term.7"));

    app.choreograph(QStringLiteral("terminal-fermer"));
    EXPECT_EQ(f.vedetteId(), std::nullopt);
    EXPECT_TRUE(f.planAuto());
    EXPECT_EQ(f.plan(), PlanFenetres::Colonnes) << "the chosen plan is kept";
    const QJsonArray scenes = ecrit().value("scenes").toArray();
    EXPECT_TRUE(scenes[1].toObject().value("planAuto").toBool());
    EXPECT_TRUE(scenes[0].toObject().value("planAuto").toBool());
}

} // namespace
