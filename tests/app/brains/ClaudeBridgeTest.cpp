#include "LedgerDeTest.h"
#include "brains/BrainMeter.h"
#include "brains/CLIRunner.h"
#include "brains/ClaudeBrain.h"
#include "brains/ClaudeBridge.h"
#include "brains/CodexBrain.h"

#include "support/EnFrancais.h"
#include "support/OutilsFactices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

using wxtest::OutilsFactices;

namespace {

QString ligne(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString delta(const QString &texte)
{
    return ligne({{"type", "stream_event"},
                  {"event", QJsonObject{{"type", "content_block_delta"},
                                        {"index", 0},
                                        {"delta", QJsonObject{{"type", "text_delta"}, {"text", texte}}}}}}) +
           u'\n';
}

QString resultat(const QString &texte, bool erreur = false, const QString &sousType = QStringLiteral("success"))
{
    return ligne({{"type", "result"},
                  {"subtype", sousType},
                  {"is_error", erreur},
                  {"result", texte},
                  {"usage", QJsonObject{{"input_tokens", 30}, {"cache_creation_input_tokens", 4}, {"cache_read_input_tokens", 500}, {"output_tokens", 6}}},
                  {"total_cost_usd", 0.0125}});
}

const QString init = ligne({{"type", "system"}, {"subtype", "init"}}) + u'\n';

QJsonArray sortie(std::initializer_list<std::pair<int, QString>> morceaux)
{
    QJsonArray a;
    for (const auto &[pause, texte] : morceaux)
        a.append(QJsonArray{pause, texte});
    return a;
}

// The claude brain on the fake tool in the test's home, with a ledger of its own.
class ClaudeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        outils.installer(QStringLiteral("claude"));
    }

    wxtest::EnFrancais francais;
    LedgerDeTest ledger;
    OutilsFactices outils;
    ClaudeBrain claude;
};

} // namespace

TEST_F(ClaudeBridgeTest, ThePromptGoesOnStdinToAToollessRunInAnEmptyPrivateFolder)
{
    OutilsFactices::scenario(QStringLiteral("claude"), {{"sortie", sortie({{0, resultat(QStringLiteral("{\"agent\":\"chef\"}"))}})}});
    const QString prompt = QStringLiteral("Route « ça » : ") + QString(70000, u'é'); // past what one argument may hold
    const auto r = QCoro::waitFor(claude.complete(prompt, 20, BrainTask::routing));
    ASSERT_TRUE(r.has_value()) << description(r.error()).toStdString();
    EXPECT_EQ(*r, QStringLiteral("{\"agent\":\"chef\"}"));

    const auto appels = OutilsFactices::appels(QStringLiteral("claude"));
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0].value("stdin").toString(), prompt);
    EXPECT_EQ(OutilsFactices::arguments(appels[0]),
              (QStringList{"-p", "--output-format", "json", "--max-turns", "1", "--strict-mcp-config", "--tools", "",
                           "--disallowedTools", ClaudeBridge::outilsInterdits(), "--system-prompt",
                           ClaudeBridge::systemPrompt(BrainTask::routing, std::nullopt), "--model", "haiku"}));
    EXPECT_TRUE(appels[0].value("vide").toBool());
    const QString dossier = appels[0].value("cwd").toString();
    EXPECT_TRUE(dossier.startsWith(QDir::tempPath())) << dossier.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dossier)); // removed with the run

    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes[0].brain, QStringLiteral("claude"));
    EXPECT_EQ(lignes[0].task, QStringLiteral("routing"));
    EXPECT_EQ(std::tuple(lignes[0].inputTokens, lignes[0].cacheCreation, lignes[0].cacheRead, lignes[0].outputTokens),
              std::tuple(30, 4, 500, 6));
    EXPECT_EQ(lignes[0].costUSD, std::optional(0.0125));
    EXPECT_FALSE(lignes[0].estimated);
    EXPECT_FALSE(lignes[0].warm.has_value());
}

TEST_F(ClaudeBridgeTest, ModelsAndSystemPromptsFollowTheTask)
{
    EXPECT_EQ(ClaudeBrain::model(BrainTask::routing), std::optional<QString>(QStringLiteral("haiku")));
    EXPECT_EQ(ClaudeBrain::model(BrainTask::extraction), std::optional<QString>(QStringLiteral("haiku")));
    for (BrainTask t : {BrainTask::drafting, BrainTask::summary, BrainTask::composer, BrainTask::forge})
        EXPECT_FALSE(ClaudeBrain::model(t).has_value()) << toRaw(t).toStdString();

    const QStringList flux = ClaudeBridge::arguments(true, BrainTask::drafting, std::nullopt, QStringLiteral("German"));
    EXPECT_EQ(flux, (QStringList{"-p", "--output-format", "stream-json", "--include-partial-messages", "--verbose", "--max-turns",
                                 "1", "--strict-mcp-config", "--tools", "", "--disallowedTools", ClaudeBridge::outilsInterdits(),
                                 "--system-prompt", ClaudeBridge::systemPrompt(BrainTask::drafting, QStringLiteral("German"))}));
    EXPECT_TRUE(flux.last().endsWith(QStringLiteral(" in German.")));
    EXPECT_TRUE(ClaudeBridge::systemPrompt(BrainTask::drafting, std::nullopt).endsWith(QStringLiteral("the language the customer wrote in.")));
}

TEST_F(ClaudeBridgeTest, WhatTheToolPrintsDecidesTheOutcome)
{
    struct Cas {
        const char *nom;
        QJsonObject scenario;
        std::variant<QString, ClaudeError> attendu;
        int lignes; // ledger lines written
    };
    const QString envOk = resultat(QStringLiteral("Voici."));
    const QList<Cas> cas{
        {"plain text, trimmed", {{"sortie", sortie({{0, "  texte libre \n"}})}}, QStringLiteral("texte libre"), 0},
        {"envelope without usage", {{"sortie", sortie({{0, "{\"type\":\"result\",\"result\":\"R\"}"}})}}, QStringLiteral("R"), 0},
        {"is_error envelope (not logged in)",
         {{"sortie", sortie({{0, resultat(QStringLiteral("Invalid API key · Please run /login"), true)}})}, {"exit", 1}},
         ClaudeError::launchFailed(QStringLiteral("Invalid API key · Please run /login")), 0},
        {"error subtype with status 0",
         {{"sortie", sortie({{0, resultat(QStringLiteral("Trop de tours"), false, QStringLiteral("error_max_turns"))}})}},
         ClaudeError::launchFailed(QStringLiteral("Trop de tours")), 0},
        {"an envelope with a failing status is no answer", {{"sortie", sortie({{0, envOk}})}, {"exit", 1}},
         ClaudeError::launchFailed(QStringLiteral("Voici.")), 0},
        {"failure with stderr", {{"stderr", "boom\n"}, {"exit", 2}}, ClaudeError::launchFailed(QStringLiteral("boom\n")), 0},
        {"failure without a word", {{"exit", 2}}, ClaudeError::launchFailed(QStringLiteral("code 2")), 0},
        {"killed by a signal", {{"tuer", true}}, ClaudeError::timedOut(), 0},
        {"nothing at all", QJsonObject{}, ClaudeError::emptyOutput(), 0},
        {"blank output", {{"sortie", sortie({{0, " \n\n"}})}}, ClaudeError::emptyOutput(), 0},
    };
    for (const Cas &c : cas) {
        OutilsFactices::scenario(QStringLiteral("claude"), c.scenario);
        const auto r = QCoro::waitFor(ClaudeBridge::complete(QStringLiteral("p"), 20, std::nullopt, BrainTask::summary, std::nullopt));
        if (const auto *texte = std::get_if<QString>(&c.attendu)) {
            ASSERT_TRUE(r.has_value()) << c.nom << " : " << r.error().description().toStdString();
            EXPECT_EQ(*r, *texte) << c.nom;
        } else {
            ASSERT_FALSE(r.has_value()) << c.nom;
            EXPECT_EQ(r.error(), std::get<ClaudeError>(c.attendu)) << c.nom;
        }
    }
    EXPECT_TRUE(ledger.lignes().isEmpty());

    // Through the brain the tool's error keeps its own sentence, which the cascade shows.
    OutilsFactices::scenario(QStringLiteral("claude"),
                             {{"sortie", sortie({{0, resultat(QStringLiteral("Invalid API key · Please run /login"), true)}})}});
    const auto r = QCoro::waitFor(claude.complete(QStringLiteral("p"), 20, BrainTask::routing));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(description(r.error()), QStringLiteral("Lancement de claude impossible : Invalid API key · Please run /login"));
}

TEST_F(ClaudeBridgeTest, AHangingToolEndsAsATimeOutWithinTheGrace)
{
    OutilsFactices::scenario(QStringLiteral("claude"), {{"sortie", sortie({{60000, "trop tard"}})}});
    QElapsedTimer montre;
    montre.start();
    const auto r = QCoro::waitFor(ClaudeBridge::complete(QStringLiteral("p"), 0.5, std::nullopt, BrainTask::routing, std::nullopt));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), ClaudeError::timedOut());
    EXPECT_LT(montre.elapsed(), 500 + CLIRunner::grace.count() + 2000);
}

TEST_F(ClaudeBridgeTest, AStreamGrowsThroughTheCallbackAndEndsWithTheWholeText)
{
    // Two deltas in one write, two more 300 ms later, the result line without its line feed.
    OutilsFactices::scenario(QStringLiteral("claude"),
                             {{"sortie", sortie({{0, init + delta(QStringLiteral("Bon")) + delta(QStringLiteral("jour"))},
                                                 {300, delta(QStringLiteral(" à")) + delta(QStringLiteral(" vous"))},
                                                 {0, ligne({{"type", "assistant"}}) + u'\n'},
                                                 {0, resultat(QStringLiteral("Bonjour à vous"))}})}});
    QStringList vus;
    const auto r = QCoro::waitFor(claude.completeStreaming(QStringLiteral("p"), 20, BrainTask::summary, [&](const QString &t) { vus << t; }));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QStringLiteral("Bonjour à vous"));
    EXPECT_EQ(vus, (QStringList{QStringLiteral("Bonjour"), QStringLiteral("Bonjour à vous"), QStringLiteral("Bonjour à vous")}));
    EXPECT_TRUE(ledger.lignes().isEmpty());

    // Only a result line: its text is the answer, given once at the end.
    OutilsFactices::scenario(QStringLiteral("claude"), {{"sortie", sortie({{0, init + resultat(QStringLiteral("Seul"))}})}});
    vus.clear();
    EXPECT_EQ(QCoro::waitFor(claude.completeStreaming(QStringLiteral("p"), 20, BrainTask::summary, [&](const QString &t) { vus << t; })),
              ResultatCerveau(QStringLiteral("Seul")));
    EXPECT_EQ(vus, QStringList{QStringLiteral("Seul")});

    // A failed run never hands its error text over as an answer.
    OutilsFactices::scenario(QStringLiteral("claude"),
                             {{"sortie", sortie({{0, init + resultat(QStringLiteral("Invalid API key · Please run /login"), true)}})}});
    vus.clear();
    const auto echec = QCoro::waitFor(claude.completeStreaming(QStringLiteral("p"), 20, BrainTask::summary, [&](const QString &t) { vus << t; }));
    ASSERT_FALSE(echec.has_value());
    EXPECT_EQ(description(echec.error()), QStringLiteral("Lancement de claude impossible : Invalid API key · Please run /login"));
    EXPECT_EQ(vus, QStringList{QString()});
}

TEST(StreamAccumulator, DeltasWithin80msGiveOneCallbackAndTheRestComeNextOrAtTheEnd)
{
    qint64 maintenant = 0;
    QStringList vus;
    StreamAccumulator acc([&](const QString &t) { vus << t; }, [&] { return maintenant; });
    const QByteArray a = delta(QStringLiteral("a")).toUtf8(), b = delta(QStringLiteral("b")).toUtf8(),
                     c = delta(QStringLiteral("c")).toUtf8();
    acc.ingest(a);                      // t=0: first text, told at once
    maintenant = 30;
    acc.ingest(b.left(10));             // half a line: nothing yet
    acc.ingest(b.mid(10));              // t=30: within 80 ms, held
    maintenant = 80;
    acc.ingest(c);                      // exactly 80 ms: still held
    maintenant = 81;
    acc.ingest(ligne({{"type", "ping"}}).toUtf8() + '\n'); // later, but no new text
    maintenant = 200;
    acc.ingest(delta(QStringLiteral("d")).toUtf8() + resultat(QStringLiteral("ignoré")).toUtf8()); // told with the held deltas
    EXPECT_EQ(acc.finish(), QStringLiteral("abcd"));
    EXPECT_EQ(vus, (QStringList{QStringLiteral("a"), QStringLiteral("abcd"), QStringLiteral("abcd")}));
}

TEST_F(ClaudeBridgeTest, ToolsAreFoundInTheirOwnOrderAndNeverOnTheMachine)
{
    // claude: the home's folder first; codex: Homebrew's first. System folders are looked for
    // under the test's home.
    const QString maisonClaude = QDir::homePath() + QStringLiteral("/.local/bin/claude");
    outils.installer(QStringLiteral("claude"), QStringLiteral("opt/homebrew/bin"));
    EXPECT_EQ(ClaudeBridge::locateBinary(), std::optional(maisonClaude));
    outils.installer(QStringLiteral("codex"));
    const QString brewCodex = outils.installer(QStringLiteral("codex"), QStringLiteral("opt/homebrew/bin"));
    EXPECT_EQ(CodexBrain::locateBinary(), std::optional(brewCodex));
    EXPECT_TRUE(brewCodex.startsWith(QDir::homePath() + QStringLiteral("/opt/homebrew/bin")));

    // A file one may not run is no tool.
    QFile::setPermissions(maisonClaude, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(QDir::homePath() + QStringLiteral("/opt/homebrew/bin/claude"));
    EXPECT_FALSE(ClaudeBridge::isAvailable());
    EXPECT_FALSE(claude.isAvailable());
    const auto r = QCoro::waitFor(claude.complete(QStringLiteral("p"), 5, BrainTask::routing));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(description(r.error()), QStringLiteral("Binaire « claude » introuvable (installez-le dans ~/.local/bin)."));
}
