#include "headless/ArgumentsHooksStatut.h"
#include "headless/EtatExactTerminal.h"
#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"

#include "../state/EtatDeTest.h"

#include "terminals/TerminauxStore.h"

#include <QDir>
#include <QFile>

using namespace std::chrono_literals;

namespace {

class EtatExactTerminalTest : public wxtest::EtatDeTest {
protected:
    QString fichier(const QString &session, QStringView suffixe) const
    {
        return HooksStatut::chemin(repertoire, session, suffixe);
    }
    void poser(AppState &app, StatutExact s, const QString &session = "term.1")
    {
        ASSERT_TRUE(HooksStatut::poserStatut(s, repertoire, session, app.horloge().maintenant()));
    }
};

TEST_F(EtatExactTerminalTest, HookStatusDecidesForALiveTerminal)
{
    using F = FenetreEtat;
    using S = StatutExact;
    struct Cas {
        const char *nom;
        EtatTerminal vie;
        std::optional<S> statut;
        F repli;
        F attendu;
    };
    const Cas cas[] = {
        {"working", EtatsTerminal::Vivant{}, S::travaille, F::idle, F::travaille},
        {"needsYou", EtatsTerminal::Vivant{}, S::besoinDeVous, F::travaille, F::besoinDeVous},
        {"started", EtatsTerminal::Demarrage{}, S::demarre, F::travaille, F::idle},
        {"finished", EtatsTerminal::Vivant{}, S::fini, F::besoinDeVous, F::idle},
        {"noStatus", EtatsTerminal::Demarrage{}, {}, F::besoinDeVous, F::besoinDeVous},
        {"ended", EtatsTerminal::Termine{0}, S::travaille, F::travaille, F::idle},
        {"failed", EtatsTerminal::Echec{"tmux introuvable"}, S::besoinDeVous, F::besoinDeVous, F::idle},
        {"endedNoStatus", EtatsTerminal::Termine{1}, {}, F::travaille, F::idle},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        AppState &app = construire();
        if (c.statut)
            poser(app, *c.statut);
        EXPECT_EQ(etatExactTerminal(app, "term.1", c.vie, c.repli), c.attendu);
    }
}

// The read happens for an ended terminal too, so its cache entry stays fresh.
TEST_F(EtatExactTerminalTest, EndedTerminalStillRefreshesTheCache)
{
    AppState &app = construire();
    poser(app, StatutExact::fini);
    EXPECT_EQ(etatExactTerminal(app, "term.1", EtatsTerminal::Termine{0}, FenetreEtat::travaille),
              FenetreEtat::idle);
    EXPECT_EQ(app.statutsExacts().cache().value("term.1").statut, StatutExact::fini);
}

// The terminal tick's window state goes through the hook status: a status file that says
// the agent needs the user wins over a screen that looks idle.
TEST_F(EtatExactTerminalTest, TerminalWindowStateFollowsTheHookStatus)
{
    AppState &app = construire();
    SessionTerminal s;
    s.sessionId = "term.1";
    s.cli = AgentCLI::claude();
    s.nom = "Orion";
    s.vie = EtatsTerminal::Vivant{};
    s.etatEcran = EtatEcran::repos;
    app.terminaux().setSessions({s});
    TerminauxStore &store = app.terminaux();
    EXPECT_EQ(store.etatTerminal("term.1", app.horloge().maintenant()), FenetreEtat::idle);

    poser(app, StatutExact::besoinDeVous);
    horloge->avancer(400ms);
    EXPECT_EQ(store.etatTerminal("term.1", app.horloge().maintenant()), FenetreEtat::besoinDeVous);
    poser(app, StatutExact::travaille);
    horloge->avancer(400ms);
    EXPECT_EQ(store.etatTerminal("term.1", app.horloge().maintenant()), FenetreEtat::travaille);
}

TEST_F(EtatExactTerminalTest, OpeningResetsTheSessionsFiles)
{
    AppState &app = construire();
    poser(app, StatutExact::travaille);
    HooksStatut::poserRaison("vieille raison", repertoire, "term.1");
    EXPECT_EQ(app.statutsExacts().statut(repertoire, "term.1", app.horloge().maintenant()),
              StatutExact::travaille);

    EXPECT_EQ(argumentsHooksStatut(app, AgentCLI::codex(), "term.1", QDir::homePath(), true, "wx-codex"),
              QStringList());
    QFile statut(fichier("term.1", HooksStatut::suffixeStatut));
    ASSERT_TRUE(statut.open(QIODevice::ReadOnly));
    EXPECT_EQ(statut.readAll(), "");
    EXPECT_FALSE(QFile::exists(fichier("term.1", HooksStatut::suffixeRaison)));
    EXPECT_FALSE(QFile::exists(fichier("term.1", HooksStatut::suffixeReglages)));
    // The earlier session's status is forgotten at once, not left to fall back on.
    EXPECT_TRUE(app.statutsExacts().cache().isEmpty());
    EXPECT_EQ(etatExactTerminal(app, "term.1", EtatsTerminal::Demarrage{}, FenetreEtat::travaille),
              FenetreEtat::travaille);

    const QStringList claude = argumentsHooksStatut(app, AgentCLI::claude(), "term.2", QDir::homePath(), true, "wx-claude");
    ASSERT_EQ(claude.size(), 4);
    EXPECT_EQ(claude.mid(0, 3), (QStringList{"--settings", fichier("term.2", HooksStatut::suffixeReglages), "--session-id"}));
    EXPECT_TRUE(QFile::exists(fichier("term.2", HooksStatut::suffixeReglages)));
}

} // namespace
