#include "settings/FlagsCLI.h"
#include "settings/ModeRegles.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct ReglagesAgents : ::testing::Test {
    void SetUp() override { vider(); }
    void TearDown() override { vider(); }
    static void vider()
    {
        auto r = UserDefaults::ouvrir();
        for (const QString &cle : r->allKeys())
            if (cle.startsWith(QStringLiteral("agent")))
                r->remove(cle);
    }
    static void poser(const QString &cle, const QVariant &v) { UserDefaults::ouvrir()->setValue(cle, v); }
};

TEST(FlagsCLI, SplitsTheUsersFlagsLikeAShellWithoutEscapes)
{
    const struct {
        const char *texte;
        QStringList attendu;
    } cas[] = {
        {"", {}},
        {"  \t \n", {}},
        {"  --model   opus  ", {"--model", "opus"}},
        {"\"\"", {""}},
        {"'say \"hi\"'", {"say \"hi\""}},
        {"--name=\"a b\"c", {"--name=a bc"}},
        {"-x \"ouvert sans fin", {"-x", "ouvert sans fin"}},
        {"a\\ b", {"a\\", "b"}},
        {"a\r\nb", {"a\r", "b"}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FlagsCLI::decouper(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

TEST_F(ReglagesAgents, ArmingAddsWhatTheSettingsAskInOrder)
{
    const QStringList base = AgentCLI::claude().arguments;
    QStringList attendu = base;
    attendu << "--append-system-prompt" << ModeRegles::texte;
    EXPECT_EQ(FlagsCLI::armer(AgentCLI::claude()).arguments, attendu) << "direct answers are on when unset";

    poser("agents.reponsesDirectes", false);
    EXPECT_EQ(FlagsCLI::armer(AgentCLI::claude()), AgentCLI::claude());

    poser("agents.reponsesDirectes", QStringLiteral("non"));
    poser("agent.fonce.claude", true);
    poser("agents.caveman", true);
    poser("agent.flags.claude", QStringLiteral("--model opus"));
    const QStringList tout{"--dangerously-skip-permissions", "--append-system-prompt", ModeRegles::texte,
                           "--append-system-prompt", ModeCaveman::texte, "--model", "opus"};
    EXPECT_EQ(FlagsCLI::armer(AgentCLI::claude()).arguments, base + tout);
    EXPECT_EQ(FlagsCLI::armer(FlagsCLI::armer(AgentCLI::claude())).arguments.count("--model"), 2)
        << "arming twice adds twice";

    poser("agent.fonce.gemini", true);
    poser("agent.flags.gemini", QStringLiteral("--sandbox strict"));
    const QStringList gemini{"--yolo", "--sandbox", "strict"};
    EXPECT_EQ(FlagsCLI::armer(AgentCLI::gemini()).arguments, AgentCLI::gemini().arguments + gemini);
    poser("agent.fonce.opencode", true);
    EXPECT_EQ(FlagsCLI::armer(AgentCLI::opencode()), AgentCLI::opencode()) << "opencode has no such flag";
}

TEST(ModeRegles, TheBlockEndsTheFileAndLeavesWithTheSetting)
{
    const QString bloc = ModeRegles::bloc();
    EXPECT_EQ(ModeRegles::fichierAgents(QString(), true), bloc + "\n");
    EXPECT_EQ(ModeRegles::fichierAgents("# Projet\n\n" + bloc + "\n\nNotes\n", true),
              "# Projet\n\n\n\nNotes\n\n" + bloc + "\n");
    EXPECT_EQ(ModeRegles::fichierAgents(ModeRegles::fichierAgents("Notes", true), true),
              ModeRegles::fichierAgents("Notes", true));
    EXPECT_EQ(ModeRegles::fichierAgents("  # Projet\n" + bloc + "\nNotes  \n", true),
              "# Projet\n\nNotes\n\n" + bloc + "\n");
    EXPECT_EQ(ModeRegles::fichierAgents("\n" + bloc + "\n\n", false), QString());
    EXPECT_EQ(ModeRegles::fichierAgents("Texte\n" + QString(ModeRegles::debutBloc) + "\nsans fin", false),
              "Texte\n" + QString(ModeRegles::debutBloc) + "\nsans fin\n");
    const QString inverse = QString(ModeRegles::finBloc) + "\n" + QString(ModeRegles::debutBloc);
    EXPECT_EQ(ModeRegles::fichierAgents(inverse, true), inverse + "\n\n" + bloc + "\n");
}

TEST(ModeRegles, OnlyCodexFoldersAreTouchedAndNeverAFileThatIsNotText)
{
    QTemporaryDir d;
    const QString agents = d.filePath("AGENTS.md");
    ModeRegles::appliquerAgents("claude", d.path(), true);
    EXPECT_FALSE(QFile::exists(agents));
    ModeRegles::appliquerAgents("codex", d.path(), false);
    EXPECT_FALSE(QFile::exists(agents));
    ModeRegles::appliquerAgents("codex", d.path(), true);
    QFile f(agents);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), ModeRegles::bloc() + "\n");
    f.close();
    ModeRegles::appliquerAgents("codex", d.path(), false);
    EXPECT_FALSE(QFile::exists(agents)) << "nothing but the block: the file goes";

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\xfe binaire " + QByteArray(ModeRegles::debutBloc));
    f.close();
    ModeRegles::appliquerAgents("codex", d.path(), true);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\xff\xfe binaire " + QByteArray(ModeRegles::debutBloc));
}

} // namespace

#include "settings/ReglageResumes.h"

namespace {

TEST(ReglageResumes, OnUnlessFalseAndACadenceOnlyAmongTheThree)
{
    auto r = UserDefaults::ouvrir();
    r->remove(ReglageResumes::cleActifs);
    r->remove(ReglageResumes::cleCadence);
    EXPECT_TRUE(ReglageResumes::actifs());
    EXPECT_FALSE(ReglageResumes::cadence());
    r->setValue(ReglageResumes::cleActifs, QStringLiteral("false"));
    r->setValue(ReglageResumes::cleCadence, QStringLiteral("Vive"));
    EXPECT_TRUE(ReglageResumes::actifs());
    EXPECT_FALSE(ReglageResumes::cadence());
    r->setValue(ReglageResumes::cleActifs, false);
    r->setValue(ReglageResumes::cleCadence, QStringLiteral("eco"));
    EXPECT_FALSE(ReglageResumes::actifs());
    EXPECT_EQ(ReglageResumes::cadence(), ReglageResumes::Cadence::eco);
    r->remove(ReglageResumes::cleActifs);
    r->remove(ReglageResumes::cleCadence);
}

} // namespace
