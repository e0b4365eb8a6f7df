#include "kit/hermes/CommandeHermes.h"
#include "kit/hermes/SessionsHermes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

TEST(SessionsHermes, RowsAreCutAtTheHeaderColumns)
{
    using F = FilHermesDistant;
    struct Cas {
        const char *quoi;
        const char *table;
        QList<F> attendu;
    };
    const Cas cas[] = {
        {"with workspace, accents counted as characters",
         "Title          Workspace   Last Active   ID\n"
         "─────────────────────────────────────────────────\n"
         "Café été       ~/proj      2h ago        api-123456\n"
         "—              —                         20250101_abcdef12\n"
         "\n"
         "Deux mots      x           now           a b\n"
         "court\n",
         {F{"api-123456", QString::fromUtf8("Café été"), QString("~/proj"), "2h ago"},
          F{"20250101_abcdef12", std::nullopt, std::nullopt, ""}}},
        {"without workspace, title cut at Last Active",
         "Title      Last Active  ID\n"
         "---------- ------------ ----\n"
         "Mon fil    yesterday    s1\n",
         {F{"s1", QString("Mon fil"), std::nullopt, "yesterday"}}},
        {"no ID column", "Title   Last Active\nx   y\n", {}},
        {"no header at all", "No sessions found.\n", {}},
        {"header then nothing", "Title  Last Active  ID\nNo sessions found for source cli\n", {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(SessionsHermes::lire(QString::fromUtf8(c.table)), c.attendu) << c.quoi;

    EXPECT_EQ((F{"20250101_abcdef12"}).nomAffiche(), "cdef12");
    EXPECT_EQ((F{"abc"}).nomAffiche(), "abc");
    EXPECT_EQ((F{"abc", QString("Titre")}).nomAffiche(), "Titre");
    EXPECT_TRUE((F{"api-x"}).estDeLaGateway());
    EXPECT_FALSE((F{"xapi-"}).estDeLaGateway());
}

TEST(TranscriptHermes, AnExportIsFoundAndItsReadableMessagesKept)
{
    const QDateTime defaut(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QString deuxiemeLigne = QString::fromUtf8(
        "pas du json\n"
        "{\"id\":\"s1\",\"title\":\" — \",\"messages\":["
        "{\"role\":\"user\",\"content\":\" bonjour \",\"id\":7,\"timestamp\":1700000000},"
        "{\"role\":\"tool\",\"content\":\"ls\"},"
        "{\"role\":\"assistant\",\"content\":\"salut\",\"id\":\"m2\"},"
        "{\"role\":\"user\",\"content\":\"") +
                                  CommandeHermes::consigneTitre +
                                  QString::fromUtf8("\"},"
                                                    "{\"role\":\"tool\",\"content\":\"entre deux\"},"
                                                    "{\"role\":\"assistant\",\"content\":\"Titre du fil\"},"
                                                    "{\"role\":\"user\",\"content\":\"  \"},"
                                                    "{\"role\":\"user\",\"content\":\"fin\"}"
                                                    "]}\n");
    const auto t = TranscriptHermes::lire(deuxiemeLigne, defaut);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id, "s1");
    EXPECT_EQ(t->titre, std::nullopt);
    const QList<MessageChat> attendus{
        {.id = "relu-s1-7", .role = RoleChat::moi, .texte = "bonjour",
         .date = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), .etat = EtatMessage::recu},
        {.id = "relu-s1-m2", .role = RoleChat::lui, .texte = "salut", .date = defaut, .etat = EtatMessage::recu},
        {.id = "relu-s1-r7", .role = RoleChat::moi, .texte = "fin", .date = defaut, .etat = EtatMessage::recu},
    };
    EXPECT_EQ(t->messages, attendus);

    // Spread over several lines, read through its outermost braces.
    const auto etale = TranscriptHermes::lire("export:\n{\n \"id\": \"s2\",\n \"title\": \"Fil\"\n}\n", defaut);
    ASSERT_TRUE(etale);
    EXPECT_EQ(etale->titre, "Fil");
    EXPECT_TRUE(etale->messages.isEmpty());

    for (const char *refuse : {"} avant {", "{\"id\":\"\"}", "{\"id\":3}", "{\"title\":\"x\"}", "", "[1]"})
        EXPECT_FALSE(TranscriptHermes::lire(refuse, defaut)) << refuse;

    // A time stamp no date can hold counts as none.
    const auto hors = TranscriptHermes::lignes(
        {QJsonObject{{"role", "user"}, {"content", "x"}, {"timestamp", 1e300}}}, "s", defaut, 80);
    ASSERT_EQ(hors.size(), 1);
    EXPECT_EQ(hors.first().date, defaut);
}

TEST(TranscriptHermes, OnlyTheLastMessagesUpToTheCapRemain)
{
    QList<QJsonObject> messages;
    for (int i = 0; i < 300; ++i)
        messages << QJsonObject{{"role", i % 2 ? "assistant" : "user"}, {"content", QString::number(i)}};
    const auto lus = TranscriptHermes::lignes(messages, "s", QDateTime(), 80);
    ASSERT_EQ(lus.size(), 80);
    EXPECT_EQ(lus.first().texte, "220");
    EXPECT_EQ(lus.last().texte, "299");
    EXPECT_EQ(lus.first().id, "relu-s-r220");
}
