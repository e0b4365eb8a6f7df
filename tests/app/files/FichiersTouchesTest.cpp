#include "files/FichiersTouches.h"

#include "headless/HooksStatut.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using FichiersTouches::EvenementFichier;
using FichiersTouches::NatureToucher;

namespace {

QString identite(const QString &p) { return p; }

QDateTime secondes(double s) { return QDateTime::fromMSecsSinceEpoch(qint64(s * 1000), Qt::UTC); }

// Restores the process-wide identity target a test changes.
struct CibleGardee {
    std::optional<QString> avant = FichiersTouches::cibleJournal();
    ~CibleGardee() { FichiersTouches::poserCibleJournal(avant); }
};

} // namespace

TEST(FichiersTouches, OneHookRecordGivesAtMostOneEvent)
{
    const struct {
        const char *ligne;
        std::optional<EvenementFichier> attendu;
    } cas[] = {
        {R"({"tool_name":"Edit","tool_input":{"file_path":"a.cpp"}})", EvenementFichier{"a.cpp", NatureToucher::modifie, {}}},
        {R"({"hook_event_name":"PostToolUse","tool_name":"Write","tool_input":{"file_path":"  b  "}})",
         EvenementFichier{"b", NatureToucher::modifie, {}}},
        {R"({"hook_event_name":"PreToolUse","tool_name":"Edit","tool_input":{"file_path":"a.cpp"}})", std::nullopt},
        {R"({"hook_event_name":7,"tool_name":"Read","tool_input":{"path":"r"}})", EvenementFichier{"r", NatureToucher::lu, {}}},
        {R"({"tool_name":"Glob","tool_input":{"pattern":"*.cpp","path":"src"}})", std::nullopt},
        {R"({"tool_name":"Grep","tool_input":{"pattern":"x","path":"src"}})", std::nullopt},
        {R"({"tool_name":"Edit","tool_input":{"file_path":"  ","path":"p"}})", EvenementFichier{"p", NatureToucher::modifie, {}}},
        {R"({"tool_name":"NotebookEdit","tool_input":{"notebook_path":"n.ipynb"}})",
         EvenementFichier{"n.ipynb", NatureToucher::modifie, {}}},
        {R"({"tool_name":"Bash","tool_input":{"file_path":"x"}})", std::nullopt},
        {R"({"tool_name":"WebFetch","tool_input":{"file_path":"x"}})", std::nullopt},
        {R"({"tool_name":"Edit","tool_input":"a.cpp"})", std::nullopt},
        {R"({"tool_input":{"file_path":"x"}})", std::nullopt},
        {R"({"tool_name":"Edit","tool_input":{"file_path":"a"}} {"tool_name":"Edit"})", std::nullopt},
        {R"(["tool_name","Edit"])", std::nullopt},
        {"garbage", std::nullopt},
        {"   ", std::nullopt},
        {R"({"tool_name":"Read","tool_input":{"file_path":"d"},"timestamp":"12","time":0,"epoch":1710000000.5})",
         EvenementFichier{"d", NatureToucher::lu, secondes(1710000000.5)}},
        {R"({"tool_name":"Read","tool_input":{"file_path":"d"},"timestamp":-4})", EvenementFichier{"d", NatureToucher::lu, {}}},
        {R"({"tool_name":"Read","tool_input":{"file_path":"d"},"time":1e300})", EvenementFichier{"d", NatureToucher::lu, {}}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FichiersTouches::evenement(QString::fromUtf8(c.ligne), identite), c.attendu) << c.ligne;
}

TEST(FichiersTouches, PathsAreStandardisedAndAbsoluteOnesMadeReal)
{
    QTemporaryDir d;
    const QString vrai = QDir(d.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(vrai + "/cible"));
    ASSERT_TRUE(QFile::link(vrai + "/cible", vrai + "/lien"));
    EXPECT_EQ(FichiersTouches::normaliser("  src/./a.cpp\t"), "src/a.cpp");
    EXPECT_EQ(FichiersTouches::normaliser(vrai + "/lien//neuf.txt"), vrai + "/cible/neuf.txt");
    EXPECT_EQ(FichiersTouches::normaliser(" "), "");
}

TEST(FichiersTouches, CompactionKeepsTheNewestHalf)
{
    EXPECT_EQ(FichiersTouches::compacter("aa\nbb\n", 6), std::nullopt);
    EXPECT_EQ(FichiersTouches::compacter("aa\nbb\ncc\n", 8), "cc\n") << "half of 8 holds one line of 3 bytes";
    EXPECT_EQ(FichiersTouches::compacter("aa\nbb\ncc\n\n", 8), "cc\n");
    EXPECT_EQ(FichiersTouches::compacter("a\nb\nc\nd\n", 7), "d\n");
    EXPECT_EQ(FichiersTouches::compacter("a\nb\nc\nd\ne\n", 8), "d\ne\n") << "line feeds count";
    EXPECT_EQ(FichiersTouches::compacter("a\nbbbbbbbbbb\n", 4), "bbbbbbbbbb\n") << "the newest line is kept alone";
    EXPECT_EQ(FichiersTouches::compacter("\n\n\n\n\n\n", 4), "");
}

class JournalOutils : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString base() const { return dossier.path(); }
    QString journal() const { return HooksStatut::chemin(base(), "term.1", HooksStatut::suffixeOutils); }
    static QByteArray ligne(int i)
    {
        return QByteArray(R"({"hook_event_name":"PostToolUse","tool_name":"Edit","tool_input":{"file_path":"f)") +
               QByteArray::number(i) + R"("},"padding":")" + QByteArray(200, 'x') + "\"}\n";
    }
};

TEST_F(JournalOutils, AGrownJournalIsCutAndLaterLinesStillCount)
{
    EXPECT_TRUE(FichiersTouches::evenementsSurDisque(base(), "term.1").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(HooksStatut::dossier(base()))) << "a read creates nothing";

    FichiersTouches::reinitialiser(base(), "term.1");
    QByteArray texte;
    int n = 0;
    while (texte.size() < 600 * 1024)
        texte += ligne(n++);
    wxtest::ecrireFichier(journal(), texte);

    const auto lus = FichiersTouches::evenementsSurDisque(base(), "term.1");
    EXPECT_LT(QFileInfo(journal()).size(), 256 * 1024 + 1);
    ASSERT_FALSE(lus.isEmpty());
    EXPECT_EQ(lus.last().chemin, QString("f%1").arg(n - 1));

    // The hook goes on appending to the compacted journal.
    QProcess sh;
    sh.start("/bin/sh", {"-c", FichiersTouches::commande(journal())});
    sh.write(ligne(n));
    sh.closeWriteChannel();
    ASSERT_TRUE(sh.waitForFinished(5000));
    const auto apres = FichiersTouches::evenementsSurDisque(base(), "term.1");
    EXPECT_EQ(apres.size(), lus.size() + 1);
    EXPECT_EQ(apres.last().chemin, QString("f%1").arg(n));
}

TEST_F(JournalOutils, GarbageLinesAreSkippedAlone)
{
    FichiersTouches::reinitialiser(base(), "term.1");
    wxtest::ecrireFichier(journal(), ligne(1) + "\xff\xfe{not json\n\n" + ligne(2) + "{\"tool_name\":\"Edit\"}\n" +
                                         ligne(3).left(40));
    const auto lus = FichiersTouches::evenementsSurDisque(base(), "term.1");
    ASSERT_EQ(lus.size(), 2);
    EXPECT_EQ(lus.at(0).chemin, "f1");
    EXPECT_EQ(lus.at(1).chemin, "f2");
}

TEST_F(JournalOutils, ExactlyAtTheCeilingIsLeftAlone)
{
    FichiersTouches::reinitialiser(base(), "term.1");
    QByteArray texte;
    while (texte.size() + ligne(0).size() <= FichiersTouches::tailleMax)
        texte += ligne(0);
    texte += QByteArray(FichiersTouches::tailleMax - texte.size() - 1, ' ') + "\n";
    ASSERT_EQ(texte.size(), FichiersTouches::tailleMax);
    wxtest::ecrireFichier(journal(), texte);
    FichiersTouches::evenementsSurDisque(base(), "term.1");
    EXPECT_EQ(QFileInfo(journal()).size(), FichiersTouches::tailleMax);

    wxtest::ecrireFichier(journal(), texte + "\n");
    FichiersTouches::evenementsSurDisque(base(), "term.1");
    EXPECT_LE(QFileInfo(journal()).size(), FichiersTouches::tailleMax / 2);
}

TEST(FichiersTouches, SettingsCarryTheToolJournalAndTheIdentityWhileATargetIsSet)
{
    CibleGardee garde;
    FichiersTouches::poserCibleJournal(std::nullopt);
    const auto sans = FichiersTouches::reglagesFusionnes("/s/term.1.statut", "/s/term.1.outils");
    EXPECT_EQ(sans.hooks.value("SessionStart").size(), 1);
    EXPECT_EQ(sans.hooks.value("UserPromptSubmit").size(), 1);
    ASSERT_EQ(sans.hooks.value("PostToolUse").size(), 2);
    EXPECT_EQ(sans.hooks.value("PostToolUse").at(1).matcher, FichiersTouches::matcherOutils);
    EXPECT_EQ(sans.hooks.value("PostToolUse").at(1).hooks.value(0).command,
              "/bin/sh -c 'cat >> '\\''/s/term.1.outils'\\'''");

    FichiersTouches::poserCibleJournal("/s/term.1.cible");
    const auto avec = FichiersTouches::reglagesFusionnes("/s/term.1.statut", "/s/term.1.outils");
    for (const char *evenement : {"SessionStart", "UserPromptSubmit"}) {
        ASSERT_EQ(avec.hooks.value(evenement).size(), 2) << evenement;
        EXPECT_EQ(avec.hooks.value(evenement).at(0), sans.hooks.value(evenement).at(0)) << "status entry first";
        EXPECT_EQ(avec.hooks.value(evenement).at(1).matcher, std::nullopt);
        EXPECT_EQ(avec.hooks.value(evenement).at(1).hooks.value(0).command, FichiersTouches::commande("/s/term.1.cible"));
    }
    const auto json = FichiersTouches::jsonFusionne("/s/term.1.statut", "/s/term.1.outils");
    ASSERT_TRUE(json);
    EXPECT_FALSE(json->contains("null")) << "absent matchers are omitted";
}

TEST(FichiersTouches, AQuoteInTheJournalPathSurvivesBothShells)
{
    QTemporaryDir d;
    const QString journal = d.filePath("l'agent d'Ada.outils");
    QProcess sh;
    sh.start("/bin/sh", {"-c", FichiersTouches::commande(journal)});
    sh.write("{\"x\":1}\n");
    sh.closeWriteChannel();
    ASSERT_TRUE(sh.waitForFinished(5000));
    EXPECT_EQ(wxtest::lireFichier(journal), "{\"x\":1}\n");
}
