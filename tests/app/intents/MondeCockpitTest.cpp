#include "hosts/HotesStore.h"
#include "intents/MondeCockpit.h"
#include "intents/SourcesMonde.h"

#include "../state/EtatDeTest.h"

#include "kit/ssh/HotesSSH.h"
#include "shell/Traduction.h"
#include "support/ImpressionQt.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

static void PrintTo(const MondeVoix &monde, std::ostream *os)
{
    *os << QJsonDocument(monde.versJSON()).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using MondeCockpitTest = wxtest::EtatDeTest;

QString principale()
{
    return SceneWorkspace::principale().nom;
}

TEST_F(MondeCockpitTest, AnEmptyCockpitIsTheMainSceneAlone)
{
    AppState &etat = construire();
    EXPECT_EQ(etat.mondeVoix(), MondeVoix{.sceneActive = principale()});
    EXPECT_EQ(etat.libellesScenes(), QStringList{principale()});
}

TEST_F(MondeCockpitTest, TellsEachTerminalsStateInTheInterfaceLanguage)
{
    AppState &etat = construire();
    etat.terminaux().setSessions(wxtest::terminauxDeTest());
    EXPECT_EQ(etat.mondeVoix().agentsEnScene,
              (QList<MondeVoix::AgentEnScene>{
                  {"Orion", "travaille"}, {"Véga", "attend une réponse"}, {"Lyre", "terminé"}}));

    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(etat.mondeVoix().agentsEnScene,
              (QList<MondeVoix::AgentEnScene>{
                  {"Orion", "working"}, {"Véga", "waiting for an answer"}, {"Lyre", "done"}}));
}

// Two saved scenes, the first active and holding Véga's terminal; Véga and Lyre hidden, and
// two chat cards, the second hidden.
class MondeAvecScenes : public MondeCockpitTest {
protected:
    void SetUp() override
    {
        MondeCockpitTest::SetUp();
        AppState &e = construire();
        e.terminaux().setSessions(wxtest::terminauxDeTest());
        SourcesMonde &sources = e.sourcesMonde();
        sources.scenes = [this] { return scenes; };
        sources.sceneActiveId = [this] { return active; };
        sources.masquees = [this] { return masquees; };
        sources.cartesChat = [this] { return cartes; };
    }

    QList<SceneWorkspace> scenes{
        {.id = "A", .nom = "Api", .terminaux = {"term.2"}, .hote = "Prod"},
        {.id = "B", .nom = "prod ", .terminaux = {"term.3", "term.2"}, .hote = "Prod"},
        {.id = "C", .nom = "Docs"},
    };
    QString active = "A";
    QSet<QString> masquees{"term.2", "term.3", "chat.2"};
    QList<SourcesMonde::CarteChat> cartes{{"chat.1", "Hermès", true}, {"chat.2", "Hermès-2", false}};
};

TEST_F(MondeAvecScenes, SplitsTheBoardBetweenTheActiveSceneAndElsewhere)
{
    const MondeVoix monde = etat->mondeVoix();
    EXPECT_EQ(monde.sceneActive, "Prod · Api");
    EXPECT_EQ(monde.agentsEnScene,
              (QList<MondeVoix::AgentEnScene>{{"Orion", "travaille"}, {"Hermès", "répond"}}));
    EXPECT_EQ(monde.autresScenes, (QStringList{"Prod", "Docs"}));
    // A hidden terminal goes with the first scene listing it, the active one included; one
    // that no scene lists, and a hidden card, are elsewhere.
    EXPECT_EQ(monde.agentsAilleurs, (QList<MondeVoix::AgentAilleurs>{
                                        {"Véga", "Prod · Api"}, {"Lyre", "Prod"}, {"Hermès-2", "ailleurs"}}));
    EXPECT_EQ(etat->libellesScenes(), (QStringList{"Prod · Api", "Prod", "Docs"}));

    // Nothing is kept between two calls.
    masquees.clear();
    cartes[0].enVol = false;
    const MondeVoix apres = etat->mondeVoix();
    EXPECT_EQ(apres.agentsEnScene, (QList<MondeVoix::AgentEnScene>{{"Orion", "travaille"},
                                                                   {"Véga", "attend une réponse"},
                                                                   {"Lyre", "terminé"},
                                                                   {"Hermès", "en conversation"},
                                                                   {"Hermès-2", "en conversation"}}));
    EXPECT_TRUE(apres.agentsAilleurs.isEmpty());
}

TEST_F(MondeAvecScenes, TheMainSceneStandsInForAnActiveIdThatNamesNoScene)
{
    active = "disparue";
    const MondeVoix monde = etat->mondeVoix();
    EXPECT_EQ(monde.sceneActive, principale());
    EXPECT_EQ(monde.autresScenes, (QStringList{"Prod · Api", "Prod", "Docs"}));
}

TEST_F(MondeAvecScenes, ElsewhereFollowsTheInterfaceLanguage)
{
    scenes = {{.id = "C", .nom = "Docs"}};
    active = "C";
    Langue::setOverride(AppLanguage::En);
    const MondeVoix monde = etat->mondeVoix();
    EXPECT_EQ(monde.agentsEnScene,
              (QList<MondeVoix::AgentEnScene>{{"Orion", "working"}, {"Hermès", "replying"}}));
    EXPECT_EQ(monde.agentsAilleurs,
              (QList<MondeVoix::AgentAilleurs>{
                  {"Véga", "elsewhere"}, {"Lyre", "elsewhere"}, {"Hermès-2", "elsewhere"}}));
}

TEST_F(MondeCockpitTest, NamesTheCrewInFrenchWhateverTheLanguage)
{
    AppState &etat = construire();
    // No crew window can be open yet: the aviary lists the roles that are not idle.
    etat.setStatus(AgentKind::Scribe, AgentStatus::Error);
    etat.setStatus(AgentKind::Codeur, AgentStatus::Working);
    EXPECT_EQ(etat.mondeVoix().crew, (QStringList{"Forge", "Plume"}));

    etat.sourcesMonde().voliereAgents = [] {
        return QList<AgentKind>{AgentKind::Verificateur, AgentKind::Chef, AgentKind::Chercheur};
    };
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(etat.mondeVoix().crew, (QStringList{"Blitz", "Chef", "Longue-Vue"}));
}

// Writes a file of the private home for the length of a test.
class FichierTemporaire {
public:
    FichierTemporaire(QString chemin, const QByteArray &contenu) : m_chemin(std::move(chemin))
    {
        QDir().mkpath(QFileInfo(m_chemin).path());
        QFile f(m_chemin);
        ok = f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
    }
    ~FichierTemporaire() { QFile::remove(m_chemin); }
    bool ok = false;

private:
    QString m_chemin;
};

TEST_F(MondeCockpitTest, KnowsTheHostsOfTheHostsFileThenOfTheSshConfiguration)
{
    AppState &etat = construire();
    FichierTemporaire hotes(HotesSSH::fichier(QDir::homePath()), R"({"hotes": [
        {"nom": "atelier", "destination": "moi@atelier"},
        {"nom": "build", "destination": "ci@build", "options": ["-p", "2222"]}
    ]})");
    FichierTemporaire config(HotesSSH::fichierSSHConfig(QDir::homePath()),
                             "Host nas\n  HostName nas.local\nHost Atelier\n  User moi\n");
    ASSERT_TRUE(hotes.ok && config.ok);
    ASSERT_TRUE(HotesSSH::fichier(QDir::homePath()).startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    // The voice names the hosts store's list, the one the palette and the terminals use.
    EXPECT_EQ(etat.mondeVoix().hotes, QStringList{}) << "nothing loaded yet";
    etat.hotes().charger(QDir::homePath());
    EXPECT_EQ(etat.mondeVoix().hotes, (QStringList{"atelier", "build", "nas"}));
    // A caller that never says the hosts gets the same world without them.
    MondeVoix sansHotes = etat.mondeVoix();
    sansHotes.hotes.clear();
    EXPECT_EQ(MondeCockpit::mondeVoix(etat, false), sansHotes);

    // As last loaded: without the hosts file, the next load lets the configuration's "Atelier" in.
    QFile::remove(HotesSSH::fichier(QDir::homePath()));
    EXPECT_EQ(etat.mondeVoix().hotes, (QStringList{"atelier", "build", "nas"}));
    etat.hotes().charger(QDir::homePath());
    EXPECT_EQ(etat.mondeVoix().hotes, (QStringList{"nas", "Atelier"}));
}

} // namespace
