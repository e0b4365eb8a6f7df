#include "journeys/Parcours.h"

// A user gives a text of two lines through the door to an agent that reads its input line by
// line, as a plain program does: left unsent, it would still run its first line, so nothing is
// typed and the answer says why; sent, each line reaches the agent and is answered.
namespace {

const QString premiere = QStringLiteral("relis le patch");
const QString seconde = QStringLiteral("lance les tests");
const QString deuxLignes = premiere + u'\n' + seconde;

class Lignes : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        // codex is the fake agent, one that never turns bracketed paste on.
        ouvrirCockpit({"codex"}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("FAUX_AGENT_SANS_COLLAGE"), QStringLiteral("codex"));
        });
    }

    static inline QString s_agent;
};

TEST_F(Lignes, TwoLinesLeftUnsentAreNotTypedAndTheAnswerSaysWhy)
{
    passerAccueil();
    etape(QStringLiteral("a codex agent, which never asks for bracketed paste, opened through the door"));
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("codex")});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    s_agent = premierAgentPret(QStringLiteral("the codex agent with its prompt in its pane"));
    ASSERT_FALSE(s_agent.isEmpty());
    // A first order, answered: the cockpit has found the agent ready, so what follows is typed
    // (or refused) at once rather than kept for later.
    const auto bonjour = c().appel({QStringLiteral("dicter"), QStringLiteral("bonjour"), QStringLiteral("--agent"), s_agent});
    ASSERT_EQ(bonjour.code, 0) << bonjour.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return ecranDe(s_agent).contains(QStringLiteral("Reçu : bonjour")); },
                            QStringLiteral("%1's pane answering « bonjour »").arg(s_agent)));

    etape(QStringLiteral("harlunectl dicter with two lines and --sans-envoyer"));
    const auto dit = c().appel({QStringLiteral("dicter"), deuxLignes, QStringLiteral("--agent"), s_agent,
                                QStringLiteral("--sans-envoyer")});
    EXPECT_TRUE(dit.texte.contains(QStringLiteral("Rien n'est parti chez ") + s_agent)) << dit.texte.toStdString();
    EXPECT_TRUE(dit.texte.contains(QStringLiteral("chaque ligne dès son retour à la ligne"))) << dit.texte.toStdString();
    EXPECT_FALSE(dit.texte.contains(QStringLiteral("pas encore envoyé"))) << dit.texte.toStdString();
    photo(QStringLiteral("Lignes-refuse"));

    etape(QStringLiteral("nothing of the text reached the agent"));
    const QByteArray lus = c().octetsLus(sessionDe(s_agent));
    EXPECT_FALSE(lus.contains(premiere.toUtf8())) << lus.toStdString();
    EXPECT_FALSE(lus.contains(seconde.toUtf8())) << lus.toStdString();
    EXPECT_FALSE(ecranDe(s_agent).contains(QStringLiteral("Reçu : ") + premiere)) << ecranDe(s_agent).toStdString();
}

TEST_F(Lignes, TwoLinesSentReachTheAgentLineByLine)
{
    ASSERT_FALSE(s_agent.isEmpty());
    etape(QStringLiteral("harlunectl dicter with the same two lines, sent"));
    const auto dit = c().appel({QStringLiteral("dicter"), deuxLignes, QStringLiteral("--agent"), s_agent});
    ASSERT_EQ(dit.code, 0) << dit.texte.toStdString();
    EXPECT_TRUE(dit.texte.contains(QStringLiteral("Envoyé à ") + s_agent)) << dit.texte.toStdString();
    ASSERT_TRUE(attendreQue(
        [&] {
            const QString ecran = ecranDe(s_agent);
            return ecran.contains(QStringLiteral("Reçu : ") + premiere) && ecran.contains(QStringLiteral("12 tests passed"));
        },
        QStringLiteral("%1's pane answering both lines").arg(s_agent)));
    photo(QStringLiteral("Lignes-envoye"));

    etape(QStringLiteral("the agent read the text once, as typed keys, and each line was answered once"));
    const QByteArray lus = c().octetsLus(sessionDe(s_agent));
    EXPECT_EQ(lus.count(deuxLignes.toUtf8()), 1) << lus.toStdString();
    EXPECT_FALSE(lus.contains('\x1b')) << lus.toStdString();
    const QString ecran = ecranDe(s_agent);
    EXPECT_EQ(ecran.count(QStringLiteral("Reçu : ") + premiere), 1) << ecran.toStdString();
    EXPECT_EQ(ecran.count(QStringLiteral("12 tests passed")), 1) << ecran.toStdString();
}

} // namespace
