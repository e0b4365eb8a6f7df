#include "app/door/DispatcheurPorte.h"
#include "app/door/PorteCommande.h"

#include "ClientPorte.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace clientporte;

namespace {

// A board with one scene and two agents, one of them on an SSH host.
class Plateau : public ApplicationPorte {
public:
    std::optional<MondeVoix> mondeVoix() override
    {
        return MondeVoix{.sceneActive = "Prod",
                         .agentsEnScene = {{"Merlin", "travaille"}},
                         .agentsAilleurs = {{"Harfang", "API"}}};
    }
    QList<SessionPorte> sessions(const QDateTime &) override
    {
        return {{"term.1", "Merlin", "wx-merlin", "", SessionPorte::Activite::travaille},
                {"term.2", "Harfang", "wx-harfang", "atelier", SessionPorte::Activite::besoin}};
    }
};

struct SortiePorte {
    int code = -1;
    QByteArray stdout_;
};

// Runs a companion while this thread's loop keeps serving the door it talks to.
SortiePorte lancer(const QString &programme, const QStringList &arguments, const QByteArray &entree = {})
{
    QProcess processus;
    processus.start(programme, arguments);
    processus.write(entree);
    processus.closeWriteChannel();
    attendre([&] { return processus.state() == QProcess::NotRunning; }, 15000);
    return {processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1,
            processus.readAllStandardOutput()};
}

class PorteBoutEnBout : public ::testing::Test {
protected:
    void SetUp() override
    {
        porte.demarrer();
        ASSERT_TRUE(porte.endpointPublie());
    }
    Plateau plateau;
    DispatcheurPorte dispatcheur{plateau};
    PorteCommande porte{&dispatcheur};
};

TEST_F(PorteBoutEnBout, AnswersTheStateOverTheWire)
{
    const QByteArray reponse =
        echanger(porte.port(), {requete(porte.token().toUtf8(), R"({"action":"etat"})")});
    EXPECT_EQ(statut(reponse), "HTTP/1.1 200 OK");
    const QJsonObject objet = QJsonDocument::fromJson(corps(reponse)).object();
    EXPECT_EQ(objet.value("ok"), true);
    EXPECT_EQ(objet.value("spoken_text"), "Scène Prod — Merlin travaille — ailleurs : Harfang sur API.");
    const QJsonObject data = objet.value("data").toObject();
    EXPECT_EQ(data.value("scene"), "Prod");
    EXPECT_EQ(data.value("ailleurs").toArray().at(0).toObject(), (QJsonObject{{"nom", "Harfang"},
                                                                              {"scene", "API"},
                                                                              {"activite", "besoin"},
                                                                              {"tmux", "wx-harfang"},
                                                                              {"hote", "atelier"},
                                                                              {"fin", ""},
                                                                              {"en_attente", QJsonArray{}}}));
}

TEST_F(PorteBoutEnBout, ServesHarlunectl)
{
    const QString ctl = wxtest::builtProgram("harlunectl");
    const SortiePorte texte = lancer(ctl, {"etat"});
    EXPECT_EQ(texte.code, 0);
    EXPECT_EQ(texte.stdout_, "Scène Prod — Merlin travaille — ailleurs : Harfang sur API.\n");

    const SortiePorte json = lancer(ctl, {"etat", "--json"});
    EXPECT_EQ(json.code, 0);
    EXPECT_EQ(QJsonDocument::fromJson(json.stdout_)
                  .object()
                  .value("data")
                  .toObject()
                  .value("agents")
                  .toArray()
                  .size(),
              1);

    // A verb the application has not wired yet is refused, plainly.
    const SortiePorte refus = lancer(ctl, {"taches"});
    EXPECT_EQ(refus.code, 1);
}

TEST_F(PorteBoutEnBout, ServesHarluneMcpToolCalls)
{
    const QByteArray messages =
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
        "\n"
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"hrl_etat","arguments":{}}})"
        "\n";
    const SortiePorte sortie = lancer(wxtest::builtProgram("harlune-mcp"), {}, messages);
    EXPECT_EQ(sortie.code, 0);
    const QList<QByteArray> lignes = sortie.stdout_.trimmed().split('\n');
    ASSERT_EQ(lignes.size(), 2);
    const QJsonObject appel = QJsonDocument::fromJson(lignes[1]).object();
    EXPECT_EQ(appel.value("id"), 2);
    EXPECT_TRUE(QJsonDocument(appel).toJson().contains("Merlin travaille")) << lignes[1].toStdString();
}

// A post-it of 3 MB passes the door's bound: the door's own refusal reaches the agent as the
// door wrote it, the tool call marked failed.
TEST_F(PorteBoutEnBout, AToolCallPastTheDoorsBoundGetsTheDoorsRefusal)
{
    const QByteArray messages =
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
        "\n"
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"hrl_postit","arguments":{"texte":")" +
        QByteArray(3 * 1024 * 1024, 'p') + R"("}}})" + "\n";
    const SortiePorte sortie = lancer(wxtest::builtProgram("harlune-mcp"), {}, messages);
    EXPECT_EQ(sortie.code, 0);
    const QList<QByteArray> lignes = sortie.stdout_.trimmed().split('\n');
    ASSERT_EQ(lignes.size(), 2);
    const QJsonObject resultat = QJsonDocument::fromJson(lignes[1]).object().value("result").toObject();
    EXPECT_EQ(resultat.value("isError"), true) << lignes[1].left(500).toStdString();
    EXPECT_EQ(resultat.value("content").toArray().at(0).toObject().value("text"),
              QString::fromUtf8(R"({"error":"requête illisible","ok":false})"))
        << lignes[1].left(500).toStdString();
}

} // namespace
