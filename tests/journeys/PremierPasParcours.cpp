#include "journeys/Parcours.h"

#include <QRegularExpression>

// A new user's first minute: the welcome screen, one agent opened from the door, its card and
// its tmux session.
namespace {

class PremierPas : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }
};

TEST_F(PremierPas, TheWelcomeGoesAndAnAgentOpensInItsCard)
{
    etape(QStringLiteral("the welcome screen is dismissed"));
    passerAccueil();
    etape(QStringLiteral("an agent is opened through the door"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    etape(QStringLiteral("its prompt shows in its tmux pane"));
    const QString nom = premierAgentPret(QStringLiteral("the agent's prompt in its pane"));
    ASSERT_FALSE(nom.isEmpty());
}

} // namespace
