#include "app/canvas/CanvasDeTest.h"

#include "canvas/TaillesCartes.h"
#include "shell/AgentFeedStore.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

class TaillesCartesTest : public wxtest::CanvasDeTest {};

TEST_F(TaillesCartesTest, DefaultSizesByIdGrowWithTheirContent)
{
    AppState &app = preparer();
    SourcesCanvas &s = choreo().sources;
    const auto taille = [&app](const char *id) { return TaillesCartes::tailleRangee(app, id); };

    EXPECT_EQ(taille("mission.X"), QSizeF(380, 132)) << "no such mission";
    s.tachesMission = [](const QString &id) { return id == "M" ? std::optional(20) : std::nullopt; };
    EXPECT_EQ(taille("mission.M"), QSizeF(380, 440));
    EXPECT_EQ(taille("card.jobs"), QSizeF(380, 134));
    EXPECT_EQ(taille("tool.T"), QSizeF(380, 150)) << "a result no longer kept";
    std::optional<QString> resume = QString(100, 'x');
    QString outil = "fs.read";
    s.carteOutil = [&](const QString &uuid) {
        return uuid == "T" ? std::optional(SourcesCanvas::CarteOutil{resume, outil}) : std::nullopt;
    };
    EXPECT_EQ(taille("tool.T"), QSizeF(380, 174));
    // Characters, not UTF-16 units: 100 emoji are 100 characters, three lines too.
    resume = QStringLiteral("\U0001F4C8").repeated(100);
    EXPECT_EQ(taille("tool.T"), QSizeF(380, 174));
    resume.reset();
    EXPECT_EQ(taille("tool.T"), QSizeF(380, 116));
    outil = "ledgrim.grand-livre";
    EXPECT_EQ(taille("tool.T"), QSizeF(620, 460));
    s.pendingForm = [] { return std::optional(QList<bool>{false, false, true}); };
    EXPECT_EQ(taille("card.clarify"), QSizeF(360, 356));
    s.pendingForm = [] { return std::optional(QList<bool>(10, true)); };
    EXPECT_EQ(taille("card.clarify"), QSizeF(360, 520));
    s.relais = [] { return SourcesCanvas::Relais{2, 9}; };
    EXPECT_EQ(taille("card.relais"), QSizeF(320, 276));
    EXPECT_EQ(taille("card.veille.rapport"), QSizeF(380, 184));
    EXPECT_EQ(taille("card.approbations"), QSizeF(380, 142));
    EXPECT_EQ(taille("noeud-taches"), QSizeF(360, 106));
    EXPECT_EQ(taille("card.forge.mission"), QSizeF(360, 280));
    s.forgeMissionCard = [] {
        return std::optional(SourcesCanvas::CarteForge{SourcesCanvas::CarteForge::Etat::feuVert, 9});
    };
    EXPECT_EQ(taille("card.forge.mission"), QSizeF(360, 350));
    EXPECT_EQ(taille("card.focus"), QSizeF(700, 450));
    EXPECT_EQ(taille("headless-3"), QSizeF(340, 190));
    EXPECT_EQ(taille("agent.inconnu"), QSizeF(300, 220));
    EXPECT_EQ(taille("card.capacites"), QSizeF(520, 360));
    EXPECT_EQ(taille("wait.1"), QSizeF(300, 116));
    EXPECT_EQ(taille("quelque.chose"), QSizeF(300, 200));

    // A size the user set wins, whatever the card.
    TaillesCartes::setSize(app, "agent.chef", {100, 50});
    EXPECT_EQ(taille("agent.chef"), QSizeF(260, 160));
    TaillesCartes::setSize(app, "mission.M", {5000, 5000});
    EXPECT_EQ(taille("mission.M"), QSizeF(2400, 2000));
}

TEST_F(TaillesCartesTest, AgentCardsFollowTheirPanelAndGrowTheLayout)
{
    AppState &app = preparer();
    EXPECT_EQ(TaillesCartes::agentAutoSize(app, AgentKind::Chef), QSizeF(280, 52));
    QSignalSpy passes(&choreo(), &Choregraphe::passe);
    for (int i = 0; i < 3; ++i)
        app.log(AgentKind::Chef, "•", QString::number(i));
    EXPECT_EQ(TaillesCartes::agentAutoSize(app, AgentKind::Chef), QSizeF(280, 154));
    EXPECT_EQ(passes.count(), 3) << "each line that changes the height asks for a pass";
    for (int i = 0; i < 9; ++i)
        app.log(AgentKind::Chef, "•", QString::number(i));
    EXPECT_EQ(TaillesCartes::agentAutoSize(app, AgentKind::Chef), QSizeF(280, 220));
    EXPECT_EQ(passes.count(), 6) << "past six lines the height no longer changes";
    EXPECT_EQ(passes.last().first(), "agent-grow");

    // Roosted: idle and not the agent that worked last.
    EXPECT_TRUE(TaillesCartes::isRoosted(app, AgentKind::Codeur));
    app.setStatus(AgentKind::Codeur, AgentStatus::Working);
    EXPECT_FALSE(TaillesCartes::isRoosted(app, AgentKind::Codeur));
    app.setStatus(AgentKind::Codeur, AgentStatus::Idle);
    EXPECT_FALSE(TaillesCartes::isRoosted(app, AgentKind::Codeur));
    EXPECT_TRUE(TaillesCartes::isRoosted(app, AgentKind::Scribe));
}

TEST_F(TaillesCartesTest, TheViewportReLaysTheCanvasOnARealChange)
{
    construire();
    QSignalSpy passes(&choreo(), &Choregraphe::passe);
    choreo().viewportChanged({100, 800});
    EXPECT_EQ(choreo().viewport(), QSizeF(1224, 800)) << "ignored";
    choreo().viewportChanged({1440, 900});
    ASSERT_EQ(passes.count(), 1);
    EXPECT_EQ(passes.takeFirst(), (QVariantList{"apply-layout", false, true})) << "the first, unanimated";
    choreo().viewportChanged({1470, 905});
    EXPECT_EQ(passes.count(), 0);
    EXPECT_EQ(choreo().viewport(), QSizeF(1470, 905));
    choreo().viewportChanged({1500, 925});
    ASSERT_EQ(passes.count(), 1);
    EXPECT_EQ(passes.takeFirst(), (QVariantList{"apply-layout", true, true}));
}

} // namespace
