#include "app/door/PorteApplication.h"
#include "app/door/PorteCommande.h"

#include "../state/EtatDeTest.h"
#include "ClientPorte.h"

#include "intents/MondeCockpit.h"
#include "intents/SourcesMonde.h"
#include "scenes/SceneWorkspace.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace clientporte;

namespace {

using PorteEtatTest = wxtest::EtatDeTest;

// The door's "etat" on the cockpit's own state, over the wire and through harlunectl.
TEST_F(PorteEtatTest, AnswersTheBoardOfTheCockpit)
{
    AppState &etat = construire();
    etat.terminaux().setSessions(wxtest::terminauxDeTest());
    PorteApplication application(etat);
    application.demarrerPorte();
    PorteCommande *porte = application.commutateur().porte();
    ASSERT_NE(porte, nullptr);
    ASSERT_TRUE(attendre([&] { return porte->endpointPublie(); }));

    const QString scene = SceneWorkspace::principale().nom;
    const QString parle = "Scène " + scene + " — Orion travaille, Véga attend une réponse, Lyre terminé.";

    const QByteArray reponse =
        echanger(porte->port(), {requete(porte->token().toUtf8(), R"({"action":"etat"})")});
    EXPECT_EQ(statut(reponse), "HTTP/1.1 200 OK");
    const QJsonObject objet = QJsonDocument::fromJson(corps(reponse)).object();
    EXPECT_EQ(objet.value("ok"), true);
    EXPECT_EQ(objet.value("spoken_text").toString(), parle);
    const QJsonObject data = objet.value("data").toObject();
    EXPECT_EQ(data.value("scene").toString(), scene);
    EXPECT_EQ(data.value("dossier"), "");
    EXPECT_EQ(
        data.value("agents").toArray(),
        (QJsonArray{
            QJsonObject{{"nom", "Orion"},
                        {"etat", "travaille"},
                        {"activite", "travaille"},
                        {"tmux", "wx-orion"},
                        {"hote", ""},
                        {"fin", ""},
                        {"en_attente", QJsonArray{}}},
            QJsonObject{{"nom", "Véga"},
                        {"etat", "attend une réponse"},
                        {"activite", "besoin"},
                        {"tmux", "wx-vega"},
                        {"hote", "atelier"},
                        {"fin", ""},
                        {"en_attente", QJsonArray{}}},
            // An ended tool is said to have ended, never to be at rest.
            QJsonObject{{"nom", "Lyre"},
                        {"etat", "terminé"},
                        {"activite", "mort"},
                        {"tmux", ""},
                        {"hote", ""},
                        {"fin", "terminé"},
                        {"en_attente", QJsonArray{}}},
        }));
    EXPECT_EQ(data.value("ailleurs").toArray(), QJsonArray{});
    EXPECT_EQ(data.value("autres_scenes").toArray(), QJsonArray{});
    EXPECT_EQ(data.value("crew").toArray(), QJsonArray{});

    QProcess ctl;
    ctl.start(wxtest::builtProgram("harlunectl"), {"etat"});
    ctl.closeWriteChannel();
    // The door answers on this thread's loop, so the wait spins it.
    ASSERT_TRUE(attendre([&] { return ctl.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ctl.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(ctl.readAllStandardOutput()), parle + "\n");
    application.arreterPorte();
}

// The board `etat` reads works each session's state out once for the world and the sessions
// alike: whichever sessions are hidden, it is what the two separate readings give, each
// session with its own state.
TEST_F(PorteEtatTest, TheBoardAtOneInstantIsTheWorldAndTheSessions)
{
    AppState &etat = construire();
    etat.terminaux().setSessions(wxtest::terminauxDeTest());
    QSet<QString> masquees;
    etat.sourcesMonde().masquees = [&] { return masquees; };
    PorteApplication application(etat);
    const QList<QSet<QString>> cas{{}, {"term.1"}, {"term.2"}, {"term.1", "term.3"}, {"term.1", "term.2", "term.3"}};
    for (const QSet<QString> &c : cas) {
        masquees = c;
        const auto plateau = application.plateau();
        ASSERT_TRUE(plateau);
        EXPECT_EQ(plateau->monde, MondeCockpit::mondeVoix(etat, false)) << QStringList(c.values()).join(u',').toStdString();
        EXPECT_EQ(plateau->sessions, application.sessions(application.maintenant()));
    }
    masquees = {"term.1"};
    EXPECT_EQ(application.plateau()->monde.agentsEnScene,
              (QList<MondeVoix::AgentEnScene>{{"Véga", "attend une réponse"}, {"Lyre", "terminé"}}));
}

} // namespace
