#include "../state/EtatDeTest.h"

#include "shell/AgentFeedStore.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/PresentationFenetres.h"

using namespace PresentationFenetres;

namespace {

class Presentation : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
    }
    void TearDown() override
    {
        repliDeterministe = nullptr;
        EtatDeTest::TearDown();
    }
};

TEST_F(Presentation, TitleAndSummaryComeFromTheWindowElseFromTheRole)
{
    repliDeterministe = [](const QList<LogLine> &logs) {
        return QStringLiteral("%1 ligne(s)").arg(logs.size());
    };
    etat->agentFeed().appendLog(AgentKind::Codeur,
                                LogLine::nouvelle(QStringLiteral("•"), QStringLiteral("a")), 200);
    EXPECT_EQ(titreFenetre(*etat, AgentKind::Codeur), AgentKinds::title(AgentKind::Codeur));
    EXPECT_EQ(resumeFenetre(*etat, AgentKind::Codeur), QStringLiteral("1 ligne(s)"))
        << "no window: from the log";

    etat->fenetres().setFenetres({{.kind = AgentKind::Codeur, .rang = 1}});
    EXPECT_EQ(titreFenetre(*etat, AgentKind::Codeur), AgentKinds::title(AgentKind::Codeur))
        << "title never written";
    etat->fenetres().setFenetres({{.kind = AgentKind::Codeur,
                                   .rang = 1,
                                   .titre = QStringLiteral("Parseur"),
                                   .resume = QStringLiteral("écrit")}});
    EXPECT_EQ(titreFenetre(*etat, AgentKind::Codeur), QStringLiteral("Parseur"));
    EXPECT_EQ(resumeFenetre(*etat, AgentKind::Codeur), QStringLiteral("écrit"));
}

TEST_F(Presentation, StateAndAviaryFollowTheRolesStatus)
{
    struct Cas {
        AgentStatus statut;
        FenetreEtat etat;
        bool listee; // in the aviary with its window closed
    };
    const Cas cas[] = {
        {AgentStatus::Idle, FenetreEtat::idle, false},
        {AgentStatus::Working, FenetreEtat::travaille, true},
        {AgentStatus::Listening, FenetreEtat::besoinDeVous, true},
        {AgentStatus::Done, FenetreEtat::idle, true},
        // A failure asks for the user through the role's attention.
        {AgentStatus::Error, FenetreEtat::besoinDeVous, true},
    };
    for (const Cas &c : cas) {
        etat->agentFeed().setStatus(AgentKind::Scribe, c.statut);
        EXPECT_EQ(etatFenetre(*etat, AgentKind::Scribe), c.etat) << toRaw(c.statut).toStdString();
        const auto agents = voliereAgents(*etat);
        EXPECT_EQ(
            std::ranges::any_of(agents, [](const AgentPanel &p) { return p.kind == AgentKind::Scribe; }),
            c.listee)
            << toRaw(c.statut).toStdString();
    }
    etat->agentFeed().setStatus(AgentKind::Scribe, AgentStatus::Idle);
    etat->fenetres().setFenetres({{.kind = AgentKind::Scribe, .rang = 1}});
    ASSERT_EQ(voliereAgents(*etat).size(), 1) << "an idle role with its window open";
    EXPECT_EQ(voliereAgents(*etat)[0].kind, AgentKind::Scribe);
}

TEST_F(Presentation, TheAviaryListsWhatIsOpenAndNotHidden)
{
    etat->fenetres().setRangs({{QStringLiteral("card.browser"), 1}, {QStringLiteral("term.1"), 2}});
    EXPECT_EQ(voliereUtilitaires(*etat), QList<SurfaceUtilitaire>{SurfaceUtilitaire::navigateur});
    etat->fenetres().setRangs({{QStringLiteral("card.browser"), 1}, {QStringLiteral("card.focus"), 3}});
    EXPECT_EQ(voliereUtilitaires(*etat),
              (QList<SurfaceUtilitaire>{SurfaceUtilitaire::musique, SurfaceUtilitaire::navigateur}));

    etat->terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin")),
                                   wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"))});
    etat->fenetres().setMasquees({QStringLiteral("term.1")});
    ASSERT_EQ(voliereTerminaux(*etat).size(), 1);
    EXPECT_EQ(voliereTerminaux(*etat)[0].nom, QStringLiteral("Milan"));
    EXPECT_EQ(etat->terminaux().sessions().size(), 2) << "hidden, not closed";
}

} // namespace
