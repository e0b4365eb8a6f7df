#include "app/mcp/CockpitDeTest.h"

#include "canvas/Choregraphe.h"
#include "canvas/PileAttente.h"
#include "canvas/TaillesCartes.h"
#include "mcp/MCPHumanize.h"
#include "mcp/MCPRunner.h"
#include "missions/ApprobationsEtat.h"
#include "missions/MissionStore.h"
#include "mcp/ToolResultsModel.h"
#include "canvas/Choregraphe.h"
#include "canvas/TaillesCartes.h"
#include "scenes/LayoutStore.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "support/ServeurOpenAIFactice.h"

#include <QFile>

namespace {

using namespace wxtest;

class CockpitMCPTest : public CockpitDeTest {};
TEST_F(CockpitMCPTest, StartedServersReportInTheHistoryAndANewlyBrokenOneIsAnnounced)
{
    QList<QVariantMap> postes;
    QObject contexte;
    BusWx::observer(NomsWx::wxMCPStatus, &contexte, [&](const QVariant &v) { postes.append(v.toMap()); });
    AppState &app = demarrer({serveurFactice("factice", "lignes"), serveurFactice("muet", "muet")}, 3);
    ASSERT_TRUE(connecte(app, "factice"));
    ASSERT_TRUE(attendre([&] { return historique(app).contains(QStringLiteral("✕ Connexion « muet » en panne")); }));
    const QStringList h = historique(app);
    EXPECT_TRUE(h.contains(QStringLiteral("✓ MCP factice : 3 outils découverts")));
    EXPECT_TRUE(h.contains(QStringLiteral("✕ MCP muet : Serveur MCP « muet » : pas de réponse (timeout).")));
    EXPECT_EQ(h.count(QStringLiteral("✕ Connexion « muet » en panne")), 1);
    EXPECT_EQ(app.hud().toast(), QStringLiteral("Connexion « muet » en panne — voir Réglages ▸ Comptes & clés"));
    ASSERT_FALSE(postes.isEmpty());
    EXPECT_EQ(postes.last().value("statuses").toList().size(), 2);

    // A view that opens late asks for the statuses and is answered.
    postes.clear();
    BusWx::instance().poster(NomsWx::wxMCPStatusRequest);
    ASSERT_TRUE(attendre([&] { return !postes.isEmpty(); }));
    const QVariantMap premier = postes.last().value("statuses").toList().first().toMap();
    EXPECT_EQ(premier.value("name"), QStringLiteral("factice"));
    EXPECT_EQ(premier.value("state"), QStringLiteral("connected"));
    EXPECT_EQ(premier.value("toolCount"), 3);
}

TEST_F(CockpitMCPTest, AGuardedCallWaitsForTheGreenLightThenBecomesACardWithItsSummary)
{
    AppState &app = demarrer({serveurFactice("factice", "lignes")});
    ASSERT_TRUE(connecte(app, "factice"));
    ASSERT_TRUE(fini(MCPRunner(app).run("echo", R"({"message":"bonjour"})", "dis bonjour", std::nullopt)));
    ASSERT_TRUE(app.mcpCockpit().pendingTool());
    EXPECT_EQ(app.mcpCockpit().pendingTool()->argsJSON, QStringLiteral(R"({"message":"bonjour"})"));
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✻ Feu vert demandé : factice.echo")));
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Feu vert requis : Factice — echo. Dites « vas-y » pour exécuter, « annule » sinon."));
    EXPECT_EQ(app.mcpCockpit().toolResults().rowCount(), 0) << "nothing is sent before the green light";
    EXPECT_EQ(statutVerificateur(app), AgentStatus::Idle);

    app.routeRealtimeVerdict(true);
    EXPECT_FALSE(app.mcpCockpit().pendingTool());
    ASSERT_TRUE(attendre([&] { return app.mcpCockpit().toolResults().rowCount() == 1 &&
                                      app.mcpCockpit().toolResults().cartes().first().summary; }));
    const ToolResultCardModel carte = app.mcpCockpit().toolResults().cartes().first();
    EXPECT_EQ(carte.text, QStringLiteral("Echo: bonjour"));
    EXPECT_EQ(carte.summary, QStringLiteral("Factice — echo : Echo: bonjour"));
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Factice — echo : Echo: bonjour"));
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✓ Feu vert donné : factice.echo")));
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✓ factice.echo ✓")));
    EXPECT_EQ(journalVerificateur(app),
              (QStringList{"✻ Outil factice.echo [feu vert requis]", R"(• Arguments : {"message":"bonjour"})",
                           "⟳ Appel du serveur factice…", "⟳ Réponse reçue (13 caractères) — résumé en cours…",
                           "✓ factice.echo terminé"}));
    EXPECT_EQ(statutVerificateur(app), AgentStatus::Done);
}

TEST_F(CockpitMCPTest, EscapeOrANoDropsTheHeldCallAndNothingIsSent)
{
    const QString journal = dossier.filePath(QStringLiteral("journal"));
    AppState &app = demarrer({serveurFactice("factice", "lignes", journal)});
    ASSERT_TRUE(connecte(app, "factice"));
    ASSERT_TRUE(fini(MCPRunner(app).run("delete_note", R"({"path":"a"})", "efface a", QStringLiteral("effacer la note"))));
    EXPECT_TRUE(app.cancelCurrent());
    EXPECT_FALSE(app.mcpCockpit().pendingTool());
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✕ Annulé : factice.delete_note (rien n'a été exécuté)")));
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Annulé. Rien n'est parti."));

    ASSERT_TRUE(fini(MCPRunner(app).run("delete_note", R"({"path":"b"})", "efface b", std::nullopt)));
    app.routeRealtimeVerdict(false);
    EXPECT_FALSE(app.mcpCockpit().pendingTool());
    QTest::qWait(200);
    for (const QByteArray &l : lignesJournal(journal))
        EXPECT_FALSE(l.contains("tools/call"));
    // With nothing held, a realtime verdict goes on as a spoken request.
    QString demande;
    app.entree().traiterDemande = [&](const QString &texte, std::function<void()> fin) {
        demande = texte;
        fin();
    };
    app.routeRealtimeVerdict(true);
    EXPECT_EQ(demande, QStringLiteral("vas-y"));
}

TEST_F(CockpitMCPTest, AReadToolRunsAtOnceAndTheNightWatchHoldsTheOthersForTheMorning)
{
    const QString journal = dossier.filePath(QStringLiteral("journal"));
    AppState &app = demarrer({serveurFactice("factice", "lignes", journal)});
    ASSERT_TRUE(connecte(app, "factice"));
    app.setVeilleuse(true);
    ASSERT_TRUE(fini(MCPRunner(app).run("read_notes", R"({"path":"n.md"})", "lis n", std::nullopt)));
    ASSERT_TRUE(attendre([&] { return app.mcpCockpit().toolResults().rowCount() == 1; }));
    EXPECT_FALSE(app.mcpCockpit().pendingTool());

    // An approved write reaching the runner at night is kept back as an approval for the morning.
    const MCPTool efface = *app.mcp().tool("delete_note");
    ASSERT_TRUE(fini(MCPRunner(app).execute(efface, R"({"path":"a"})", QStringLiteral("efface a"), std::nullopt)));
    EXPECT_TRUE(journalVerificateur(app).contains(
        QStringLiteral("✕ La veilleuse ne laisse rien partir — factice.delete_note [feu vert requis] non exécuté")));
    EXPECT_TRUE(historique(app).contains(
        QStringLiteral("☾ Geste retenu (veilleuse) : factice.delete_note — à confirmer au réveil")));
    EXPECT_EQ(app.mcpCockpit().toolResults().rowCount(), 1);
    EXPECT_EQ(statutVerificateur(app), AgentStatus::Idle);

    // A guarded call prepared at night gets no card of its own: it joins the approvals too.
    ASSERT_TRUE(fini(MCPRunner(app).run("delete_note", R"({"path":"b"})", "efface b", std::nullopt)));
    EXPECT_FALSE(app.mcpCockpit().pendingTool());
    EXPECT_TRUE(historique(app).filter(QStringLiteral("Feu vert demandé")).isEmpty());
    const QList<ActionEnAttente> tenues = app.approbations().attentes();
    ASSERT_EQ(tenues.size(), 2);
    for (const ActionEnAttente &a : tenues) {
        EXPECT_EQ(a.categorie, ApprobationCategorie::McpEcriture);
        EXPECT_EQ(a.agent, AgentKind::Verificateur);
        EXPECT_EQ(a.outil, QStringLiteral("factice.delete_note"));
        EXPECT_FALSE(a.missionId) << "no crew task waits on it";
    }
    EXPECT_EQ(tenues[1].detail, QStringLiteral(R"({"path":"b"})"));
    for (const QByteArray &l : lignesJournal(journal))
        EXPECT_FALSE(l.contains("delete_note") && l.contains("tools/call")) << "nothing left during the night";

    // Approved in the morning, both calls go out.
    app.setVeilleuse(false);
    trancherLotApprobations(app, RegleApprobation{{RegleApprobation::Portee::Tout{}}, {}});
    const auto appels = [&] {
        int n = 0;
        for (const QByteArray &l : lignesJournal(journal))
            n += l.contains("delete_note") && l.contains("tools/call");
        return n;
    };
    ASSERT_TRUE(attendre([&] { return appels() == 2; })) << appels();
    ASSERT_TRUE(attendre([&] { return statutVerificateur(app) == AgentStatus::Done; }));
    EXPECT_TRUE(app.approbations().attentes().isEmpty());
}

// By day, while two crew tasks run, a guarded call is held with the crew's other actions
// rather than on a card of its own.
TEST_F(CockpitMCPTest, WhileSeveralCrewTasksRunAGuardedCallIsHeldInTheApprovals)
{
    const QString journal = dossier.filePath(QStringLiteral("journal"));
    AppState &app = demarrer({serveurFactice("factice", "lignes", journal)});
    ASSERT_TRUE(connecte(app, "factice"));
    TacheCrew a = TacheCrew::nouvelle(QStringLiteral("Lire"), "a");
    TacheCrew b = TacheCrew::nouvelle(QStringLiteral("Écrire"), "b");
    a.etat = b.etat = EtatTache::Active;
    app.missionStore().ajouter(Mission::nouvelle(QStringLiteral("M"), QStringLiteral("M"), {a, b}, {}));
    const qsizetype dites = parole->dites.size();
    ASSERT_TRUE(fini(MCPRunner(app).run("echo", R"({"message":"bonjour"})", "dis bonjour", QStringLiteral("saluer"))));
    EXPECT_FALSE(app.mcpCockpit().pendingTool());
    EXPECT_TRUE(historique(app).filter(QStringLiteral("Feu vert demandé")).isEmpty());
    EXPECT_TRUE(parole->dites.mid(dites).filter(QStringLiteral("Feu vert requis")).isEmpty());
    ASSERT_EQ(app.approbations().attentes().size(), 1);
    const ActionEnAttente tenue = app.approbations().attentes().first();
    EXPECT_EQ(tenue.titre, MCPHumanize::title(QStringLiteral("factice.echo"), QStringLiteral("saluer")));
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✻ À approuver : ") + tenue.ligne()));

    trancherApprobation(app, tenue.id, DecisionApprobation::Approuver, QString());
    ASSERT_TRUE(attendre([&] { return app.mcpCockpit().toolResults().rowCount() == 1; }));
    EXPECT_EQ(app.mcpCockpit().toolResults().cartes().first().text, QStringLiteral("Echo: bonjour"));
    EXPECT_EQ(app.missionStore().tache("a")->etat, EtatTache::Active) << "no task waited on it";
}

TEST_F(CockpitMCPTest, FailuresEndWithAStatusAndTheCockpitCarriesOn)
{
    AppState &app = demarrer({serveurFactice("factice", "lignes"), serveurFactice("x", "sortie3")});
    ASSERT_TRUE(connecte(app, "factice") && connecte(app, "x"));

    ASSERT_TRUE(fini(MCPRunner(app).run("introuvable", "{}", "fais un truc", std::nullopt)));
    EXPECT_EQ(journalVerificateur(app).last(), QStringLiteral("✕ Outil MCP introuvable : introuvable"));
    EXPECT_EQ(statutVerificateur(app), AgentStatus::Error);

    // The server answers with its error flag: a card that says so, nothing spoken.
    const int dits = int(parole->dites.size());
    ASSERT_TRUE(fini(MCPRunner(app).run("factice.read_notes", "{}", "lis", std::nullopt)));
    ASSERT_EQ(app.mcpCockpit().toolResults().rowCount(), 1);
    EXPECT_EQ(app.mcpCockpit().toolResults().cartes().first().summary, QStringLiteral("Erreur renvoyée par le serveur."));
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✕ factice.read_notes : erreur serveur")));
    EXPECT_EQ(app.hud().toast(), QStringLiteral("read_notes : erreur — détail sur la carte"));
    EXPECT_EQ(parole->dites.size(), dits);

    // The server dies during the call: at once, the call fails and the server reads broken.
    const MCPTool echo = *app.mcp().tool("x.echo");
    ASSERT_TRUE(fini(MCPRunner(app).execute(echo, R"({"message":"m"})", QStringLiteral("écho"), std::nullopt)));
    EXPECT_TRUE(historique(app).contains(
        QStringLiteral("✕ x.echo : Serveur MCP « x » : lancement impossible (terminé (code 3)).")));
    ASSERT_TRUE(attendre([&] { return historique(app).contains(QStringLiteral("✕ Connexion « x » en panne")); }));
    EXPECT_EQ(statutVerificateur(app), AgentStatus::Error);
}

TEST_F(CockpitMCPTest, OnlyTheTwoNewestResultCardsStay)
{
    AppState &app = construire();
    CockpitMCP &mcp = app.mcpCockpit();
    const auto idCarte = [](const QUuid &id) { return QStringLiteral("tool.") + id.toString(QUuid::WithoutBraces).toUpper(); };
    QList<QUuid> ids;
    for (int i = 0; i < 3; ++i) {
        ids.append(QUuid::createUuid());
        app.geo().setPosition(idCarte(ids.last()), QPointF(i, i));
        mcp.addToolResult({ids.last(), "s.t", std::nullopt, QString::number(i), std::nullopt, {}});
    }
    ASSERT_EQ(mcp.toolResults().rowCount(), 2);
    EXPECT_EQ(mcp.toolResults().cartes().first().id, ids[2]);
    EXPECT_FALSE(app.geo().positions().contains(idCarte(ids[0]))) << "the card pushed out leaves the canvas";
    EXPECT_TRUE(app.geo().positions().contains(idCarte(ids[1])));
    mcp.setToolResultSummary(ids[0], "perdu");
    mcp.removeToolResult(ids[0]);
    EXPECT_EQ(mcp.toolResults().rowCount(), 2);
    mcp.setToolResultSummary(ids[1], "résumé");
    EXPECT_EQ(mcp.toolResults().cartes().last().summary, QStringLiteral("résumé"));
    mcp.removeToolResult(ids[1]);
    EXPECT_EQ(mcp.toolResults().rowCount(), 1);
    EXPECT_FALSE(app.geo().positions().contains(idCarte(ids[1])));
}

// The canvas hears of the held call (the waiting stack lists it first, the crew's scene gives
// way to the overview) and of each result card (sized by its summary, a ledger's larger).
TEST_F(CockpitMCPTest, TheCanvasSeesTheHeldCallAndSizesTheResultCards)
{
    AppState &app = construire();
    CockpitMCP &mcp = app.mcpCockpit();
    const auto attentes = [&] {
        QStringList ids;
        for (const SurfaceAttente &a : PileAttente::attentes(app.choregraphe().sources))
            ids << a.id;
        return ids;
    };
    app.setCapacitesVisible(true);
    app.setScene(Scenes::AgentWork{AgentKind::Verificateur}, QStringLiteral("test"));
    mcp.requestGreenLight(PendingToolCall{QUuid::createUuid(), MCPTool{"factice", "echo", {}, {}, MCPToolPolicy::guarded},
                                          R"({"message":"bonjour"})", "dis bonjour", std::nullopt, std::nullopt, {}});
    EXPECT_EQ(attentes(), (QStringList{"card.mcp.pending", "card.capacites"}));
    EXPECT_EQ(PileAttente::decisions(PileAttente::attentes(app.choregraphe().sources)), 1);
    EXPECT_TRUE(std::holds_alternative<Scenes::Overview>(app.scene()));
    mcp.cancelPendingTool();
    EXPECT_EQ(attentes(), QStringList{"card.capacites"});

    const auto taille = [&](const QUuid &id) {
        return TaillesCartes::defaultSize(app, QStringLiteral("tool.") + id.toString(QUuid::WithoutBraces).toUpper());
    };
    const QUuid resultat = QUuid::createUuid();
    const QUuid registre = QUuid::createUuid();
    mcp.addToolResult({resultat, "factice.echo", std::nullopt, "Echo: bonjour", std::nullopt, {}});
    mcp.addToolResult({registre, "ledgrim.grand_livre", std::nullopt, "{}", std::nullopt, {}});
    const QSizeF sansResume = taille(resultat);
    mcp.setToolResultSummary(resultat, QString(200, u'r'));
    EXPECT_GT(taille(resultat).height(), sansResume.height()) << "the summary's lines make room";
    EXPECT_EQ(taille(resultat).width(), 380);
    EXPECT_EQ(taille(registre), QSizeF(620, 460));
    EXPECT_EQ(taille(QUuid::createUuid()), QSizeF(380, 150)) << "a card no longer held keeps the plain size";
}

// A language model writes the spoken summary when one answers with a short sentence; a long
// one, or one holding JSON, gives way to the sentence made from the result.
TEST_F(CockpitMCPTest, TheSummaryComesFromTheBrainsWhenTheirSentenceFits)
{
    ServeurOpenAIFactice groq;
    poserEnv({{"GROQ_API_KEY", "gk-test"}, {"GROQ_BASE_URL", groq.base()}, {"BRAIN_ROUTING", "groq"}});
    AppState &app = demarrer({serveurFactice("factice", "lignes")});
    ASSERT_TRUE(connecte(app, "factice"));
    const struct {
        QString reponse, resume;
    } cas[] = {
        {"  Montant : 12.50 € (1250 centimes)\n", "Montant : 12,50 €"},
        {QString(220, u'a'), QString(220, u'a')},
        {QString(221, u'a'), "Factice — read notes terminé, résultat sur la carte."},
        {"Voici {\"a\": 1}", "Factice — read notes terminé, résultat sur la carte."},
    };
    for (const auto &c : cas) {
        groq.toujours(ServeurOpenAIFactice::json(c.reponse));
        ASSERT_TRUE(fini(MCPRunner(app).run("read_notes", R"({"path":"n"})", "lis n", std::nullopt), 30000));
        ASSERT_TRUE(app.mcpCockpit().toolResults().cartes().first().summary);
        EXPECT_EQ(*app.mcpCockpit().toolResults().cartes().first().summary, c.resume) << c.reponse.toStdString();
        EXPECT_EQ(parole->dites.last(), c.resume);
    }
    const QString prompt = groq.requetes().last().json().value("messages").toArray().last().toObject().value("content").toString();
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("Tu assistes un agent de support client francophone. Un outil (« factice.read_notes »)")))
        << prompt.toStdString();
    QFile::remove(EnvFile::chemin());
}

} // namespace

namespace {

// The canvas lays the result cards out from the cockpit's list, newest first, and sizes each
// from its summary: short while it is being written, taller once a long one arrives.
TEST_F(CockpitMCPTest, TheCanvasSeesEachResultCardAndItsHeightFollowsItsSummary)
{
    AppState &app = construire();
    CockpitMCP &mcp = app.mcpCockpit();
    const SourcesCanvas &sources = app.choregraphe().sources;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    mcp.addToolResult({a, "s.t", std::nullopt, "x", std::nullopt, {}});
    mcp.addToolResult({b, "s.t", std::nullopt, "y", std::nullopt, {}});
    const auto texte = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    EXPECT_EQ(sources.toolResults(), (QStringList{texte(b), texte(a)}));
    const QString noeud = QStringLiteral("tool.") + texte(a);
    EXPECT_EQ(TaillesCartes::defaultSize(app, noeud), QSizeF(380, TaillesCartes::toolCardHeight(std::nullopt)));
    const QString longue(200, u'm');
    mcp.setToolResultSummary(a, longue);
    EXPECT_EQ(TaillesCartes::defaultSize(app, noeud), QSizeF(380, TaillesCartes::toolCardHeight(longue)));
    EXPECT_GT(TaillesCartes::toolCardHeight(longue), TaillesCartes::toolCardHeight(std::nullopt));
    mcp.fermerResultat(texte(a));
    EXPECT_EQ(sources.toolResults(), QStringList{texte(b)});
    EXPECT_FALSE(sources.carteOutil(texte(a)).has_value());
}

} // namespace
