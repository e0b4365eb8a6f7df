#include "kit/hermes/AbonnementNtfy.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QString topic22 = QStringLiteral("abcdEFGH1234-_wxyz5678");

ReglageNtfy reglage(const QString &serveur, const QString &topic = topic22, const QString &jeton = {})
{
    return ReglageNtfy{serveur, topic, jeton};
}

} // namespace

TEST(ReglageNtfy, TheTopicIsASecretAndTheServerMustBeHttpsOrLoopback)
{
    const QString tropCourt = QString::fromUtf8(
        "Le topic ntfy fait 21 caractères ; il en faut au moins 22 — c'est un mot de passe, pas un nom.");
    const QString caracteres =
        QString::fromUtf8("Le topic ntfy n'admet que des lettres, des chiffres, « - » et « _ ».");
    const QString illisible = QString::fromUtf8("Le serveur ntfy n'est pas une adresse lisible.");
    const QString https =
        QString::fromUtf8("Le serveur ntfy doit être en https:// (http:// n'est toléré que sur la machine même).");
    struct Cas {
        ReglageNtfy r;
        std::optional<QString> refus;
    };
    const Cas cas[] = {
        {reglage("https://ntfy.example", " \t"), QString::fromUtf8("Aucun topic ntfy n'est réglé : l'oreille reste fermée.")},
        {reglage("https://ntfy.example", topic22.left(21)), tropCourt},
        {reglage("https://ntfy.example", "\t" + topic22 + " "), std::nullopt},
        {reglage("https://ntfy.example", topic22 + " x"), caracteres},
        {reglage("https://ntfy.example", topic22 + "."), caracteres},
        {reglage("https://ntfy.example", topic22 + QString::fromUtf8("é")), caracteres},
        {reglage(" https://127.0.0.1:8443/// "), std::nullopt},
        {reglage("http://127.0.0.1:8080"), std::nullopt},
        {reglage("http://localhost"), std::nullopt},
        {reglage("http://192.168.1.5"), https},
        {reglage("ftp://ntfy.example"), https},
        {reglage("HTTPS://ntfy.example"), https},
        {reglage("https://"), illisible},
        {reglage(""), illisible},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(c.r.refus(), c.refus) << c.r.serveur.toStdString() << " " << c.r.topic.toStdString();

    EXPECT_EQ(reglage(" https://127.0.0.1:8443/// ").urlFlux()->toString(),
              "https://127.0.0.1:8443/" + topic22 + "/sse");
    EXPECT_FALSE(reglage("http://192.168.1.5").urlFlux());
    EXPECT_EQ(reglage("", topic22).topicMasque(), QString::fromUtf8("abcd…(22)"));
    EXPECT_EQ(reglage("", topic22.left(21)).topicMasque(), QString::fromUtf8("…(21)"));
    EXPECT_TRUE(AbonnementNtfy::doitSAbonner(reglage("https://n.example"), false, false));
    EXPECT_FALSE(AbonnementNtfy::doitSAbonner(reglage("https://n.example"), true, false));
    EXPECT_FALSE(AbonnementNtfy::doitSAbonner(reglage("https://n.example"), false, true));
    EXPECT_FALSE(AbonnementNtfy::doitSAbonner(reglage("http://10.0.0.1"), false, false));
}

TEST(AbonnementNtfy, TheRequestCarriesTheCatchUpAndTheTokenOnlyWhenGiven)
{
    const auto nue = AbonnementNtfy::requete(reglage("https://n.example", topic22, "  "), QString());
    ASSERT_TRUE(nue);
    EXPECT_EQ(nue->url().toString(), "https://n.example/" + topic22 + "/sse");
    EXPECT_FALSE(nue->hasRawHeader("Authorization"));
    EXPECT_EQ(nue->rawHeader("Accept"), "text/event-stream");
    EXPECT_EQ(nue->rawHeader("Cache-Control"), "no-cache");
    EXPECT_EQ(nue->transferTimeout(), 120000);

    const auto rattrapage = AbonnementNtfy::requete(reglage("https://n.example", topic22, " t0k "), QString("5m"));
    EXPECT_EQ(rattrapage->url().path(), "/" + topic22 + "/sse");
    EXPECT_EQ(rattrapage->url().query(), "since=5m");
    EXPECT_EQ(rattrapage->rawHeader("Authorization"), "Bearer t0k");
    EXPECT_FALSE(AbonnementNtfy::requete(reglage("http://10.0.0.1"), std::nullopt));
}

TEST(AbonnementNtfy, OnlyRefusalsGiveUpEverythingElseBacksOff)
{
    using namespace AbonnementNtfy;
    using R = Verdict::Reprendre;
    using A = Verdict::Abandonner;
    const A refuseAcces{QString::fromUtf8("L'oreille d'Ridaru se tait : le serveur refuse l'accès à ce canal.")};
    struct Cas {
        EchecNtfy::Echec echec;
        int tentative;
        bool dejaReprisNu;
        VerdictNtfy attendu;
    };
    const Cas cas[] = {
        {EchecNtfy::Http{401}, 1, false, refuseAcces},
        {EchecNtfy::Http{403}, 3, true, refuseAcces},
        {EchecNtfy::Http{400}, 1, false, R{0, false}},
        {EchecNtfy::Http{400}, 2, true, A{QString::fromUtf8("L'oreille d'Ridaru se tait : le serveur refuse la demande.")}},
        {EchecNtfy::Http{429}, 1, false, R{60, true}},
        {EchecNtfy::Http{402}, 2, false, R{4, true}},
        {EchecNtfy::Http{500}, 3, false, R{8, true}},
        {EchecNtfy::Transport{"x"}, 5, false, R{32, true}},
        {EchecNtfy::FlotEnLoques{}, 9, true, R{60, true}},
    };
    for (size_t i = 0; i < std::size(cas); ++i)
        EXPECT_EQ(verdict(cas[i].echec, cas[i].tentative, cas[i].dejaReprisNu), cas[i].attendu) << "cas " << i;

    const std::pair<int, double> reculs[] = {{0, 2}, {1, 2}, {5, 32}, {6, 60}, {1000, 60}, {-4, 2}};
    for (const auto &[t, s] : reculs)
        EXPECT_EQ(recul(t), s) << t;

    const std::pair<std::optional<double>, std::optional<QString>> depuisCas[] = {
        {0.4, "1s"}, {-5, "1s"}, {1.2, "2s"}, {59.5, "60s"}, {60, "1m"}, {61, "2m"}, {1799, "30m"},
        {1800, "30m"}, {7200, "30m"}, {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto &[s, attendu] : depuisCas)
        EXPECT_EQ(depuis(s), attendu) << s.value_or(-1);

    EXPECT_EQ(phrase(QNetworkReply::TimeoutError), "le serveur n'a plus rien dit");
    EXPECT_EQ(phrase(QNetworkReply::ConnectionRefusedError), "le serveur ntfy est injoignable");
    EXPECT_EQ(phrase(QNetworkReply::ProtocolFailure), QString::fromUtf8("la liaison a lâché"));
}

TEST(MessageNtfy, PayloadsOfTheExpectedTopicOnly)
{
    using namespace LectureNtfy;
    const MessageNtfy titreSeul{"m1", QDateTime::fromMSecsSinceEpoch(1700000000500, Qt::UTC), "t",
                                QString("Rappel"), "Rappel"};
    struct Cas {
        const char *charge;
        std::optional<QString> topic;
        Lecture attendu;
    };
    const Cas cas[] = {
        {R"({"event":"keepalive","topic":"t"})", QString("t"), Vivant{}},
        {R"({"event":"open","topic":"t"})", std::nullopt, Vivant{}},
        {R"({"event":"keepalive"})", QString("t"), Rien{}},
        {R"({"event":"message","topic":"u","id":"m1","message":"x"})", QString("t"), Rien{}},
        {R"({"event":"message","topic":"t","id":"m1","time":1700000000.5,"title":"Rappel","message":""})",
         QString("t"), Message{titreSeul}},
        {R"({"event":"message","topic":"t","id":"m2","message":"corps","title":""})", QString(""),
         Message{MessageNtfy{"m2", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), "t", std::nullopt, "corps"}}},
        {R"({"event":"message","topic":"t","id":"m2","time":8.88889e+79,"message":"corps"})", QString("t"),
         Message{MessageNtfy{"m2", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), "t", std::nullopt, "corps"}}},
        {R"({"event":"message","topic":"t","id":"m2","time":-1e300,"message":"corps"})", QString("t"),
         Message{MessageNtfy{"m2", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), "t", std::nullopt, "corps"}}},
        {R"({"event":"message","topic":"t","message":"x"})", QString("t"), Rien{}},
        {R"({"event":"message","topic":"t","id":"m3"})", QString("t"), Rien{}},
        {R"({"event":"poll_request","topic":"t","id":"m4","message":"x"})", QString("t"), Rien{}},
        {R"([{"event":"message"}])", std::nullopt, Rien{}},
        {"pas du json", std::nullopt, Rien{}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(LectureNtfy::lire(c.charge, c.topic), c.attendu) << c.charge;
}

TEST(JournalIdsNtfy, ForgetsInOrderOfFirstArrival)
{
    JournalIdsNtfy j(2);
    std::vector<bool> vus;
    for (const char *id : {"a", "b", "a", "c", "a", ""})
        vus.push_back(j.neuf(id));
    EXPECT_EQ(vus, (std::vector<bool>{true, true, false, true, true, false}));
    EXPECT_EQ(j.compte(), 2);
    EXPECT_EQ(JournalIdsNtfy(0).capacite(), 1);
}
