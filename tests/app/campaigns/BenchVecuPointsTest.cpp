// What the cockpit hands the lived-command bench: an interactive state (the test process's
// throw-away home, its ~/brelvo folder) and each place a request goes wrong, one line each.
#include "campaigns/BenchVecu.h"
#include "campaigns/BenchVecuStore.h"

#include "app/mcp/CockpitDeTest.h"

#include "door/PorteApplication.h"
#include "integrations/EnvFile.h"
#include "mcp/MCPRunner.h"
#include "orchestrator/Orchestrator.h"
#include "platform/UserDefaults.h"
#include "support/ServeurOpenAIFactice.h"

#include <QDir>
#include <QFile>

namespace {

using namespace wxtest;

class BenchVecuPoints : public CockpitDeTest {
protected:
    void SetUp() override
    {
        CockpitDeTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/brelvo")));
        QFile::remove(fichier());
        // The small intent model is a stage of its own: here requests go on to routing.
        UserDefaults::ouvrir()->setValue("moteurIntentionsActif", false);
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("moteurIntentionsActif");
        porte.reset();
        QFile::remove(EnvFile::chemin());
        CockpitDeTest::TearDown();
    }
    static QString fichier() { return home() + QStringLiteral("/brelvo/bench-vecu.jsonl"); }

    // An interactive state, its MCP servers listed in mcp.json and its brain the stand-in.
    AppState &vivant(const QList<MCPServerConfig> &serveurs = {})
    {
        wxtest::ecrireFichier(EnvFile::chemin(), "GROQ_API_KEY=cle-de-test\nGROQ_BASE_URL=" + cerveau.base().toUtf8()
                                                     + "\nBRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\n");
        poserMcpJson(mcpJson(serveurs));
        porte.reset();
        AppState &app = construire({}, false);
        // The door's application carries requests from the entry to the orchestrator.
        porte = std::make_unique<PorteApplication>(app);
        MCPConnection::Reglages r;
        r.grace = std::chrono::milliseconds(300);
        app.mcp().setReglages(r);
        return app;
    }
    // Every line recorded so far, once the bench's queue is through.
    QList<BenchVecuEntry> lignes() const
    {
        if (BenchVecuStore *b = etat->benchVecu())
            b->patienter();
        return BenchVecu::load(QString::fromUtf8(lireFichier(fichier())));
    }
    bool lignesAu(qsizetype n)
    {
        return attendre([&] { return lignes().size() >= n; }, 20000);
    }
    BenchVecuEntry attendue(const QString &phrase, const QString &signal) const
    {
        return BenchVecuEntry{.date = horloge->maintenant(), .phrase = phrase, .signal = signal};
    }
    static PendingClarification question(std::optional<QString> source)
    {
        PendingClarification q;
        q.prompt = QStringLiteral("Quel ticket ?");
        q.sourcePhrase = std::move(source);
        q.agent = AgentKind::Verificateur;
        return q;
    }

    ServeurOpenAIFactice cerveau;
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(BenchVecuPoints, AHeadlessStateHasNoBench)
{
    AppState &app = construire();
    EXPECT_EQ(app.benchVecu(), nullptr);
    app.orchestrator().setPendingClarification(question(QStringLiteral("ferme le ticket")));
    app.orchestrator().cancelClarification();
    EXPECT_FALSE(QFile::exists(fichier()));
}

TEST_F(BenchVecuPoints, ARequestTheBrainDidNotUnderstandIsKeptCleanedUp)
{
    cerveau.toujours(ServeurOpenAIFactice::json(R"({"agent":"scribe","intent":"incompris"})"));
    AppState &app = vivant();
    app.submit(QStringLiteral("euh range la lune bleue"), false);
    ASSERT_TRUE(lignesAu(1)) << historique(*etat).join('\n').toStdString();
    BenchVecuEntry e = attendue("range la lune bleue", "incompris");
    e.agent = "scribe";
    e.intent = "incompris";
    EXPECT_EQ(lignes(), QList<BenchVecuEntry>{e});
    EXPECT_TRUE(historique(*etat).contains("✕ Pas compris : « range la lune bleue »"));
}

TEST_F(BenchVecuPoints, AnAbandonedQuestionAndItsDroppedFollowUpGiveOneLineEach)
{
    const struct {
        const char *nom;
        std::optional<QString> source;
        QString suite;
        QList<BenchVecuEntry> attendu;
    } cas[] = {
        {"the phrase that raised it", QStringLiteral("  ferme le ticket du client "), QString(),
         {{.phrase = "ferme le ticket du client", .signal = "clarificationAbandoned"}}},
        {"only the question", std::nullopt, QString(),
         {{.phrase = "Quel ticket ?", .signal = "clarificationAbandoned", .context = "prompt seul"}}},
        // The question stands in only when nothing raised it: a blank phrase that did is no line.
        {"a blank source phrase", QStringLiteral("  "), QString(), {}},
        {"with a follow-up, the question first", QStringLiteral("ferme le ticket"), QStringLiteral(" puis préviens l'équipe "),
         {{.phrase = "ferme le ticket", .signal = "clarificationAbandoned"},
          {.phrase = "puis préviens l'équipe", .signal = "clarificationAbandoned", .context = "clarification abandonnée"}}},
    };
    for (const auto &c : cas) {
        QFile::remove(fichier());
        AppState &app = vivant();
        Orchestrator &o = app.orchestrator();
        o.setPendingClarification(question(c.source));
        if (!c.suite.isEmpty())
            o.deferredFollowup = c.suite;
        o.cancelClarification();
        QList<BenchVecuEntry> attendu = c.attendu;
        for (BenchVecuEntry &e : attendu)
            e.date = horloge->maintenant();
        EXPECT_EQ(lignes(), attendu) << c.nom;
        EXPECT_TRUE(historique(*etat).contains("✕ Clarification abandonnée")) << c.nom;
    }

    // A form alone is abandoned without a line: there was no question.
    QFile::remove(fichier());
    AppState &app = vivant();
    app.orchestrator().setPendingForm(ClarifyForm{"Quelle issue ?", {}, "Valider", "{issue}"});
    app.orchestrator().cancelClarification();
    EXPECT_TRUE(lignes().isEmpty());
}

TEST_F(BenchVecuPoints, ACancelledGreenLightKeepsTheCallSanitisedThenItsDroppedFollowUp)
{
    AppState &app = vivant();
    PendingToolCall appel;
    appel.id = QUuid::createUuid();
    appel.tool = {"everything", "echo", "Echoes", "{}", MCPToolPolicy::guarded};
    appel.argsJSON = R"({"message":"bonjour à tous","channel":"general","token":"xoxb-1"})";
    appel.requestText = " dis bonjour à l'équipe ";
    appel.intent = "saluer";
    app.orchestrator().deferredFollowup = "puis ferme le terminal";
    app.mcpCockpit().requestGreenLight(appel);
    app.submit(QStringLiteral("annule"), false);
    ASSERT_TRUE(attendre([&] { return !app.mcpCockpit().pendingTool(); })) << historique(*etat).join('\n').toStdString();

    BenchVecuEntry refus = attendue("dis bonjour à l'équipe", "greenLightCancelled");
    refus.agent = "verificateur";
    refus.intent = "saluer";
    refus.tool = "everything.echo";
    refus.args = R"({"channel":"general","message":"…","token":"…"})";
    BenchVecuEntry suite = attendue("puis ferme le terminal", "clarificationAbandoned");
    suite.context = "feu vert annulé";
    EXPECT_EQ(lignes(), (QList<BenchVecuEntry>{refus, suite}));
}

TEST_F(BenchVecuPoints, AnErrorResultAndAFailedCallAreKeptWithTheirContext)
{
    AppState &app = vivant({serveurFactice("factice", "lignes"), serveurFactice("panne", "sortie3")});
    ASSERT_TRUE(connecte(app, "factice"));
    ASSERT_TRUE(connecte(app, "panne"));
    const MCPTool lire = *app.mcp().tool("factice.read_notes");
    const MCPTool echo = *app.mcp().tool("panne.echo");

    ASSERT_TRUE(fini(MCPRunner(app).execute(lire, R"({"path":3,"api_key":"k"})", QStringLiteral("lis la note trois"),
                                            QStringLiteral("lire une note"))));
    ASSERT_TRUE(historique(*etat).contains("✕ factice.read_notes : erreur serveur")) << historique(*etat).join('\n').toStdString();
    ASSERT_TRUE(fini(MCPRunner(app).execute(echo, R"({"message":"salut"})", QStringLiteral("dis salut"), std::nullopt)));
    // A call without a request text has no phrase to keep.
    ASSERT_TRUE(fini(MCPRunner(app).execute(lire, R"({})", QStringLiteral("  "), std::nullopt)));

    BenchVecuEntry erreur = attendue("lis la note trois", "mcpError");
    erreur.agent = "verificateur";
    erreur.intent = "lire une note";
    erreur.tool = "factice.read_notes";
    erreur.args = R"({"api_key":"…","path":3})";
    erreur.context = "erreur serveur";
    BenchVecuEntry echec = attendue("dis salut", "mcpError");
    echec.agent = "verificateur";
    echec.tool = "panne.echo";
    echec.args = R"({"message":"…"})";
    echec.context = "échec appel";
    EXPECT_EQ(lignes(), (QList<BenchVecuEntry>{erreur, echec}));
}

} // namespace
