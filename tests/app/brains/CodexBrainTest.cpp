#include "LedgerDeTest.h"
#include "brains/BrainMeter.h"
#include "brains/CodexBrain.h"

#include "support/EnFrancais.h"
#include "support/OutilsFactices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using wxtest::OutilsFactices;

namespace {

class CodexBrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        outils.installer(QStringLiteral("codex"));
    }

    // The -o file of the last run.
    static QString fichierSortie()
    {
        const QStringList a = OutilsFactices::arguments(OutilsFactices::appels(QStringLiteral("codex")).last());
        return a.value(a.indexOf(QStringLiteral("-o")) + 1);
    }

    wxtest::EnFrancais francais;
    LedgerDeTest ledger;
    OutilsFactices outils;
    CodexBrain codex;
};

} // namespace

TEST_F(CodexBrainTest, EachTaskGetsItsEffortAndThePromptComesOnStdin)
{
    OutilsFactices::scenario(QStringLiteral("codex"), {{"reponse", "Réponse\n"}});
    const QList<std::pair<BrainTask, QString>> efforts{{BrainTask::routing, "none"},   {BrainTask::drafting, "medium"},
                                                       {BrainTask::summary, "none"},   {BrainTask::composer, "medium"},
                                                       {BrainTask::extraction, "none"}, {BrainTask::forge, "high"}};
    for (const auto &[tache, effort] : efforts) {
        const auto r = QCoro::waitFor(codex.complete(QStringLiteral("Quelle heure ?"), 20, tache));
        ASSERT_TRUE(r.has_value()) << description(r.error()).toStdString();
        // Returned as written, its line break included.
        EXPECT_EQ(*r, QStringLiteral("Réponse\n"));
        const QJsonObject appel = OutilsFactices::appels(QStringLiteral("codex")).last();
        EXPECT_EQ(appel.value("stdin").toString(), QStringLiteral("Quelle heure ?"));
        const QString sortie = fichierSortie();
        EXPECT_EQ(OutilsFactices::arguments(appel),
                  (QStringList{"exec", "--ephemeral", "--skip-git-repo-check", "-s", "read-only", "--color", "never", "-c",
                               QStringLiteral("model_reasoning_effort=\"%1\"").arg(effort), "-o", sortie, "-"}))
            << toRaw(tache).toStdString();
        EXPECT_TRUE(QFileInfo(sortie).fileName().startsWith(QStringLiteral("wx-codex-")));
        EXPECT_FALSE(QFile::exists(sortie));
    }
    // "Quelle heure ?" is 14 characters (4 tokens), "Réponse\n" 8 (2).
    const auto lignes = ledger.lignes();
    ASSERT_EQ(lignes.size(), 6);
    EXPECT_EQ(lignes[0].brain, QStringLiteral("codex"));
    EXPECT_EQ(lignes[5].task, QStringLiteral("forge"));
    EXPECT_EQ(std::tuple(lignes[0].inputTokens, lignes[0].outputTokens, lignes[0].estimated), std::tuple(4, 2, true));
    EXPECT_FALSE(lignes[0].warm.has_value());
    EXPECT_FALSE(lignes[0].costUSD.has_value());
}

TEST_F(CodexBrainTest, FailuresNameCodexAndLeaveNoFileBehind)
{
    struct Cas {
        const char *nom;
        QJsonObject scenario;
        BrainError attendu;
    };
    const QString codexId = QStringLiteral("codex");
    const QList<Cas> cas{
        {"empty file", {{"reponse", ""}}, BrainError::emptyOutput(codexId)},
        {"blank file", {{"reponse", " \n\t"}}, BrainError::emptyOutput(codexId)},
        {"no file at all", QJsonObject{}, BrainError::emptyOutput(codexId)},
        {"status 2, nothing said", {{"exit", 2}}, BrainError::launchFailed(codexId, QStringLiteral("code 2"))},
        {"status 1 with its reason", {{"exit", 1}, {"stderr", "  Not logged in\n"}, {"reponse", "partiel"}},
         BrainError::launchFailed(codexId, QStringLiteral("Not logged in"))},
    };
    for (const Cas &c : cas) {
        OutilsFactices::scenario(QStringLiteral("codex"), c.scenario);
        const auto r = QCoro::waitFor(codex.complete(QStringLiteral("p"), 20, BrainTask::routing));
        ASSERT_FALSE(r.has_value()) << c.nom;
        EXPECT_EQ(std::get<BrainError>(r.error()), c.attendu) << c.nom;
        EXPECT_FALSE(QFile::exists(fichierSortie())) << c.nom;
    }
    EXPECT_TRUE(ledger.lignes().isEmpty());
}

TEST_F(CodexBrainTest, StreamingGivesTheWholeReplyOnceAfterTheRun)
{
    OutilsFactices::scenario(QStringLiteral("codex"), {{"reponse", "Tout d'un coup"}});
    QStringList vus;
    const auto r = QCoro::waitFor(codex.completeStreaming(QStringLiteral("p"), 20, BrainTask::summary, [&](const QString &t) { vus << t; }));
    EXPECT_EQ(r, ResultatCerveau(QStringLiteral("Tout d'un coup")));
    EXPECT_EQ(vus, QStringList{QStringLiteral("Tout d'un coup")});
}
