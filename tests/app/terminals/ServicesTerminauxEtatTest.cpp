#include "app/state/EtatDeTest.h"

#include "state/HudStore.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/TerminauxStore.h"

namespace {

class TerminauxDansEtat : public wxtest::EtatDeTest {
protected:
    TerminauxStore &ouvrir(AppState &app, EtatTerminal vie = EtatsTerminal::Vivant{})
    {
        SessionTerminal s;
        s.sessionId = QStringLiteral("term.1");
        s.cli = AgentCLI::claude();
        s.nom = QStringLiteral("Orion");
        s.vie = vie;
        app.terminaux().setSessions({s});
        return app.terminaux();
    }
};

TEST_F(TerminauxDansEtat, TerminalEventsReachTheHistory)
{
    struct Cas {
        const char *nom;
        EtatTerminal fin;
        const char *glyphe;
        const char *texte;
    };
    const Cas cas[] = {
        {"cleanExit", EtatsTerminal::Termine{0}, "•", "Terminal Orion : terminé"},
        {"exitCode", EtatsTerminal::Termine{3}, "•", "Terminal Orion : terminé (code 3)"},
        {"failure", EtatsTerminal::Echec{QStringLiteral("tmux introuvable")}, "✕",
         "Terminal Orion : tmux introuvable"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        AppState &app = construire();
        ouvrir(app).majVieTerminal(QStringLiteral("term.1"), c.fin);
        ASSERT_FALSE(app.history().isEmpty());
        EXPECT_EQ(app.history().first().glyph, QString::fromUtf8(c.glyphe));
        EXPECT_EQ(app.history().first().text, QString::fromUtf8(c.texte));
    }
}

TEST_F(TerminauxDansEtat, RenamingIsReportedInTheHistory)
{
    AppState &app = construire();
    ASSERT_TRUE(ouvrir(app).renommerTerminal(QStringLiteral("term.1"), QStringLiteral("Vega")));
    ASSERT_FALSE(app.history().isEmpty());
    EXPECT_EQ(app.history().first().text, QStringLiteral("Terminal renommé : Orion → Vega"));
}

TEST_F(TerminauxDansEtat, ToastsGoToTheHud)
{
    AppState &app = construire();
    app.terminaux().services()->afficherToast(QStringLiteral("Terminal prêt"));
    EXPECT_EQ(app.hud().toast(), QStringLiteral("Terminal prêt"));
}

// With no hook status written, the window state is the screen's own verdict.
TEST_F(TerminauxDansEtat, WindowStateIsTheScreenVerdict)
{
    AppState &app = construire();
    TerminauxStore &store = ouvrir(app);
    store.modifier(QStringLiteral("term.1"), [](SessionTerminal &s) { s.attendReponse = true; });
    EXPECT_EQ(store.etatTerminal(QStringLiteral("term.1"), app.horloge().maintenant()),
              FenetreEtat::besoinDeVous);
    store.modifier(QStringLiteral("term.1"), [](SessionTerminal &s) {
        s.attendReponse = false;
        s.etatEcran = EtatEcran::repos;
    });
    EXPECT_EQ(store.etatTerminal(QStringLiteral("term.1"), app.horloge().maintenant()), FenetreEtat::idle);
}

} // namespace
