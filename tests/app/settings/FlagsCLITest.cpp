#include "settings/FlagsCLI.h"
#include "settings/ModeRegles.h"

#include "platform/UserDefaults.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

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

// Each row: the file as found, the setting, the file wanted ("" = no file). A file whose markers
// do not pair up cannot be told apart from the user's own text: it comes back as it was.
TEST(ModeRegles, TheBlockEndsTheFileAndLeavesWithTheSetting)
{
    const QString bloc = ModeRegles::bloc();
    const QString S = QString::fromLatin1(ModeRegles::debutBloc);
    const QString E = QString::fromLatin1(ModeRegles::finBloc);
    struct Cas {
        const char *nom;
        QString existant;
        bool actif;
        QString attendu;
    };
    const Cas cas[] = {
        {"no file, on", "", true, bloc + "\n"},
        {"no file, off", "", false, ""},
        {"block amid the user's text, on", "# Projet\n\n" + bloc + "\n\nNotes\n", true,
         "# Projet\n\n\n\nNotes\n\n" + bloc + "\n"},
        {"old block, blanks around, on", "  # Projet\n" + S + "\nvieux\n" + E + "\nNotes  \n", true,
         "# Projet\n\nNotes\n\n" + bloc + "\n"},
        {"only a block and blanks, off", "\n" + bloc + "\n\n", false, ""},
        {"user text, off", "Notes\n\n\n", false, "Notes\n"},
        {"two blocks, on", S + "a" + E + "\nMilieu\n" + S + "b" + E, true, "Milieu\n\n" + bloc + "\n"},
        // Paired first start with first end, these grew a block at each launch or ate text.
        {"end before start, on", E + "\n" + S, true, E + "\n" + S},
        {"lone start before a block, off", "A\n" + S + "\nB garde\n" + S + "x" + E + "\n", false,
         "A\n" + S + "\nB garde\n" + S + "x" + E + "\n"},
        {"lone start, off", "Texte\n" + S + "\nsans fin", false, "Texte\n" + S + "\nsans fin"},
        {"lone end, on", "A\n" + E + "\n", true, "A\n" + E + "\n"},
        {"nested blocks, on", S + S + "x" + E + E, true, S + S + "x" + E + E},
        {"a block, then a lone end, off", S + "x" + E + "\nA\n" + E, false, S + "x" + E + "\nA\n" + E},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(ModeRegles::fichierAgents(c.existant, c.actif), c.attendu);
    }
    // The same setting applied again changes nothing.
    EXPECT_EQ(ModeRegles::fichierAgents(ModeRegles::fichierAgents("Notes", true), true),
              ModeRegles::fichierAgents("Notes", true));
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

    // Off, a file without the block is never rewritten, not even to tidy its blank lines; the
    // other tools take the rules on their command line, never from the folder.
    wxtest::ecrireFichier(agents, "Notes\n\n\n");
    ModeRegles::appliquerAgents("codex", d.path(), false);
    for (const char *outil : {"claude", "gemini", "Codex"})
        ModeRegles::appliquerAgents(outil, d.path(), true);
    EXPECT_EQ(wxtest::lireFichier(agents), "Notes\n\n\n");

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xff\xfe binaire " + QByteArray(ModeRegles::debutBloc));
    f.close();
    ModeRegles::appliquerAgents("codex", d.path(), true);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\xff\xfe binaire " + QByteArray(ModeRegles::debutBloc));
    f.close();

    // A shared project where AGENTS.md is a link to a file of the user's: never written through,
    // and said.
    const wxtest::EnFrancais francais;
    QTemporaryDir ailleurs;
    const QString bashrc = ailleurs.filePath(".bashrc");
    wxtest::ecrireFichier(bashrc, "export PATH=$HOME/bin:$PATH\n");
    ASSERT_TRUE(QFile::remove(agents));
    ASSERT_TRUE(QFile::link(bashrc, agents));
    EXPECT_EQ(ModeRegles::appliquerAgents("codex", d.path(), true),
              agents + QString::fromUtf8(" est un lien : je n'écris pas à travers un lien."));
    EXPECT_EQ(wxtest::lireFichier(bashrc), "export PATH=$HOME/bin:$PATH\n");
}

// A file the block cannot be told apart from, or that is not text, is kept byte for byte, and
// the user is told why, at every launch that meets it.
TEST(ModeRegles, AFileItCannotReadSafelyIsKeptAndSaidSo)
{
    const wxtest::EnFrancais francais;
    QTemporaryDir d;
    const QString agents = d.filePath("AGENTS.md");
    const QByteArray S = ModeRegles::debutBloc, E = ModeRegles::finBloc;
    const QByteArray latin1 = "R\xe9ponses en Latin-1\n" + S + "\nx\n" + E + "\n";
    const QString pasUtf8 = agents + " n'est pas du texte UTF-8 : laissé tel quel, sans les réponses directes.";
    const QString impair = "Les marqueurs des réponses directes de " + agents + " ne vont pas par paires : laissé tel quel.";
    const struct {
        const char *nom;
        QByteArray octets;
        bool actif;
        QString phrase;
    } cas[] = {
        {"not UTF-8, on", latin1, true, pasUtf8},
        {"not UTF-8, off", latin1, false, pasUtf8},
        {"end before start, on", "A\n" + E + "\nB\n" + S + "\n", true, impair},
        {"lone start, off", "A\n" + S + "\nB \xc3\xa0 garder\n", false, impair},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        wxtest::ecrireFichier(agents, c.octets);
        for (int fois = 0; fois < 2; ++fois) {
            EXPECT_EQ(ModeRegles::appliquerAgents("codex", d.path(), c.actif), c.phrase);
            EXPECT_EQ(wxtest::lireFichier(agents), c.octets);
        }
    }
    // What it can rewrite, it rewrites without a word; off, a file without the block is none of
    // its business, whatever its encoding.
    wxtest::ecrireFichier(agents, "Notes\n");
    EXPECT_EQ(ModeRegles::appliquerAgents("codex", d.path(), true), std::nullopt);
    wxtest::ecrireFichier(agents, "R\xe9gles\n");
    EXPECT_EQ(ModeRegles::appliquerAgents("codex", d.path(), false), std::nullopt);
    EXPECT_EQ(wxtest::lireFichier(agents), "R\xe9gles\n");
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
