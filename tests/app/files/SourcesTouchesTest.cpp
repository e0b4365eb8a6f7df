#include "files/AdaptateurHeadless.h"
#include "files/AdaptateurHermes.h"
#include "files/JournauxFichiers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <thread>

namespace {

const QDateTime quand = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

QString assistant(const QString &blocs) { return R"({"type":"assistant","message":{"content":[)" + blocs + "]}}"; }
QString outil(const QString &nom, const QString &entree)
{
    return R"({"type":"tool_use","name":")" + nom + R"(","input":)" + entree + "}";
}

QString sessionNeuve() { return "headless-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8); }

} // namespace

TEST(AdaptateurHeadless, ToolUsesOfOneStreamLine)
{
    const QString tmp = QDir("/tmp").canonicalPath();
    const struct {
        QString ligne;
        QList<ToucheFichier> attendu;
    } cas[] = {
        {assistant(outil("Read", R"({"file_path":"  /tmp/x.txt "})")),
         {{tmp + "/x.txt", NatureTouche::lu, {}, {}, quand, 2}}},
        {assistant(outil("Edit", R"({"file_path":"src/./a.cpp"})") + "," + outil("Bash", R"({"command":"ls"})") +
                   "," + R"({"type":"text","name":"Edit","input":{"file_path":"t"}})" + "," +
                   outil("Write", R"({"path":"b"})")),
         {{"src/a.cpp", NatureTouche::modifie, {}, {}, quand, 2}, {"b", NatureTouche::modifie, {}, {}, quand, 2}}},
        {assistant(outil("Grep", R"({"pattern":"x","path":"src"})")), {}},
        {R"({"type":"assistant","content":[)" + outil("Read", R"({"file_path":"plat"})") + "]}",
         {{"plat", NatureTouche::lu, {}, {}, quand, 2}}},
        {R"({"type":"user","message":{"content":[)" + outil("Edit", R"({"file_path":"a"})") + "]}}", {}},
        {R"({"type":"assistant","message":{"content":"texte"}})", {}},
        {"pas du json", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(AdaptateurHeadless::touches(c.ligne, quand, 2), c.attendu) << c.ligne.toStdString();
}

TEST(AdaptateurHermes, ToolEventsByNameAndPath)
{
    using EvenementGateway::Outil;
    const QList<EvenementGateway::Evenement> evenements{
        Outil{"write_file", "/r/a"},    Outil{"ReadFile", "b"},       Outil{"search", "c"},
        Outil{"edit", std::nullopt},    Outil{"Edit", ""},            EvenementGateway::Autre{},
        Outil{"Grep", "d"},             Outil{"apply_patch", "e"},
    };
    const auto t = AdaptateurHermes::touches(evenements, quand, std::nullopt);
    const QList<ToucheFichier> attendu{{"/r/a", NatureTouche::modifie, {}, {}, quand, {}},
                                       {"b", NatureTouche::lu, {}, {}, quand, {}},
                                       {"d", NatureTouche::lu, {}, {}, quand, {}},
                                       {"e", NatureTouche::modifie, {}, {}, quand, {}}};
    EXPECT_EQ(t, attendu);
    EXPECT_TRUE(AdaptateurHermes::saitLire(evenements));
    EXPECT_FALSE(AdaptateurHermes::saitLire({Outil{"write_file", "a"}, Outil{"read", std::nullopt}}));
    EXPECT_FALSE(AdaptateurHermes::saitLire({}));

    EXPECT_EQ(EvenementGateway::cheminDArguments(QJsonObject{{"path", " \t"}, {"file", " f "}}), "f");
    EXPECT_EQ(EvenementGateway::cheminDArguments(QString(R"({"filePath":"g"})")), "g");
    EXPECT_EQ(EvenementGateway::cheminDArguments(QString("pas un objet")), std::nullopt);
}

TEST(JournalHeadlessFichiers, TurnsAreCountedByTheirStartLines)
{
    const QString debut = R"({"type":"system","subtype":"init"})";
    for (const char *pas : {R"({"type":"system","subtype":"other"})", R"({"type":"result"})", R"([1])",
                            R"({"type":3,"subtype":"init"})", R"({"type":"system"})", R"({"type":"System","subtype":"init"})"})
        EXPECT_FALSE(JournalHeadlessFichiers::estDebutDeTour(pas)) << pas;

    const QString lit = assistant(outil("Read", R"({"file_path":"a"})"));
    RetenueHeadless r;
    r = JournalHeadlessFichiers::appliquer(r, lit, quand);
    EXPECT_EQ(r.touches.last().tour, 1) << "before any turn start";
    r = JournalHeadlessFichiers::appliquer(r, debut, quand);
    r = JournalHeadlessFichiers::appliquer(r, lit, quand);
    EXPECT_EQ(r.touches.last().tour, 1);
    r = JournalHeadlessFichiers::appliquer(r, debut, quand);
    r = JournalHeadlessFichiers::appliquer(r, debut, quand);
    r = JournalHeadlessFichiers::appliquer(r, lit, quand);
    EXPECT_EQ(r.touches.last().tour, 3);
    EXPECT_EQ(r.touches.size(), 3);

    RetenueHeadless muet = JournalHeadlessFichiers::appliquer({}, "pas du json", quand);
    EXPECT_EQ(muet, (RetenueHeadless{0, {}, true}));
}

TEST(JournalHeadlessFichiers, SessionsAreKeptApartCappedAndForgotten)
{
    const QString a = sessionNeuve(), b = sessionNeuve();
    JournalHeadlessFichiers::ingerer(a, "", quand);
    JournalHeadlessFichiers::ingerer("", "x", quand);
    EXPECT_EQ(JournalHeadlessFichiers::retenue(a), RetenueHeadless{});

    // Two runs' reading threads at once, each in its own stream order.
    const auto courir = [](const QString &s, const QString &prefixe) {
        for (int i = 0; i < 4001; ++i)
            JournalHeadlessFichiers::ingerer(
                s, assistant(outil("Edit", QString(R"({"file_path":"%1%2"})").arg(prefixe).arg(i))), quand);
    };
    std::thread ta(courir, a, "a"), tb(courir, b, "b");
    ta.join();
    tb.join();
    const RetenueHeadless ra = JournalHeadlessFichiers::retenue(a);
    ASSERT_EQ(ra.touches.size(), retenueMax);
    EXPECT_EQ(ra.touches.first().chemin, "a1") << "the oldest went first";
    EXPECT_EQ(ra.touches.last().chemin, "a4000");
    EXPECT_EQ(JournalHeadlessFichiers::retenue(b).touches.last().chemin, "b4000");

    JournalHeadlessFichiers::oublier(a);
    EXPECT_EQ(JournalHeadlessFichiers::retenue(a), RetenueHeadless{});
    JournalHeadlessFichiers::ingerer(a, R"({"type":"system","subtype":"init"})", quand);
    EXPECT_EQ(JournalHeadlessFichiers::retenue(a).tour, 1) << "starts again from turn 0";
    JournalHeadlessFichiers::oublier(b);
}

TEST(JournalHermesFichiers, TurnsPushedAndFlagsThatOnlyRise)
{
    using JournalHermesFichiers::RetenueHermes;
    const QString s = "chat.hermes." + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    JournalHermesFichiers::pousser(s, std::nullopt);
    EXPECT_EQ(JournalHermesFichiers::retenue(s), RetenueHermes{}) << "a failed first turn";

    JournalHermesFichiers::pousser(s, SourceTouches{"", {{"a", NatureTouche::lu, {}, {}, {}, {}}}, true});
    JournalHermesFichiers::pousser(s, SourceTouches{"", {{"b", NatureTouche::modifie, {}, {}, {}, {}}}, false});
    JournalHermesFichiers::pousser(s, std::nullopt);
    const RetenueHermes r = JournalHermesFichiers::retenue(s);
    EXPECT_EQ(r.touches.size(), 2);
    EXPECT_TRUE(r.saitLire);
    EXPECT_TRUE(r.vuDuFlux);

    QList<ToucheFichier> beaucoup;
    for (int i = 0; i < 5000; ++i)
        beaucoup.append({QString::number(i), NatureTouche::modifie, {}, {}, {}, {}});
    const RetenueHermes gros = JournalHermesFichiers::appliquer({}, SourceTouches{"", beaucoup, false});
    ASSERT_EQ(gros.touches.size(), retenueMax);
    EXPECT_EQ(gros.touches.first().chemin, "1000");
    JournalHermesFichiers::oublier(s);
    EXPECT_EQ(JournalHermesFichiers::retenue(s), RetenueHermes{});
}
