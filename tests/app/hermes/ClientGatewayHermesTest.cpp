#include "hermes/ClientGatewayHermes.h"
#include "hermes/LectureSSE.h"

#include "PasserelleHermes.h"
#include "support/CleEnv.h"
#include "support/HorlogeSimulee.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace EG = EvenementGateway;
using wxtest::reponseSSE;

std::string montrer(const EG::Evenement &e)
{
    if (const auto *t = std::get_if<EG::Texte>(&e))
        return "texte " + t->texte.toStdString();
    if (const auto *s = std::get_if<EG::Session>(&e))
        return "session " + s->id.toStdString();
    if (const auto *o = std::get_if<EG::Outil>(&e))
        return "outil " + o->nom.toStdString();
    if (const auto *r = std::get_if<EG::Erreur>(&e))
        return "erreur " + r->message.toStdString();
    return "autre";
}

std::string montrer(const ClientGatewayHermes::Fin &fin)
{
    if (fin)
        return "fin";
    return std::visit(
        [](const auto &v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, ErreurFluxGateway::Http>)
                return "http " + std::to_string(v.code);
            else if constexpr (std::is_same_v<T, ErreurFluxGateway::Transport>)
                return "transport";
            else
                return "tronque";
        },
        fin.error());
}

class ClientGateway : public ::testing::Test {
protected:
    struct Tour {
        std::vector<std::string> evenements;
        std::string fin;
        QString detail;
    };
    Tour tourner(std::optional<QString> sid = QString("s-vieux"), std::optional<QString> surcharge = std::nullopt)
    {
        Tour t;
        const auto fin = QCoro::waitFor(ClientGatewayHermes::flux(
            adresse(), sid, QString::fromUtf8("l'été"), surcharge, 30,
            [&t](const EG::Evenement &e) { t.evenements.push_back(montrer(e)); }, horloge));
        t.fin = montrer(fin);
        if (!fin)
            if (const auto *tr = std::get_if<ErreurFluxGateway::Transport>(&fin.error()))
                t.detail = tr->message;
        return t;
    }
    AdresseGateway adresse() const { return AdresseGateway::pour(passerelle.port(), QString("cle-k-42"), QString("annonce")); }

    void SetUp() override
    {
        passerelle.scripter({});
        ASSERT_GT(passerelle.demarrer(), 0);
    }

    wxtest::PasserelleHermes passerelle;
    wxtest::HorlogeSimulee horloge;
};

} // namespace

TEST_F(ClientGateway, EachStreamGivesItsEventsInOrderAndItsEnding)
{
    const QString longue = "data: " + QString(LectureSSE::ligneMax + 10, u'x');
    struct Cas {
        const char *quoi;
        QJsonObject reponse;
        std::vector<std::string> evenements;
        std::string fin;
        // Qt tells a chunked body cut before its last chunk either by the connection's error or,
        // when its reader finds the socket closed first, as a body that ended: an error either way.
        std::string ouFin{};
    };
    const Cas cas[] = {
        {"refused session, announced in the header",
         reponseSSE({"data: {\"choices\":[{\"delta\":{\"content\":\"jamais\"}}]}"}, 404,
                    {{"X-Hermes-Session-Id", "s-neuf"}}),
         {"session s-neuf"},
         "http 404"},
        {"session beside text, then a session event alone, nothing after the end",
         reponseSSE({": commentaire", "event: x",
                     "data: {\"session_id\":\"s1\",\"choices\":[{\"delta\":{\"content\":\"Bon\"}}]}",
                     "data: pas du json", "data: {\"type\":\"session\",\"session_id\":\"s1\"}",
                     "data: {\"error\":{\"message\":\"quota\"}}", "data: [DONE]",
                     "data: {\"choices\":[{\"delta\":{\"content\":\"après\"}}]}"}),
         {"session s1", "texte Bon", "session s1", "erreur quota"},
         "fin"},
        {"only comments, then the body ends", reponseSSE({": ping", "", ": ping"}), {}, "tronque"},
        {"end marker alone", reponseSSE({"data: [DONE]"}), {}, "fin"},
        {"connection cut after text",
         reponseSSE({"data: {\"type\":\"text\",\"text\":\"mi\"}"}, 200, {}, true),
         {"texte mi"},
         "transport",
         "tronque"},
        {"a line that never ends",
         reponseSSE({"data: {\"type\":\"text\",\"text\":\"a\"}", longue}),
         {"texte a"},
         "transport"},
    };
    for (const Cas &c : cas) {
        passerelle.scripter({{"chat/completions", QJsonArray{c.reponse}}});
        const auto rangAvant = passerelle.requetes().size();
        const Tour t = tourner();
        EXPECT_EQ(t.evenements, c.evenements) << c.quoi;
        if (c.ouFin.empty() || t.fin != c.ouFin) {
            EXPECT_EQ(t.fin, c.fin) << c.quoi << " " << t.detail.toStdString();
        }
        EXPECT_FALSE(t.detail.contains("cle-k-42")) << c.quoi;
        ASSERT_EQ(passerelle.requetes().size(), rangAvant + 1) << c.quoi;
    }
    const QJsonObject r = passerelle.requetes().last();
    EXPECT_EQ(r.value("path").toString(), "/v1/chat/completions");
    const QJsonObject h = r.value("headers").toObject();
    EXPECT_EQ(h.value("X-Hermes-Session-Key").toString(), QString::fromUtf8("cle-k-42"));
    EXPECT_EQ(h.value("Authorization").toString(), QString::fromUtf8("Bearer cle-k-42"));
    EXPECT_EQ(h.value("X-Hermes-Session-Id").toString(), "s-vieux");
    EXPECT_EQ(h.value("Accept").toString(), "text/event-stream");
    EXPECT_EQ(r.value("body").toString(),
              QString::fromUtf8(R"({"messages":[{"content":"l'été","role":"user"}],"model":"annonce","stream":true})"));
}

TEST_F(ClientGateway, ABodyAlreadyReceivedWholeReachesItsReaderOverSeveralTurnsOfTheEventLoop)
{
    QStringList lignes;
    for (int i = 0; i < 40; ++i)
        lignes << QString(R"(data: {"n":%1})").arg(i);
    lignes << "data: [DONE]" << R"(data: {"n":99})";
    passerelle.scripter({{"chat/completions", QJsonArray{reponseSSE(lignes)}}});
    struct Cas {
        const char *quoi;
        std::chrono::nanoseconds tranche;
        int arretApres; // payloads taken before `continuer` says no; 0: never
        qsizetype charges;
        LectureSSE::Issue issue;
        bool unTourParCharge;
    };
    const Cas cas[] = {
        {"a spent slice lets the loop turn before each payload", std::chrono::nanoseconds(0), 0, 40,
         LectureSSE::Issue::fin, true},
        {"a stop asked while payloads wait delivers no more", std::chrono::nanoseconds(0), 10, 10,
         LectureSSE::Issue::corpsTermine, true},
        {"the usual slice gives the same payloads, then the end", LectureSSE::trancheParDefaut, 0, 40,
         LectureSSE::Issue::fin, false},
    };
    for (const Cas &c : cas) {
        const auto reseau = ClientGatewayHermes::reseauDuTour();
        QNetworkReply *reponse = reseau->post(
            QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/v1/chat/completions").arg(passerelle.port()))),
            QByteArray());
        // The whole body waits in the reply, as after a few large reads of a fast stream.
        QSignalSpy fini(reponse, &QNetworkReply::finished);
        ASSERT_TRUE(fini.wait(10000)) << c.quoi;
        int tours = 0; // events posted by the reader's callback that already ran
        QList<int> vus;
        QStringList charges;
        const std::function<bool()> continuer = [&] { return c.arretApres == 0 || charges.size() < c.arretApres; };
        const auto issue = QCoro::waitFor(LectureSSE::lire(
            reponse, {},
            [&](const QString &charge) {
                charges << charge;
                vus << tours;
                QMetaObject::invokeMethod(reponse, [&tours] { ++tours; }, Qt::QueuedConnection);
            },
            continuer, c.tranche));
        EXPECT_EQ(issue.issue, c.issue) << c.quoi;
        ASSERT_EQ(charges.size(), c.charges) << c.quoi;
        EXPECT_EQ(charges.first(), R"({"n":0})") << c.quoi;
        EXPECT_EQ(charges.last(), QString(R"({"n":%1})").arg(c.charges - 1)) << c.quoi;
        if (c.unTourParCharge) {
            for (qsizetype i = 0; i < vus.size(); ++i)
                EXPECT_EQ(vus[i], i) << c.quoi << ": payload " << i << " came before the loop's turn";
        }
        reponse->deleteLater();
    }
}

TEST_F(ClientGateway, TheModelOverrideWinsAndAnEmptyOneLeavesTheKeyFileUnread)
{
    passerelle.scripter({{"chat/completions", QJsonArray{reponseSSE({"data: [DONE]"})}}});
    wxtest::poserEnv({{"HERMES_GATEWAY_MODEL", "du-fichier"}});
    struct Cas {
        std::optional<QString> surcharge;
        const char *modele;
    };
    const Cas cas[] = {{std::nullopt, "du-fichier"}, {QString("  "), "annonce"}, {QString(" forcé "), "forcé"}};
    for (const Cas &c : cas) {
        ASSERT_EQ(tourner(std::nullopt, c.surcharge).fin, "fin");
        const QJsonObject corps =
            QJsonDocument::fromJson(passerelle.requetes().last().value("body").toString().toUtf8()).object();
        EXPECT_EQ(corps.value("model").toString(), QString::fromUtf8(c.modele));
        EXPECT_FALSE(passerelle.requetes().last().value("headers").toObject().contains("X-Hermes-Session-Id"));
    }
    wxtest::poserEnv({});
}

TEST_F(ClientGateway, TheWholeLimitAbortsASilentStream)
{
    QJsonObject lent = reponseSSE({"data: {\"type\":\"text\",\"text\":\"a\"}"});
    lent.insert("pause", 20);
    passerelle.scripter({{"chat/completions", QJsonArray{lent}}});
    std::optional<ClientGatewayHermes::Fin> fin;
    auto tache = [&]() -> QCoro::Task<void> {
        fin = co_await ClientGatewayHermes::flux(adresse(), std::nullopt, "x", QString("m"), 180, {}, horloge);
    };
    tache();
    // The request is on its way: the stand-in logs it before it pauses.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !passerelle.requetes().isEmpty(); }, 10000));
    horloge.avancer(std::chrono::seconds(179));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fin);
    horloge.avancer(std::chrono::seconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fin.has_value(); }, 5000));
    EXPECT_EQ(montrer(*fin), "transport");
}

TEST_F(ClientGateway, ADecisionTriesTheNextRouteOnlyWhenOneIsMissing)
{
    struct Cas {
        const char *quoi;
        QJsonObject script;
        bool pris;
        QStringList chemins;
    };
    const Cas cas[] = {
        {"second route takes it",
         {{"approvals/respond", QJsonArray{wxtest::statut(404)}}, {"approvals", QJsonArray{wxtest::statut(200)}}},
         true, {"/v1/approvals/respond", "/v1/approvals"}},
        {"a server error stops at once", {{"approvals/respond", QJsonArray{wxtest::statut(500)}}}, false,
         {"/v1/approvals/respond"}},
        {"no route at all", {}, false, {"/v1/approvals/respond", "/v1/approvals", "/v1/approval_response"}},
    };
    for (const Cas &c : cas) {
        passerelle.scripter(c.script);
        const auto avant = passerelle.requetes().size();
        EXPECT_EQ(QCoro::waitFor(ClientGatewayHermes::repondreApprobation(adresse(), QString("s1"), "a1",
                                                                            DecisionApprobation::Approuver)),
                  c.pris)
            << c.quoi;
        const auto faites = passerelle.requetes().mid(avant);
        QStringList chemins;
        for (const QJsonObject &r : faites) {
            chemins << r.value("path").toString();
            EXPECT_EQ(r.value("body").toString(),
                      R"({"approval_id":"a1","approved":true,"decision":"approve","type":"run_approval_response"})");
            EXPECT_EQ(r.value("headers").toObject().value("Accept").toString(), "application/json");
        }
        EXPECT_EQ(chemins, c.chemins) << c.quoi;
    }
    const AdresseGateway fermee = AdresseGateway::pour(1, std::nullopt, std::nullopt);
    EXPECT_FALSE(QCoro::waitFor(
        ClientGatewayHermes::repondreApprobation(fermee, std::nullopt, "a1", DecisionApprobation::Refuser)));
}
