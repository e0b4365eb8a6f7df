#include "session/SessionData.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QDateTime utc(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
}

SessionData lire(const char *json, bool *propre = nullptr)
{
    auto lu = SessionData::lire(QByteArray(json), propre);
    EXPECT_TRUE(lu.has_value()) << json;
    return lu.value_or(SessionData{});
}

QJsonObject objet(const QByteArray &octets)
{
    return QJsonDocument::fromJson(octets).object();
}

TEST(SessionData, EmptyObjectGivesEmptyHistoryAndNothingElse)
{
    bool propre = false;
    const SessionData d = lire("{}", &propre);
    EXPECT_TRUE(propre);
    EXPECT_EQ(d, SessionData{});
}

TEST(SessionData, TopLevelThatIsNotAnObjectFailsTheWholeRecord)
{
    for (const char *json : {"[]", "42", "pas du json", "", "{\"history\": [}"}) {
        bool propre = true;
        EXPECT_FALSE(SessionData::lire(QByteArray(json), &propre).has_value()) << json;
        EXPECT_FALSE(propre) << json;
    }
}

// One bad element costs that element only; the rest of the list and of the file loads.
TEST(SessionData, BadElementsAreDroppedOneByOneAndTheFileIsMarkedUnclean)
{
    QFile f(wxtest::fixture(QStringLiteral("session/une-ligne-illisible.json")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bool propre = true;
    const auto lu = SessionData::lire(f.readAll(), &propre);
    ASSERT_TRUE(lu);
    EXPECT_FALSE(propre);

    ASSERT_EQ(lu->history.size(), 2);
    EXPECT_EQ(lu->history[0].text, QStringLiteral("Mission lancée"));
    EXPECT_EQ(lu->history[1].text, QStringLiteral("Cerveau en pause"));
    ASSERT_TRUE(lu->notes);
    ASSERT_EQ(lu->notes->size(), 1);
    EXPECT_EQ(lu->notes->first().id, QStringLiteral("N1"));
    EXPECT_EQ(lu->etiquettes,
              (QMap<QString, QString>{{QStringLiteral("le chef"), QStringLiteral("agent.chef")}}));
    ASSERT_TRUE(lu->missions);
    ASSERT_EQ(lu->missions->size(), 1);
    EXPECT_EQ(lu->missions->first().titre, QStringLiteral("ranger"));
    ASSERT_TRUE(lu->chatsHermes);
    EXPECT_EQ(*lu->chatsHermes, QList<ChatHermesDTO>{ChatHermesDTO{.nom = QStringLiteral("Ridaru")}});
    EXPECT_EQ(lu->sceneActive, QStringLiteral("S1"));
}

struct CasCle {
    const char *nom;
    const char *json;
    bool propre;
    std::function<void(const SessionData &)> verifier;
};

class SessionDataCle : public ::testing::TestWithParam<CasCle> {};

TEST_P(SessionDataCle, ReadsEachKeyOnItsOwn)
{
    bool propre = !GetParam().propre;
    const SessionData d = lire(GetParam().json, &propre);
    EXPECT_EQ(propre, GetParam().propre);
    GetParam().verifier(d);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SessionDataCle,
    ::testing::Values(
        CasCle{"nullActiveScene", R"({"sceneActive": null})", true,
               [](const SessionData &d) { EXPECT_FALSE(d.sceneActive); }},
        CasCle{"numberActiveScene", R"({"sceneActive": 3, "notes": []})", false,
               [](const SessionData &d) {
                   EXPECT_FALSE(d.sceneActive);
                   EXPECT_EQ(d.notes, QList<NoteItem>{});
               }},
        CasCle{"historyNotAList", R"({"history": {"glyph": "•"}, "jobs": [{"id": "J"}]})", false,
               [](const SessionData &d) {
                   EXPECT_TRUE(d.history.isEmpty());
                   ASSERT_TRUE(d.jobs);
                   EXPECT_EQ(d.jobs->size(), 1);
               }},
        CasCle{"cardWithTextPaused",
               R"({"genCards": [{"request": "météo", "specJSON": "{}"},
                                {"request": "bourse", "specJSON": "{}", "paused": "yes"}]})",
               false,
               [](const SessionData &d) {
                   ASSERT_TRUE(d.genCards);
                   ASSERT_EQ(d.genCards->size(), 1);
                   EXPECT_EQ(d.genCards->first().request, QStringLiteral("météo"));
               }},
        CasCle{"cardWithFractionalInterval",
               R"({"genCards": [{"request": "r", "specJSON": "{}", "intervalSeconds": 2.5}]})", false,
               [](const SessionData &d) { EXPECT_EQ(d.genCards, QList<SessionData::GenCardDTO>{}); }},
        CasCle{
            "cardWithNullOptionals",
            R"({"genCards": [{"request": "r", "specJSON": "{}", "pinned": null, "intervalSeconds": null}]})",
            true,
            [](const SessionData &d) {
                ASSERT_EQ(d.genCards->size(), 1);
                EXPECT_FALSE(d.genCards->first().pinned);
                EXPECT_FALSE(d.genCards->first().intervalSeconds);
            }},
        CasCle{"chatWithNameOnly", R"({"chatsHermes": [{"nom": "Ridaru", "fil": null}]})", true,
               [](const SessionData &d) {
                   EXPECT_EQ(d.chatsHermes,
                             QList<ChatHermesDTO>{ChatHermesDTO{.nom = QStringLiteral("Ridaru")}});
               }},
        CasCle{"noteMissingDate", R"({"notes": [{"id": "a", "text": "b"}]})", false,
               [](const SessionData &d) { EXPECT_EQ(d.notes, QList<NoteItem>{}); }},
        CasCle{"nightLogNotAnObject", R"({"nightLog": [1]})", false,
               [](const SessionData &d) { EXPECT_FALSE(d.nightLog); }},
        CasCle{
            "datesFromTheReferenceDay",
            R"({"history": [{"glyph": "•", "text": "a", "time": 0}, {"glyph": "•", "text": "b", "time": -86400.5}]})",
            true,
            [](const SessionData &d) {
                ASSERT_EQ(d.history.size(), 2);
                EXPECT_EQ(d.history[0].time, utc(2001, 1, 1));
                EXPECT_EQ(d.history[1].time, utc(2000, 12, 30, 23, 59, 59).addMSecs(500));
            }}),
    [](const auto &info) { return std::string(info.param.nom); });

TEST(SessionData, WritesCompactJsonWithEveryOptionalLeftOutWhenEmpty)
{
    SessionData d;
    d.history = {{QStringLiteral("✓"), QStringLiteral("fait"), utc(2001, 1, 1, 0, 0, 10)}};
    d.activeZoneId = QStringLiteral("zone");
    d.cardZone = QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("b")}};
    d.genCards = QList<SessionData::GenCardDTO>{
        {.request = QStringLiteral("r"), .specJSON = QStringLiteral("{}"), .pinned = false, .paused = false}};
    const QByteArray octets = d.versJson();
    EXPECT_FALSE(octets.contains('\n'));
    EXPECT_FALSE(octets.contains("null"));

    const QJsonObject o = objet(octets);
    EXPECT_EQ(o.keys(), (QStringList{QStringLiteral("genCards"), QStringLiteral("history")}));
    EXPECT_EQ(o.value(QStringLiteral("history"))
                  .toArray()
                  .first()
                  .toObject()
                  .value(QStringLiteral("time"))
                  .toDouble(),
              10.0);
    const QJsonObject carte = o.value(QStringLiteral("genCards")).toArray().first().toObject();
    EXPECT_EQ(carte.keys(), (QStringList{QStringLiteral("request"), QStringLiteral("specJSON")}));
}

// A newer build's top-level keys survive a session written by this one (going back to an
// older build loses nothing); unknown keys inside a known record are that record's business.
TEST(SessionData, UnknownTopLevelKeysAreWrittenBackAsTheyCame)
{
    bool propre = false;
    const auto d = SessionData::lire(
        R"({"futur": {"a": [1, 2.5, "x"]}, "zeta": null, "activeZoneId": "z",
            "history": [{"glyph": "•", "text": "a", "time": 1, "extra": true}]})",
        &propre);
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(propre);
    const QJsonObject o = objet(d->versJson());
    EXPECT_EQ(o.value(QStringLiteral("futur")), objet(R"({"a": [1, 2.5, "x"]})"));
    EXPECT_TRUE(o.contains(QStringLiteral("zeta")) && o.value(QStringLiteral("zeta")).isNull());
    EXPECT_FALSE(o.contains(QStringLiteral("activeZoneId"))) << "known, and no longer written";
    EXPECT_FALSE(
        o.value(QStringLiteral("history")).toArray().first().toObject().contains(QStringLiteral("extra")));
}

TEST(SessionData, WhatIsWrittenReadsBackEqual)
{
    SessionData d;
    d.history = {{QStringLiteral("•"), QStringLiteral("un"), utc(2026, 12, 16, 21, 5, 3).addMSecs(250)},
                 {QStringLiteral("✕"), QStringLiteral("deux"), utc(1999, 5, 1)}};
    d.notes = QList<NoteItem>{{QStringLiteral("N"), QStringLiteral("note"), utc(2026, 1, 2)}};
    d.etiquettes = QMap<QString, QString>{{QStringLiteral("rouge"), QStringLiteral("term.1")}};
    d.genCards = QList<SessionData::GenCardDTO>{
        {.request = QStringLiteral("r"),
         .specJSON = QStringLiteral("{\"t\":1}"),
         .pinned = true,
         .paused = true,
         .mcpCalls = QJsonArray{QJsonObject{{QStringLiteral("tool"), QStringLiteral("x.y")}}},
         .thresholdsJSON = QStringLiteral("[]"),
         .intervalSeconds = 300,
         .rowMapsJSON = QStringLiteral("{}"),
         .lastRefreshedAt = utc(2026, 2, 3)}};
    d.nightLog = QJsonObject{{QStringLiteral("start"), 800000000.0}};
    d.missions = QList<Mission>{Mission::nouvelle(QStringLiteral("t"), QStringLiteral("d"),
                                                  {TacheCrew::nouvelle(QStringLiteral("a"))}, {},
                                                  QStringLiteral("M"), utc(2026, 2, 4))};
    d.jobs = QJsonArray{};
    d.relais = QJsonArray{};
    d.scenes = QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("S")}}};
    d.sceneActive = QStringLiteral("S");
    d.chatsHermes = QList<ChatHermesDTO>{
        {QStringLiteral("h"), QStringLiteral("f"), QStringLiteral("t"), QStringLiteral("n")}};
    bool propre = false;
    EXPECT_EQ(SessionData::lire(d.versJson(), &propre), d);
    EXPECT_TRUE(propre);
}

} // namespace
