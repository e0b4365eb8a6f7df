#include "app/terminals/PosteReel.h"

#include "canvas/NavigationClavier.h"
#include "canvas/RaccourcisCanvas.h"
#include "kit/agents/CacheDisponibiliteCLI.h"
#include "mainwindow/MoniteurClavier.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

namespace {

// ⌘T, ⌘D and ⌘W on real terminals: the fake claude of the throw-away HOME is the only agent
// tool installed, tmux is the test's own.
class RaccourcisTerminaux : public wxtest::PosteReel {
protected:
    bool commande(int code)
    {
        ToucheClavier t;
        t.code = code;
        t.commande = true;
        return MoniteurClavier::traiter(*etat, t, ContexteClavier{});
    }
    QStringList ids() const
    {
        QStringList l;
        for (const SessionTerminal &s : etat->terminaux().sessions())
            l << s.sessionId;
        return l;
    }
    QString toast() { return etat->hud().toast().value_or(QString()); }
};

TEST_F(RaccourcisTerminaux, NewDuplicateAndCloseActOnTheTerminalUnderTheGaze)
{
    AppState &app = demarrer();
    CacheDisponibiliteCLI::partage().oublier();

    ASSERT_TRUE(commande(ClavierMac::toucheT));
    ASSERT_EQ(ids().size(), 1) << "exactly one terminal";
    const SessionTerminal premier = session(ids().first());
    EXPECT_EQ(premier.cli.id, QStringLiteral("claude"));

    // Duplicate: nothing under the gaze nor focused, then a note, then the terminal.
    app.setNotes({NoteItem::nouvelle(QStringLiteral("a"))});
    app.fenetres().setFocusId(std::nullopt);
    for (const std::optional<QString> &regard :
         {std::optional<QString>(), std::optional(QStringLiteral("note.") + app.notes().first().id)}) {
        app.hud().setFocusedCardId(regard);
        app.hud().setToast(std::nullopt);
        ASSERT_TRUE(commande(ClavierMac::toucheD));
        EXPECT_EQ(toast(), QStringLiteral("Rien à dupliquer — tenez une forme ou un terminal"));
        EXPECT_EQ(ids().size(), 1);
    }
    // The terminal the user holds, focused without the gaze (as one just opened is), is the one
    // meant.
    app.hud().setFocusedCardId(std::nullopt);
    app.fenetres().setFocusId(premier.sessionId);
    ASSERT_TRUE(commande(ClavierMac::toucheD));
    ASSERT_EQ(ids().size(), 2);
    const SessionTerminal double_ = session(ids().last());
    EXPECT_EQ(double_.cli.id, premier.cli.id);
    EXPECT_EQ(double_.cwd, premier.cwd) << "the same folder";
    EXPECT_FALSE(double_.hote);

    // Close: the terminal under the gaze goes, and its tmux session with it.
    ASSERT_TRUE(double_.tmux);
    passer(600);
    ASSERT_TRUE(jusqua([&] { return tmuxDit({"ls", "-F", "#S"}).contains(*double_.tmux + u'\n'); }));
    app.hud().setFocusedCardId(double_.sessionId);
    ASSERT_TRUE(commande(ClavierMac::toucheW));
    EXPECT_EQ(ids(), QStringList{premier.sessionId});
    EXPECT_TRUE(wxtest::attendre([&] {
        return !tmuxDit({"ls", "-F", "#S"}).contains(*double_.tmux + u'\n');
    }));

    // The menu's notifications run the same operations on a later turn.
    BusWx::instance().poster(NomsWx::wxNouveauTerminal);
    ASSERT_TRUE(wxtest::attendre([&] { return ids().size() == 2; }));
    app.hud().setFocusedCardId(ids().last());
    BusWx::instance().poster(NomsWx::wxFermerNoeud);
    ASSERT_TRUE(wxtest::attendre([&] { return ids().size() == 1; }));
    app.hud().setFocusedCardId(premier.sessionId);
    BusWx::instance().poster(NomsWx::wxDupliquer);
    ASSERT_TRUE(wxtest::attendre([&] { return ids().size() == 2; }));

    // No agent tool left: a toast, and nothing opens.
    QFile::remove(maison.path() + QStringLiteral("/.local/bin/claude"));
    CacheDisponibiliteCLI::partage().oublier();
    bool autreOutil = false;
    for (const AgentCLI &cli : AgentCLI::tous())
        autreOutil = autreOutil || cli.disponible();
    if (autreOutil)
        GTEST_SKIP() << "an agent tool is installed on this machine outside HOME";
    ASSERT_TRUE(commande(ClavierMac::toucheT));
    EXPECT_EQ(toast(), QStringLiteral("Aucun lanceur installé — voir Réglages ▸ Agents & CLIs"));
    EXPECT_EQ(ids().size(), 2);
}

// F held shows every window's and terminal's back face, and its release the fronts again;
// the first F with nothing to turn, F with a modifier, or in a field, is not the cockpit's. A
// key taken by a terminal lets go of a held fleet.
TEST_F(RaccourcisTerminaux, HoldingFTurnsTheWholeFleetUntilItIsReleased)
{
    AppState &app = demarrer();
    CacheDisponibiliteCLI::partage().oublier();
    const auto f = [&](ToucheClavier::Type type, bool repetition = false, ContexteClavier contexte = {},
                       bool majuscule = false) {
        ToucheClavier t;
        t.type = type;
        t.code = ClavierMac::toucheF;
        t.repetition = repetition;
        t.majuscule = majuscule;
        return MoniteurCartes::traiter(app, t, contexte);
    };
    const auto appui = ToucheClavier::Type::appui, relache = ToucheClavier::Type::relache;
    const auto vrai = [] { return true; };

    EXPECT_FALSE(f(appui)) << "nothing to turn";
    EXPECT_FALSE(f(relache));

    ASSERT_TRUE(commande(ClavierMac::toucheT));
    ASSERT_EQ(ids().size(), 1);
    OperationsFenetres::ouvrirFenetre(app, AgentKind::Codeur, QStringLiteral("test"));
    ASSERT_TRUE(app.fenetres().estOuverte(AgentKind::Codeur));
    const QString id = ids().first();
    const auto versos = [&] {
        return QList<bool>{session(id).flipped, app.fenetres().fenetre(AgentKind::Codeur)->flipped};
    };
    const QList<bool> rectos{false, false}, dos{true, true};

    EXPECT_FALSE(f(appui, false, {.terminalTientLeClavier = {}, .saisieTexte = vrai})) << "a field types F";
    EXPECT_FALSE(f(appui, false, {.pageTientLeClavier = vrai})) << "a web page's field types F";
    EXPECT_FALSE(f(appui, false, {}, true)) << "shift+F is not the hold";
    EXPECT_EQ(versos(), rectos);

    // The window system repeats a held key as release and press pairs.
    EXPECT_TRUE(f(appui));
    EXPECT_EQ(versos(), dos);
    EXPECT_TRUE(f(relache, true));
    EXPECT_TRUE(f(appui, true));
    EXPECT_EQ(versos(), dos) << "held through the repeats";
    EXPECT_TRUE(f(relache));
    EXPECT_EQ(versos(), rectos);
    EXPECT_FALSE(f(relache)) << "a second release is not taken";

    // A window turned over by hand comes back with one F.
    OperationsFenetres::retournerFenetre(app, AgentKind::Codeur);
    ASSERT_TRUE(app.fenetres().fenetre(AgentKind::Codeur)->flipped);
    EXPECT_TRUE(f(appui));
    EXPECT_TRUE(f(relache));
    EXPECT_EQ(versos(), rectos);

    EXPECT_TRUE(f(appui));
    ToucheClavier lettre;
    lettre.code = ClavierMac::toucheE;
    EXPECT_FALSE(MoniteurCartes::traiter(app, lettre, {.terminalTientLeClavier = vrai}));
    EXPECT_EQ(versos(), rectos) << "a key for the terminal lets go";
    EXPECT_FALSE(FlotteTenue::de(app).tenue());
    EXPECT_FALSE(f(relache));
}

} // namespace
