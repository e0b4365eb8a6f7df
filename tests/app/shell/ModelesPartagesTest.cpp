#include "shell/AgentFeedStore.h"
#include "shell/AgentPanel.h"
#include "shell/AppFormat.h"
#include "shell/AppLanguage.h"
#include "shell/NoteItem.h"
#include "shell/PulseStore.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimeZone>

namespace {

class ModelesPartages : public ::testing::Test
{
protected:
    void SetUp() override { Langue::setOverride(AppLanguage::Fr); }
    void TearDown() override { Langue::setOverride(std::nullopt); }

    static LogLine ligne(const char *glyph, const char *text)
    {
        return LogLine::nouvelle(QString::fromUtf8(glyph), QString::fromUtf8(text));
    }
};

} // namespace

TEST_F(ModelesPartages, errorRemedyNamesTheLastFailure)
{
    const QString remede = QStringLiteral("Réessayez, ou dites « relance ».");
    struct Cas
    {
        AgentStatus status;
        QList<LogLine> logs;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {AgentStatus::Error, {ligne("•", "début"), ligne("✕", "clé refusée"), ligne("✓", "plus tard")},
         QStringLiteral("clé refusée · ") + remede},
        {AgentStatus::Error, {ligne("✕", "vieux"), ligne("•", "x"), ligne("✕", "récent")}, QStringLiteral("récent · ") + remede},
        {AgentStatus::Error, {ligne("•", "dernière")}, QStringLiteral("dernière · ") + remede},
        {AgentStatus::Error, {}, remede},
        {AgentStatus::Error, {ligne("✕", ""), ligne("•", "après")}, remede},
        {AgentStatus::Working, {ligne("✕", "échec")}, std::nullopt},
        {AgentStatus::Idle, {}, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ((AgentPanel{AgentKind::Codeur, c.status, c.logs}.errorRemedy()), c.attendu)
            << c.attendu.value_or(QStringLiteral("<none>")).toStdString();
}

TEST_F(ModelesPartages, rolesAndStatesReadBackOnlyFromTheirExactRawValue)
{
    EXPECT_EQ(agentKindFromRaw(QStringLiteral("chef")), AgentKind::Chef);
    EXPECT_EQ(agentKindFromRaw(QStringLiteral("verificateur")), AgentKind::Verificateur);
    EXPECT_EQ(agentKindFromRaw(QStringLiteral("Chef")), std::nullopt);
    EXPECT_EQ(agentKindFromRaw(QStringLiteral("vérificateur")), std::nullopt);
    for (AgentKind k : AgentKinds::tous)
        EXPECT_EQ(agentKindFromRaw(toRaw(k)), k);
    EXPECT_EQ(AgentKinds::title(AgentKind::Scribe), QStringLiteral("Mémoire"));
    EXPECT_EQ(AgentStatuses::label(AgentStatus::Listening), QStringLiteral("à l'écoute"));
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(AgentKinds::title(AgentKind::Chercheur), QStringLiteral("Research"));
    EXPECT_EQ(AgentStatuses::label(AgentStatus::Done), QStringLiteral("done"));
}

TEST_F(ModelesPartages, noteJsonNeedsItsThreeKeys)
{
    const QDateTime moment(QDate(2024, 3, 1), QTime(12, 0, 0), QTimeZone::utc());
    const NoteItem note{QStringLiteral("A1"), QStringLiteral("acheter du café"), moment};
    const QJsonObject json = note.versJson();
    EXPECT_EQ(json.value(QStringLiteral("createdAt")).toDouble(), 730987200.0) << "seconds since 2001-01-01 UTC";
    EXPECT_EQ(NoteItem::depuisJson(json), note);

    QJsonObject plus = json;
    plus.insert(QStringLiteral("couleur"), QStringLiteral("jaune"));
    ASSERT_TRUE(NoteItem::depuisJson(plus));
    EXPECT_FALSE(NoteItem::depuisJson(plus)->versJson().contains(QStringLiteral("couleur")));

    for (const char *cle : {"id", "text", "createdAt"}) {
        QJsonObject manque = json;
        manque.remove(QString::fromLatin1(cle));
        EXPECT_EQ(NoteItem::depuisJson(manque), std::nullopt) << cle;
    }
    QJsonObject mauvaisType = json;
    mauvaisType.insert(QStringLiteral("createdAt"), QStringLiteral("2024-03-01"));
    EXPECT_EQ(NoteItem::depuisJson(mauvaisType), std::nullopt);

    const NoteItem neuve = NoteItem::nouvelle(QStringLiteral("x"));
    EXPECT_EQ(neuve.id.size(), 36);
    EXPECT_NE(neuve.id, NoteItem::nouvelle(QStringLiteral("x")).id);
}

TEST_F(ModelesPartages, clockTimeHasTwoDigitsEverywhere)
{
    EXPECT_EQ(AppFormat::heure(QDateTime(QDate(2024, 1, 2), QTime(9, 5, 3))), QStringLiteral("09:05:03"));
    EXPECT_EQ(AppFormat::heure(QDateTime(QDate(2024, 1, 2), QTime(21, 0, 0))), QStringLiteral("21:00:00"));
}

TEST_F(ModelesPartages, theFeedStartsWithFiveIdlePanelsAndKeepsTheNewestLines)
{
    AgentFeedStore feed;
    ASSERT_EQ(feed.rowCount(), 5);
    const char *ordre[] = {"chef", "codeur", "chercheur", "verificateur", "scribe"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(feed.data(feed.index(i), AgentFeedStore::KindRole).toString(), QLatin1StringView(ordre[i]));
        EXPECT_EQ(feed.agents()[i].status, AgentStatus::Idle);
        EXPECT_TRUE(feed.agents()[i].logs.isEmpty());
    }

    QSignalSpy changes(&feed, &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 4; ++i)
        feed.appendLog(AgentKind::Codeur, ligne("•", QByteArray::number(i).constData()), 3);
    const auto &logs = feed.panel(AgentKind::Codeur).logs;
    ASSERT_EQ(logs.size(), 3);
    EXPECT_EQ(logs.first().text, QStringLiteral("1"));
    EXPECT_EQ(logs.last().text, QStringLiteral("3"));
    EXPECT_EQ(changes.last().first().value<QModelIndex>().row(), 1) << "only the codeur row repaints";

    feed.setStatus(AgentKind::Codeur, AgentStatus::Error);
    EXPECT_EQ(feed.data(feed.index(1), AgentFeedStore::ErrorRemedyRole).toString(),
              QStringLiteral("3 · Réessayez, ou dites « relance »."));
}

TEST_F(ModelesPartages, pulseStartsReadyAndNeverCountsBelowZero)
{
    PulseStore pulse;
    EXPECT_EQ(pulse.orchestratorStatus(), QStringLiteral("prêt"));
    EXPECT_EQ(pulse.activeRequests(), 0);
    pulse.setActiveRequests(-1);
    EXPECT_EQ(pulse.activeRequests(), 0);
    QSignalSpy changes(&pulse, &PulseStore::activeRequestsChanged);
    pulse.setActiveRequests(2);
    pulse.setActiveRequests(2);
    EXPECT_EQ(changes.count(), 1);

    VoiceStore voix;
    EXPECT_FALSE(voix.speaking());
}
