#include "shell/BadgeDock.h"

#include "../state/EtatDeTest.h"

#include "background/HeartbeatRunner.h"
#include "missions/FileApprobations.h"
#include "platform/NotificationsBureau.h"

#include <gtest/gtest.h>

namespace {

TEST(BadgeDock, TheLabelCountsAndWearsTheMoonAtNight)
{
    const struct {
        qint64 nombre;
        bool nuit;
        std::optional<QString> label;
    } cas[] = {{0, false, std::nullopt}, {0, true, std::nullopt}, {-2, false, std::nullopt},
               {4, false, "4"},          {4, true, "☾4"},         {12, false, "12"}};
    for (const auto &c : cas)
        EXPECT_EQ(Presence::badgeLabel(c.nombre, c.nuit), c.label) << c.nombre << " " << c.nuit;
}

class BadgesNotes final : public NotifPorter {
public:
    void deliver(const QString &, const QString &) override {}
    void badge(int nombre) override { badges.append(nombre); }
    QList<int> badges;
};

class BadgeDockEtat : public wxtest::EtatDeTest {};

TEST_F(BadgeDockEtat, ABurstOfChangesSetsTheLauncherAndTheTitleOnceAfterItsQuiet)
{
    AppState &app = construire({}, false);
    auto n = std::make_unique<BadgesNotes>();
    auto *notes = n.get();
    app.installerHeartbeat(std::make_unique<HeartbeatRunner>(app, std::move(n)));
    for (const char *id : {"a1", "a2", "a3"}) {
        app.approbations().empiler(ActionEnAttente{.id = QString::fromLatin1(id)}, nullptr);
        horloge->avancer(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(notes->badges.isEmpty()) << "still within 400 ms of the last change";
    horloge->avancer(std::chrono::milliseconds(150));
    EXPECT_EQ(notes->badges, QList<int>{3});
    EXPECT_EQ(app.titreFenetre(), QStringLiteral("Harlune — 3"));
    // The same label again touches nothing.
    app.addHistory(QStringLiteral("•"), QStringLiteral("rien de neuf"));
    horloge->avancer(std::chrono::milliseconds(500));
    EXPECT_EQ(notes->badges, QList<int>{3});
    app.setVeilleuse(true);
    horloge->avancer(std::chrono::milliseconds(500));
    EXPECT_EQ(app.titreFenetre(), QStringLiteral("Harlune — ☾3"));
}

// Logs and other rows of the feed change nothing counted: only a status that listens does.
TEST_F(BadgeDockEtat, AnAgentThatStartsListeningIsCountedWithoutAnyOtherChange)
{
    AppState &app = construire({}, false);
    auto n = std::make_unique<BadgesNotes>();
    auto *notes = n.get();
    app.installerHeartbeat(std::make_unique<HeartbeatRunner>(app, std::move(n)));
    app.setStatus(AgentKind::Codeur, AgentStatus::Listening);
    horloge->avancer(std::chrono::milliseconds(450));
    EXPECT_EQ(notes->badges, QList<int>{1});
    EXPECT_EQ(app.titreFenetre(), QStringLiteral("Harlune — 1"));
    app.setStatus(AgentKind::Chercheur, AgentStatus::Working);
    horloge->avancer(std::chrono::milliseconds(450));
    EXPECT_EQ(notes->badges, QList<int>{1}) << "a working agent waits on no one";
    app.setStatus(AgentKind::Codeur, AgentStatus::Idle);
    horloge->avancer(std::chrono::milliseconds(450));
    EXPECT_EQ(notes->badges, (QList<int>{1, 0}));
    EXPECT_EQ(app.titreFenetre(), QStringLiteral("Harlune"));
}

// Another agent logging every 300 ms, and the cockpit's history moving as often, do not keep
// a listening agent's badge from showing.
TEST_F(BadgeDockEtat, ABusyCockpitStillShowsTheBadge)
{
    AppState &app = construire({}, false);
    auto n = std::make_unique<BadgesNotes>();
    auto *notes = n.get();
    app.installerHeartbeat(std::make_unique<HeartbeatRunner>(app, std::move(n)));
    app.setStatus(AgentKind::Codeur, AgentStatus::Listening);
    for (int i = 0; i < 10 && notes->badges.isEmpty(); ++i) {
        horloge->avancer(std::chrono::milliseconds(300));
        app.log(AgentKind::Chercheur, QStringLiteral("•"), QStringLiteral("lu"));
        app.addHistory(QStringLiteral("•"), QStringLiteral("ligne %1").arg(i));
    }
    EXPECT_EQ(notes->badges, QList<int>{1});
}

} // namespace
