// The headless card's texts on the real canvas, at the sizes and in the faces its layout gives:
// half points kept, the monospaced text in the terminal face in force, following a change of it.
#include "app/cards/RacineDeTest.h"

#include "cards/Palette.h"
#include "headless/CarteHeadless.h"
#include "kit/theme/PoliceTerminal.h"
#include "platform/UserDefaults.h"
#include "terminals/ChoixPolice.h"

#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

class TaillesDesVues : public wxtest::RacineDeTest {
protected:
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(QLatin1String(ChoixPolice::cleFamille));
        QFile::remove(claude);
        RacineDeTest::TearDown();
    }
    const QString claude = QDir::homePath() + QStringLiteral("/.local/bin/claude");
};

TEST_F(TaillesDesVues, TheHeadlessCardKeepsItsHalfPointsAndFollowsTheTerminalFace)
{
    QDir().mkpath(QFileInfo(claude).path());
    QFile::remove(claude);
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
    QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
    CarteHeadless *carte = AgentHeadless::ouvrirAgentHeadless(*etat, AgentCLI::claude());
    ASSERT_NE(carte, nullptr);
    QQuickItem *vue = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (vue = element(QStringLiteral("carteHeadless"))); }));

    wxtest::verifierTailles(vue, {{"consigneHeadless", 11.5},
                                  {"resumeHeadless", 11, true},
                                  {"texteSessionHeadless", 10},
                                  {"texteArreterHeadless", 10},
                                  {"champHeadless", 12}});
    // The header carries the tool's vendor mark, as a terminal card's does.
    QQuickItem *entete = wxtest::trouver(vue, QStringLiteral("enTeteNoeud"));
    ASSERT_NE(entete, nullptr);
    EXPECT_EQ(entete->property("marque").toString(), "claude");

    // A face chosen in the settings while the card shows reaches its monospaced text.
    const PoliceMono autre = ChoixPolice::retenue(Palette::theme().police) == PoliceMono::maple
                                 ? PoliceMono::iosevka
                                 : PoliceMono::maple;
    ChoixPolice::choisir(*UserDefaults::ouvrir(), autre);
    QQuickItem *resume = wxtest::trouver(vue, QStringLiteral("resumeHeadless"));
    EXPECT_TRUE(wxtest::attendre([&] {
        return wxtest::police(resume).family() == PoliceTerminal::familleEnVigueur(autre);
    })) << wxtest::police(resume).family().toStdString();
    EXPECT_NEAR(wxtest::pixels(wxtest::police(resume)), 11, 0.01);
}

} // namespace
