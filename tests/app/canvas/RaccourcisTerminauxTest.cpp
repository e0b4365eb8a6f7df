#include "app/terminals/PosteReel.h"

#include "canvas/RaccourcisCanvas.h"
#include "kit/agents/CacheDisponibiliteCLI.h"
#include "mainwindow/MoniteurClavier.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/HudStore.h"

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
    EXPECT_TRUE(wxtest::attendre([&] { return !tmuxDit({"ls", "-F", "#S"}).contains(*double_.tmux + u'\n'); }));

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

// F alone turns the terminal in hand over, and back; with none in hand, or with a field or a
// terminal holding the keyboard, the letter is not the cockpit's.
TEST_F(RaccourcisTerminaux, FTurnsTheTerminalInHandOnlyWhenTheKeyboardIsTheCockpits)
{
    AppState &app = demarrer();
    CacheDisponibiliteCLI::partage().oublier();
    ASSERT_TRUE(commande(ClavierMac::toucheT));
    ASSERT_EQ(ids().size(), 1);
    const QString id = ids().first();
    const auto f = [&](ContexteClavier contexte) {
        ToucheClavier t;
        t.code = ClavierMac::toucheF;
        return MoniteurClavier::traiter(app, t, contexte);
    };
    const auto vrai = [] { return true; };

    app.hud().setFocusedCardId(std::nullopt);
    app.fenetres().setFocusId(std::nullopt);
    EXPECT_FALSE(f({})) << "nothing in hand";
    app.hud().setFocusedCardId(id);
    EXPECT_FALSE(f({.terminalTientLeClavier = {}, .saisieTexte = vrai, .rendreLeClavier = {}})) << "a field holds the keyboard";
    EXPECT_FALSE(f({.terminalTientLeClavier = vrai, .saisieTexte = {}, .rendreLeClavier = {}})) << "the terminal holds the keyboard";
    EXPECT_FALSE(session(id).flipped);
    EXPECT_TRUE(f({}));
    EXPECT_TRUE(session(id).flipped);
    EXPECT_TRUE(f({}));
    EXPECT_FALSE(session(id).flipped);
}

} // namespace
