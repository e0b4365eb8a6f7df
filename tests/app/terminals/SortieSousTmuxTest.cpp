#include "terminals/AdaptateurEmulateur.h"
#include "terminals/EnvTerminal.h"
#include "terminals/SessionsLocales.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/ServeurTmux.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// How a program run inside tmux ends, as the terminal's life tells it: the program's own
// status travels through the tmux client, which would otherwise always say 0.
namespace {

const QString interruption = QStringLiteral("le terminal s'est interrompu");

struct TerminalTmux {
    TerminalTmux(const wxtest::ServeurTmux &serveur, const QString &session, const QStringList &programme)
    {
        const auto env =
            EnvTerminal::curer(EnvTerminal::environnementProcessus(), wxtest::home(), wxtest::home());
        const auto tmux = SessionsLocales::cheminTmux(env);
        if (!tmux)
            return;
        surface.demarrer({.binaire = *tmux,
                          .arguments = SessionsLocales::argumentsAvecSortie(*tmux, session, programme.first(),
                                                                            programme.mid(1), {}, {},
                                                                            serveur.options()),
                          .cwd = wxtest::home(),
                          .env = env},
                         [this](const EtatTerminal &e) { etats.push_back(e); });
    }

    bool voit(const QString &texte) const
    {
        return wxtest::attendre([&] { return surface.tampon().contains(texte); }, 10000);
    }
    // The label of the state the terminal ended in, once it has ended.
    QString fin()
    {
        if (!wxtest::attendre([&] { return !etats.isEmpty() && CycleTerminal::estFini(etats.last()); },
                              10000))
            return QStringLiteral("(toujours en vie)");
        return CycleTerminal::libelle(etats.last());
    }

    AdaptateurEmulateur surface;
    QList<EtatTerminal> etats;
};

// "1" while the session's pane is dead, "0" while its program runs, "" without the session.
QString panneauMort(const wxtest::ServeurTmux &serveur, const QString &session)
{
    return serveur
        .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), QStringLiteral("=") + session + u':',
               QStringLiteral("#{pane_dead}")})
        .trimmed();
}

QStringList sh(const QString &script)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script};
}

} // namespace

TEST(SortieSousTmux, TheProgramsOwnEndReachesTheTerminal)
{
    const wxtest::EnFrancais francais;
    struct Cas {
        QString nom;
        QString script;
        QString frappe; // typed once the program says "pret"
        bool tuerLeClient;
        QString attendu;
    };
    const QList<Cas> cas{
        {"exit 0", "echo pret; read x; exit 0", "\n", false, QStringLiteral("terminé")},
        {"exit 3", "echo pret; read x; exit 3", "\n", false, QStringLiteral("terminé (code 3)")},
        {"exit 255", "echo pret; read x; exit 255", "\n", false, QStringLiteral("terminé (code 255)")},
        {"killed by SIGKILL", "echo pret; read x; kill -KILL $$", "\n", false, interruption},
        {"Ctrl+C kills it", "echo pret; exec sleep 30", "\x03", false, interruption},
        // The trap ends the program wherever the Ctrl+C lands, before the sleep or during it.
        {"Ctrl+C handled by the program", "trap 'echo vu; exit 4' INT; echo pret; while :; do sleep 1; done", "\x03",
         false,
         QStringLiteral("terminé (code 4)")},
        {"Ctrl+Z: stopped, resumed at once", "echo pret; read x; exit 6", "\x1a\n", false,
         QStringLiteral("terminé (code 6)")},
        {"client killed", "echo pret; exec sleep 30", {}, true, interruption},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        wxtest::ServeurTmux serveur;
        TerminalTmux t(serveur, QStringLiteral("harlune-sortie"), sh(c.script));
        ASSERT_TRUE(t.voit(QStringLiteral("pret")));
        if (c.tuerLeClient)
            t.surface.terminer(true);
        else
            t.surface.ecrire(c.frappe);
        EXPECT_EQ(t.fin(), c.attendu);
        if (!c.tuerLeClient) {
            // The program's last screen stays on the terminal, drawn again from the dead pane.
            EXPECT_TRUE(t.surface.tampon().contains(QStringLiteral("pret"))) << t.surface.tampon().toStdString();
            EXPECT_EQ(panneauMort(serveur, QStringLiteral("harlune-sortie")), QStringLiteral("1"))
                << "the session stays, its pane dead, until its card is closed";
        }
    }
}

// A program that ends before anything could be typed to it (a tool that cannot reach its
// service) still leaves its words and its status: the dead pane is kept from its first instant.
TEST(SortieSousTmux, AProgramThatEndsAtOnceKeepsItsLastScreenAndStatus)
{
    const wxtest::EnFrancais francais;
    for (int essai = 0; essai < 10; ++essai) {
        SCOPED_TRACE(essai);
        wxtest::ServeurTmux serveur;
        TerminalTmux t(serveur, QStringLiteral("harlune-vite"),
                       sh(QStringLiteral("echo 'Unable to connect to Anthropic services'; exit 1")));
        EXPECT_EQ(t.fin(), QStringLiteral("terminé (code 1)"));
        EXPECT_TRUE(t.surface.tampon().contains(QStringLiteral("Unable to connect to Anthropic services")))
            << t.surface.tampon().toStdString();
        EXPECT_EQ(panneauMort(serveur, QStringLiteral("harlune-vite")), QStringLiteral("1"));
        EXPECT_EQ(serveur
                      .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                             QStringLiteral("harlune-vite"), QStringLiteral("#{@harlune-sortie}")})
                      .trimmed(),
                  QStringLiteral("1"));
    }
}

// Joining a session whose program ended while nobody looked (the cockpit was closed) shows what
// it left and how it ended, instead of a dead pane that would pass for an agent at rest.
TEST(SortieSousTmux, JoiningASessionWhoseProgramEndedShowsItsEnd)
{
    const wxtest::EnFrancais francais;
    wxtest::ServeurTmux serveur;
    const QString session = QStringLiteral("harlune-claude");
    {
        TerminalTmux premier(serveur, session, sh(QStringLiteral("echo 'plus de credit'; read x; exit 7")));
        ASSERT_TRUE(premier.voit(QStringLiteral("plus de credit")));
        premier.surface.terminer(true);
        ASSERT_EQ(premier.fin(), interruption);
    }
    serveur.tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), session, QStringLiteral("Enter")});
    ASSERT_TRUE(wxtest::attendre([&] { return panneauMort(serveur, session) == QStringLiteral("1"); }));

    TerminalTmux retour(serveur, session, sh(QStringLiteral("echo 'jamais lance'; read x")));
    EXPECT_EQ(retour.fin(), QStringLiteral("terminé (code 7)"));
    EXPECT_TRUE(retour.surface.tampon().contains(QStringLiteral("plus de credit"))) << retour.surface.tampon().toStdString();
    EXPECT_FALSE(retour.surface.tampon().contains(QStringLiteral("jamais lance")));
}

// Keeping a dead pane is this session's own setting: the server's, and the user's own sessions
// on it, keep theirs.
TEST(SortieSousTmux, OnlyTheAgentsPaneIsKeptOnceDead)
{
    const wxtest::EnFrancais francais;
    wxtest::ServeurTmux serveur;
    TerminalTmux t(serveur, QStringLiteral("harlune-seul"), sh(QStringLiteral("echo pret; read x; exit 2")));
    ASSERT_TRUE(t.voit(QStringLiteral("pret")));
    serveur.tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("mien"),
                  QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("read y")});
    const auto option = [&](const QStringList &ou) {
        return serveur.tmux(QStringList{QStringLiteral("show-options")} + ou + QStringList{QStringLiteral("-v"),
                                                                                         QStringLiteral("remain-on-exit")})
            .trimmed();
    };
    EXPECT_EQ(option({QStringLiteral("-p"), QStringLiteral("-t"), QStringLiteral("harlune-seul")}), QStringLiteral("on"));
    EXPECT_EQ(option({QStringLiteral("-g"), QStringLiteral("-w")}), QStringLiteral("off"));
    serveur.tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), QStringLiteral("mien"), QStringLiteral("Enter")});
    EXPECT_TRUE(wxtest::attendre([&] { return !serveur.tmux({QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")})
                                                   .contains(QStringLiteral("mien")); }))
        << "the user's session ends with its program, as tmux always did";
    t.surface.ecrire(QStringLiteral("\n"));
    EXPECT_EQ(t.fin(), QStringLiteral("terminé (code 2)"));
}

// The program has the pane's terminal to itself, as when tmux ran it directly: tmux names
// the pane after it.
TEST(SortieSousTmux, TmuxSeesTheProgramInTheForeground)
{
    wxtest::ServeurTmux serveur;
    TerminalTmux t(serveur, QStringLiteral("harlune-chat"), {QStringLiteral("/bin/cat")});
    EXPECT_TRUE(wxtest::attendre([&] {
        return serveur
                   .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                          QStringLiteral("harlune-chat"), QStringLiteral("#{pane_current_command}")})
                   .trimmed() == QLatin1String("cat");
    }));
    t.surface.ecrire(QStringLiteral("\x04"));
    EXPECT_EQ(t.fin(), CycleTerminal::libelle(EtatsTerminal::Termine{0}));
}

// A second terminal joining the session (reattachment) hears of the same end.
TEST(SortieSousTmux, EveryClientOfAJoinedSessionHearsTheStatus)
{
    const wxtest::EnFrancais francais;
    wxtest::ServeurTmux serveur;
    const QString session = QStringLiteral("harlune-claude");
    TerminalTmux premier(serveur, session, sh(QStringLiteral("echo pret; read x; exit $x")));
    ASSERT_TRUE(premier.voit(QStringLiteral("pret")));
    TerminalTmux second(serveur, session, sh(QStringLiteral("echo autre; exit 9")));
    ASSERT_TRUE(second.voit(QStringLiteral("pret"))) << "joined, not created anew";
    second.surface.ecrire(QStringLiteral("6\n"));
    EXPECT_EQ(second.fin(), QStringLiteral("terminé (code 6)"));
    EXPECT_EQ(premier.fin(), QStringLiteral("terminé (code 6)"));
}

// While another pane of the session lives on, the program's end closes only its pane, as
// tmux always did; the session's last pane then ends the terminal.
TEST(SortieSousTmux, AProgramEndingBesideAnotherPaneLeavesTheClientAttached)
{
    const wxtest::EnFrancais francais;
    wxtest::ServeurTmux serveur;
    const QString session = QStringLiteral("harlune-partage");
    TerminalTmux t(serveur, session, sh(QStringLiteral("echo pret; read x; exit 3")));
    ASSERT_TRUE(t.voit(QStringLiteral("pret")));
    const QString premierPane = serveur
                                    .tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                           QStringLiteral("-t"), session, QStringLiteral("#{pane_id}")})
                                    .trimmed();
    serveur.tmux({QStringLiteral("split-window"), QStringLiteral("-t"), session, QStringLiteral("/bin/sh"),
                  QStringLiteral("-c"), QStringLiteral("echo voisin; read y")});
    ASSERT_TRUE(t.voit(QStringLiteral("voisin")));
    serveur.tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), premierPane, QStringLiteral("Enter")});
    ASSERT_TRUE(wxtest::attendre([&] {
        return serveur.tmux({QStringLiteral("list-panes"), QStringLiteral("-t"), session}).count(u'\n') == 1;
    }));
    EXPECT_EQ(t.etats.size(), 1) << "still attached";
    t.surface.ecrire(QStringLiteral("\n"));
    EXPECT_EQ(t.fin(), QStringLiteral("terminé"));
}

// tmux reads a word ending in ";" as the end of a command; the program still gets its
// arguments as they were given.
TEST(SortieSousTmux, ArgumentsEndingInASemicolonReachTheProgramUnchanged)
{
    wxtest::ServeurTmux serveur;
    TerminalTmux t(serveur, QStringLiteral("harlune-args"),
                   {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                    QStringLiteral("printf '<%s>' \"$@\"; echo; read x"), QStringLiteral("x"),
                    QStringLiteral("a;"), QStringLiteral("b\\;"), QStringLiteral(";"),
                    QStringLiteral("#{session_name}")});
    EXPECT_TRUE(t.voit(QStringLiteral("<a;><b\\;><;><#{session_name}>"))) << t.surface.tampon().toStdString();
    t.surface.ecrire(QStringLiteral("\n"));
    EXPECT_EQ(t.fin(), CycleTerminal::libelle(EtatsTerminal::Termine{0}));
}

// The cockpit's session draws no status line of tmux's own in its card; another session of the
// same server, the user's own, keeps the server's setting.
TEST(SortieSousTmux, TheSessionHasNoStatusLineAndOtherSessionsKeepTheirs)
{
    wxtest::ServeurTmux serveur;
    // Short enough for the whole name to show in a status line.
    const QString session = QStringLiteral("barre");
    TerminalTmux t(serveur, session, sh(QStringLiteral("echo pret; read x")));
    ASSERT_TRUE(t.voit(QStringLiteral("pret")));
    serveur.tmux(
        {QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("mien")});
    const auto statut = [&](const QString &s) {
        return serveur
            .tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), s,
                   QStringLiteral("#{status}")})
            .trimmed();
    };
    EXPECT_EQ(statut(session), QStringLiteral("off"));
    EXPECT_EQ(statut(QStringLiteral("mien")), QStringLiteral("on"));
    // The last row of the terminal is the program's, not a bar naming the session.
    EXPECT_FALSE(t.surface.tampon().section(u'\n', -1).contains(QStringLiteral("[barre]")))
        << t.surface.tampon().toStdString();
    t.surface.ecrire(QStringLiteral("\n"));
    EXPECT_EQ(t.fin(), CycleTerminal::libelle(EtatsTerminal::Termine{0}));
}

// tmux asks the terminal for bracketed paste while the program in its pane has asked for it:
// the surface knows it, so a delivery wraps a text only for such a program.
TEST(SortieSousTmux, TheTerminalKnowsWhetherThePaneAskedForBracketedPaste)
{
    wxtest::ServeurTmux serveur;
    TerminalTmux t(serveur, QStringLiteral("harlune-collage"),
                   sh(QStringLiteral("echo avant; read x; printf '\\033[?2004h'; echo pendant; read x; "
                                     "printf '\\033[?2004l'; echo apres; read x")));
    ASSERT_TRUE(t.voit(QStringLiteral("avant")));
    EXPECT_FALSE(t.surface.collageEncadre());
    t.surface.ecrire(QStringLiteral("\n"));
    ASSERT_TRUE(t.voit(QStringLiteral("pendant")));
    EXPECT_TRUE(wxtest::attendre([&] { return t.surface.collageEncadre(); }));
    t.surface.ecrire(QStringLiteral("\n"));
    ASSERT_TRUE(t.voit(QStringLiteral("apres")));
    EXPECT_TRUE(wxtest::attendre([&] { return !t.surface.collageEncadre(); }));
    t.surface.ecrire(QStringLiteral("\n"));
    EXPECT_EQ(t.fin(), CycleTerminal::libelle(EtatsTerminal::Termine{0}));
}
