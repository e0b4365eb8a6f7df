#include "journeys/Parcours.h"
#include "support/ImpressionQt.h"

#include <functional>

// A user opens agents by every road the cockpit offers, then talks to each by its call sign in
// the console: each one gets its own order, as a submitted prompt, and no other agent hears it.
namespace {

const QString question = QStringLiteral("quelle heure est-il ?");
const QString reponse = QStringLiteral("Reçu : ") + question;

class QuatreAgents : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        // codex is the fake agent too, but one that never turns bracketed paste on, as a plain
        // line-reading program does.
        ouvrirCockpit({"claude", "codex"}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("FAUX_AGENT_SANS_COLLAGE"), QStringLiteral("codex"));
        });
    }

    // Says « <nom>, quelle heure est-il ? » in the console and waits for that agent's answer.
    void questionner(const QString &nom)
    {
        etape(QStringLiteral("« %1, %2 » typed in the console").arg(nom, question));
        commander(nom + QStringLiteral(", ") + question);
        attendreQue([&] { return ecranDe(nom).contains(reponse); },
                    QStringLiteral("%1's pane showing « %2 »").arg(nom, reponse));
    }

    static inline QStringList s_claudes; // the agents opened by the five roads, in order
    static inline QString s_codex;
};

TEST_F(QuatreAgents, EveryRoadOpensAnAgent)
{
    passerAccueil();
    struct Route {
        QString quoi;
        std::function<void()> ouvrir;
    };
    const QList<Route> routes{
        {QStringLiteral("the palette: Ctrl+K, « Claude Code », Tab to its first row, Return"),
         [&] {
             cliquer(560, 860);
             touches(QStringLiteral("ctrl+k"));
             // Words the console would not take as an order: only the row can open the agent.
             taper(QStringLiteral("Claude Code"));
             touches(QStringLiteral("Tab Return"));
         }},
        {QStringLiteral("Ctrl+T"),
         [&] {
             cliquer(560, 860);
             touches(QStringLiteral("ctrl+t"));
         }},
        {QStringLiteral("the menu bar: Canvas, Nouveau terminal"),
         [&] {
             // The Canvas menu, then its item « Nouveau terminal » once the menu is drawn.
             const QRect item(200, 272, 240, 20);
             const QImage avant = photo(QStringLiteral("QuatreAgents-avant-menu"));
             cliquer(222, 12);
             attendreDessin(avant, item, QStringLiteral("the Canvas menu open"));
             cliquer(254, 282);
         }},
        {QStringLiteral("an order in the console: « ouvre claude »"),
         [&] { commander(QStringLiteral("ouvre claude")); }},
        {QStringLiteral("the door: harlunectl ouvrir_agent --cli claude"),
         [&] {
             const auto sortie = c().appel(
                 {QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
             EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
         }},
    };
    for (const Route &r : routes) {
        etape(QStringLiteral("an agent opened by ") + r.quoi);
        r.ouvrir();
        const QString nom = nouvelAgent(s_claudes);
        ASSERT_FALSE(nom.isEmpty()) << r.quoi.toStdString();
        EXPECT_TRUE(tmuxDe(nom).startsWith(QStringLiteral("harlune-claude"))) << tmuxDe(nom).toStdString();
        s_claudes.append(nom);
    }
}

TEST_F(QuatreAgents, EachAgentAnswersTheOrderGivenToItsName)
{
    ASSERT_EQ(s_claudes.size(), 5);
    for (const QString &nom : s_claudes)
        questionner(nom);

    etape(QStringLiteral("each agent read its own order once, pasted and submitted"));
    // These agents asked for bracketed paste: the order arrives as one paste, then Return.
    const QByteArray colleEtSoumis =
        QByteArrayLiteral("\x1b[200~") + question.toUtf8() + QByteArrayLiteral("\x1b[201~\r");
    for (const QString &nom : s_claudes) {
        const QByteArray lus = c().octetsLus(sessionDe(nom));
        EXPECT_EQ(lus.count(colleEtSoumis), 1) << nom.toStdString() << " read: " << lus.toStdString();
        EXPECT_EQ(lus.count(question.toUtf8()), 1) << nom.toStdString() << " read: " << lus.toStdString();
    }
}

TEST_F(QuatreAgents, AnAgentWithoutBracketedPasteGetsThePlainText)
{
    etape(QStringLiteral("a codex agent, which never asks for bracketed paste, opened through the door"));
    const auto sortie =
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("codex")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    s_codex = nouvelAgent(s_claudes);
    ASSERT_FALSE(s_codex.isEmpty());

    questionner(s_codex);
    etape(QStringLiteral("the order reached it as typed text, with no paste markers"));
    const QByteArray lus = c().octetsLus(sessionDe(s_codex));
    const QByteArray tapeEtSoumis = question.toUtf8() + '\r';
    EXPECT_EQ(lus.count(tapeEtSoumis), 1) << lus.toStdString();
    EXPECT_FALSE(lus.contains('\x1b')) << lus.toStdString();
    EXPECT_FALSE(ecranDe(s_codex).contains(QStringLiteral("^["))) << ecranDe(s_codex).toStdString();
    for (const QString &nom : s_claudes)
        EXPECT_EQ(c().octetsLus(sessionDe(nom)).count(question.toUtf8()), 1) << nom.toStdString();
}

TEST_F(QuatreAgents, NoCardShowsATmuxStatusBar)
{
    etape(QStringLiteral("every agent's tmux session, its status line and its height"));
    const auto liste = agents();
    ASSERT_FALSE(liste.isEmpty());
    for (const auto &[nom, tmux] : liste) {
        const QString statut = c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                         QStringLiteral("-t"), tmux, QStringLiteral("#{status}")})
                                   .trimmed();
        EXPECT_EQ(statut, QStringLiteral("off")) << nom.toStdString();
        // Without a status line the pane fills the card's terminal from top to bottom.
        const QString hauteurs =
            c().tmux({QStringLiteral("list-clients"), QStringLiteral("-t"), tmux, QStringLiteral("-F"),
                      QStringLiteral("#{client_height} #{window_height}")})
                .trimmed();
        const QStringList h = hauteurs.split(u' ');
        ASSERT_EQ(h.size(), 2) << nom.toStdString() << ": " << hauteurs.toStdString();
        EXPECT_EQ(h[0], h[1]) << nom.toStdString();
    }
}

} // namespace
