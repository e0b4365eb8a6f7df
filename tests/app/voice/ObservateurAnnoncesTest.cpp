#include "voice/ObservateurAnnonces.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

// An observer on scripted agents, ticked every two seconds as the terminal tick does.
struct Banc {
    bool actif = true;
    bool veilleuse = false;
    bool occupe = false;
    QList<AgentObserve> agents;
    QStringList lignes;
    QStringList effacees;
    QStringList appels;
    int annonces = 0;
    QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    ObservateurAnnonces obs{{
        .actif = [this] { return actif; },
        .veilleuse = [this] { return veilleuse; },
        .occupe = [this] { return occupe; },
        .agents = [this](const QDateTime &) { return agents; },
        .afficher = [this](const QString &l) { lignes << l; },
        .effacer = [this](const QString &l) { effacees << l; },
        .surAnnonce = [this](const QList<EvenementAnnonce> &) { ++annonces; },
        .appelerAuTelephone = [this](const QString &l) { appels << l; },
    }};

    static AgentObserve terminal(const QString &nom, PhaseAnnonce p, double calme = 0)
    {
        AgentObserve a;
        a.contexte.source = {SourceAnnonce::Genre::terminal, nom.toLower()};
        a.contexte.agent = nom;
        a.phase = p;
        a.calme = calme;
        return a;
    }
    void tic(int fois = 1)
    {
        for (int i = 0; i < fois; ++i) {
            obs.passe(t);
            t = t.addSecs(2);
        }
    }
};

} // namespace

// Working, then an exact "finished": said once, after 3 s of quiet and the gate's 2 s.
TEST(ObservateurAnnonces, AFinishIsSaidOnceWhenThingsHaveSettled)
{
    wxtest::EnFrancais fr;
    Banc b;
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::travaille)};
    b.tic();
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::repos, 1)};
    b.tic();
    EXPECT_TRUE(b.lignes.isEmpty());
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::repos, 3)};
    b.tic(); // news held: it is less than 2 s old
    EXPECT_TRUE(b.lignes.isEmpty());
    b.tic();
    EXPECT_EQ(b.lignes, QStringList{QStringLiteral("Ada a fini.")});
    EXPECT_EQ(b.annonces, 1);
    b.tic(5);
    EXPECT_EQ(b.lignes.size(), 1);
}

// A request follows the agent: refused before the gate lets it go, it is never said, and
// asked again it is said then; once said, the line leaves the screen when the agent no longer
// asks, and stays while it does.
TEST(ObservateurAnnonces, ANeedsYouFollowsTheAgentsState)
{
    wxtest::EnFrancais fr;
    const QString ligne = QStringLiteral("Ada a besoin de vous.");
    struct Cas {
        const char *nom;
        QList<PhaseAnnonce> phases; // one per tick, after a tick of work
        QStringList lignes, effacees;
    };
    using enum PhaseAnnonce;
    const Cas cas[] = {
        {"refused before it is said", {besoin, repos, repos, repos}, {}, {}},
        {"refused, then asked again", {besoin, repos, besoin, besoin, besoin}, {ligne}, {}},
        {"said, then still asking", {besoin, besoin, besoin, besoin}, {ligne}, {}},
        {"said, then refused", {besoin, besoin, besoin, repos, repos}, {ligne}, {ligne}},
        {"said, then back at work", {besoin, besoin, besoin, travaille}, {ligne}, {ligne}},
    };
    for (const Cas &c : cas) {
        Banc b;
        b.agents = {Banc::terminal("Ada", travaille)};
        b.tic();
        for (PhaseAnnonce p : c.phases) {
            b.agents = {Banc::terminal("Ada", p)};
            b.tic();
        }
        EXPECT_EQ(b.lignes, c.lignes) << c.nom;
        EXPECT_EQ(b.effacees, c.effacees) << c.nom;
    }
}

// While the cockpit listens or speaks the news waits, then goes at the first quiet tick.
TEST(ObservateurAnnonces, NewsWaitsWhileTheVoiceIsBusy)
{
    wxtest::EnFrancais fr;
    Banc b;
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::travaille)};
    b.tic();
    b.occupe = true;
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::repos, 5)};
    b.tic(10);
    EXPECT_TRUE(b.lignes.isEmpty());
    b.occupe = false;
    b.tic();
    EXPECT_EQ(b.lignes.size(), 1);
}

// With the setting off, only the night watch follows the agents: the phone rings when the
// last one finishes, and nothing is shown or said.
TEST(ObservateurAnnonces, TheNightWatchAloneOnlyCalls)
{
    wxtest::EnFrancais fr;
    for (bool veilleuse : {false, true}) {
        Banc b;
        b.actif = false;
        b.veilleuse = veilleuse;
        b.agents = {Banc::terminal("Ada", PhaseAnnonce::travaille)};
        b.tic();
        b.agents = {Banc::terminal("Ada", PhaseAnnonce::repos, 5)};
        b.tic(3);
        EXPECT_TRUE(b.lignes.isEmpty());
        EXPECT_EQ(b.annonces, 0);
        EXPECT_EQ(b.appels.size(), veilleuse ? 1 : 0) << veilleuse;
        EXPECT_EQ(b.obs.suivi().etats.isEmpty(), !veilleuse);
    }
}

// A terminal closed while working is forgotten, so the last finish still makes the call.
TEST(ObservateurAnnonces, AClosedTerminalDoesNotHoldTheNightCall)
{
    wxtest::EnFrancais fr;
    Banc b;
    b.veilleuse = true;
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::travaille),
                Banc::terminal("Bob", PhaseAnnonce::travaille)};
    b.tic();
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::repos, 5)}; // Bob's terminal was closed
    b.tic(3);
    EXPECT_EQ(b.appels.size(), 1);
    EXPECT_EQ(b.lignes.size(), 1);
}

// A finish held while the cockpit speaks goes unsaid when its agent is closed meanwhile.
TEST(ObservateurAnnonces, NewsOfAClosedAgentGoesWithIt)
{
    wxtest::EnFrancais fr;
    Banc b;
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::travaille),
                Banc::terminal("Bob", PhaseAnnonce::travaille)};
    b.tic();
    b.occupe = true;
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::repos, 5), Banc::terminal("Bob", PhaseAnnonce::repos, 5)};
    b.tic(2);
    b.agents = {Banc::terminal("Bob", PhaseAnnonce::repos, 9)}; // Ada's terminal was closed
    b.tic();
    b.occupe = false;
    b.tic(2);
    EXPECT_EQ(b.lignes, QStringList{QStringLiteral("Bob a fini.")});
}

// A new agent that shows a blur of activity while it starts, then sits at rest, is never said
// to have finished.
TEST(ObservateurAnnonces, ANewAgentIsNotSaidToHaveFinished)
{
    wxtest::EnFrancais fr;
    Banc b;
    AgentObserve a = Banc::terminal("Ada", PhaseAnnonce::travaille);
    a.phase = DetecteurAnnonces::phase(std::nullopt, FenetreEtat::travaille, true).first;
    b.agents = {a};
    b.tic(2);
    b.agents = {Banc::terminal("Ada", PhaseAnnonce::repos, 30)};
    b.tic(5);
    EXPECT_TRUE(b.lignes.isEmpty()) << b.lignes.join(" | ").toStdString();
}
