#include "hermes/ExecuteurHermes.h"
#include "hermes/TunnelHermesVivant.h"

#include "BancHermes.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using wxtest::reponseSSE;
namespace B = BasculeHermes;

std::string montrer(const B::Bascule &b)
{
    return std::visit(
        [](const auto &v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, B::GatewayIndisponible>)
                return "gatewayIndisponible " + v.hote.toStdString();
            else if constexpr (std::is_same_v<T, B::LiaisonCoupee>)
                return std::string("liaisonCoupee ") + (v.auTravail ? "au travail" : "pas au travail");
            else if constexpr (std::is_same_v<T, B::FilNonReconnu>)
                return "filNonReconnu " + v.hote.toStdString();
            else
                return "ouvertureEnCLI " + v.conversation.value_or("∅").toStdString();
        },
        b);
}

const QString texte = QString::fromUtf8("l'été \"x\" $(id)");

class RoutesTour : public wxtest::BancHermes {
protected:
    struct Issue {
        BilanHermes bilan;
        std::vector<std::string> bascules;
        int evenements = 0;
    };
    Issue demander(std::optional<QString> sid, std::optional<QString> conversation = std::nullopt)
    {
        Issue i;
        i.bilan = QCoro::waitFor(ExecuteurHermes::demanderPrefere(
            hote(), texte, sid, conversation, [&i](const EvenementGateway::Evenement &) { ++i.evenements; },
            [&i](const B::Bascule &b) { i.bascules.push_back(montrer(b)); }, store, *horloge));
        return i;
    }
    void passerelleAvec(const QJsonArray &chat)
    {
        passerelle.arreter();
        QFile::remove(passerelle.journal());
        passerelle.scripter({{"health", QJsonArray{wxtest::statut(200)}}, {"chat/completions", chat}});
        ASSERT_EQ(passerelle.demarrer({"hermes", "gateway", "run"}, portDistant), portDistant);
    }

    QTemporaryDir home{"/tmp/wx-tour-XXXXXX"};
    std::unique_ptr<Horloge> horloge = Horloge::systeme();
    StoreTunnels store{home.path(), *horloge};
};

const QString reponseCLI = QStringLiteral("réponse à ") + texte;

} // namespace

TEST_F(RoutesTour, EachTurnTakesItsRoad)
{
    activerPasserelle();
    const QString outil = R"(data: {"type":"tool.start","name":"write","input":{"path":"/src/a.cpp"}})";
    const QString mot = R"(data: {"choices":[{"delta":{"content":"Bon"}}]})";
    struct Cas {
        const char *quoi;
        QJsonArray chat; // the gateway's answers in turn
        std::optional<QString> sid;
        std::vector<std::string> bascules;
        QString texte;
        std::optional<QString> sidFinal;
        CheminHermes chemin;
        int demandesGateway;
    };
    const Cas cas[] = {
        {"no session: a new thread over ssh", {}, std::nullopt, {"ouvertureEnCLI ∅"}, reponseCLI, QString("sid-neuf"),
         CheminHermes::ssh, 0},
        {"streamed whole",
         {reponseSSE({R"(data: {"session_id":"sid-connu"})", mot, "data: [DONE]"})}, QString("sid-connu"), {}, "Bon",
         QString("sid-connu"), CheminHermes::gateway, 1},
        {"stale session: fresh one on the gateway",
         {reponseSSE({}, 404), reponseSSE({R"(data: {"session_id":"s-frais"})", mot, "data: [DONE]"})},
         QString("sid-vieux"), {"filNonReconnu banc"}, "Bon", QString("s-frais"), CheminHermes::gateway, 2},
        {"refused twice: resumed over ssh", {reponseSSE({}, 404)}, QString("sid-connu"),
         {"filNonReconnu banc", "liaisonCoupee pas au travail"}, reponseCLI, QString("sid-connu"), CheminHermes::ssh, 2},
        {"cut after a tool: what came stands", {reponseSSE({mot, outil}, 200, {}, true)}, QString("sid-connu"),
         {"liaisonCoupee au travail"}, "Bon", QString("sid-connu"), CheminHermes::gateway, 1},
        {"cut after text: replayed over ssh", {reponseSSE({mot}, 200, {}, true)}, QString("sid-connu"),
         {"liaisonCoupee pas au travail"}, reponseCLI, QString("sid-connu"), CheminHermes::ssh, 1},
    };
    for (const Cas &c : cas) {
        passerelleAvec(c.chat);
        const Issue i = demander(c.sid);
        EXPECT_EQ(i.bascules, c.bascules) << c.quoi;
        EXPECT_EQ(i.bilan.texte, c.texte) << c.quoi;
        EXPECT_EQ(i.bilan.sid, c.sidFinal) << c.quoi;
        EXPECT_EQ(i.bilan.chemin, c.chemin) << c.quoi;
        EXPECT_FALSE(i.bilan.echec) << c.quoi;
        EXPECT_EQ(int(passerelle.requetes("/v1/chat/completions").size()), c.demandesGateway) << c.quoi;
        if (c.chemin == CheminHermes::gateway) {
            EXPECT_GT(i.evenements, 0) << c.quoi;
        }
    }
    // The fresh-session retry named no session.
    passerelleAvec({reponseSSE({}, 404), reponseSSE({"data: [DONE]"})});
    demander(QString("sid-vieux"));
    const auto tours = passerelle.requetes("/v1/chat/completions");
    ASSERT_EQ(tours.size(), 2);
    EXPECT_EQ(tours.at(0).value("headers").toObject().value("X-Hermes-Session-Id").toString(), "sid-vieux");
    EXPECT_FALSE(tours.at(1).value("headers").toObject().contains("X-Hermes-Session-Id"));
    EXPECT_EQ(tours.at(0).value("headers").toObject().value("Authorization").toString(), "Bearer cle-banc-7");

    // A tool the cut turn ran is among its touched files.
    passerelleAvec({reponseSSE({outil}, 200, {}, true)});
    const Issue coupe = demander(QString("sid-connu"));
    ASSERT_TRUE(coupe.bilan.fichiers);
    ASSERT_EQ(coupe.bilan.fichiers->touches.size(), 1);
    EXPECT_EQ(coupe.bilan.fichiers->touches.first().chemin, "/src/a.cpp");
    store.toutDemonter();
}

TEST_F(RoutesTour, WithoutAGatewayTheCommandLineAnswers)
{
    // No settings file: the gateway is not even tried, the thread is resumed over ssh.
    const Issue sansPasserelle = demander(QString("sid-connu"));
    EXPECT_EQ(sansPasserelle.bascules, (std::vector<std::string>{"gatewayIndisponible banc"}));
    EXPECT_EQ(sansPasserelle.bilan, (BilanHermes{.texte = reponseCLI, .sid = QString("sid-connu")}));
    EXPECT_EQ(appelsDe({"chat", "-Q", "-r", "sid-connu", "-q", texte}), 1);

    // An empty session id skips the resume.
    EXPECT_EQ(demander(QString()).bilan.sid, QString("sid-neuf"));

    // A conversation the host does not know yet is created with a greeting, named, then used.
    const Issue nommee = demander(std::nullopt, QString("ravinel"));
    EXPECT_EQ(nommee.bascules, (std::vector<std::string>{"ouvertureEnCLI ravinel"}));
    EXPECT_EQ(nommee.bilan, (BilanHermes{.texte = reponseCLI, .sid = QString("ravinel")}));
    EXPECT_EQ(appelsDe({"chat", "-Q", "-q", "Bonjour."}), 1);
    EXPECT_EQ(appelsDe({"sessions", "rename", "sid-neuf", "ravinel"}), 1);
    EXPECT_EQ(appelsDe({"chat", "-Q", "--continue", "ravinel", "-q", texte}), 2);

    EXPECT_EQ(QCoro::waitFor(ExecuteurHermes::nommerLeFil(hote(), "sid-connu")), QString("Titre du fil"));
    EXPECT_EQ(QCoro::waitFor(ExecuteurHermes::nommerLeFil(hote(), "sid-inconnu")), std::nullopt);
}

TEST(BilanHermes, OneSshRunReadsAsAnAnswerOrAFailure)
{
    using namespace EchecHermes;
    struct Cas {
        const char *sortie;
        int code;
        bool expire;
        BilanHermes attendu;
    };
    const Cas cas[] = {
        {"début\n", 0, true, {.echec = TropLong{}}},
        {"ok\n__HARLUNE__ec=0;sid=s;err=\n", 255, false, {.echec = Injoignable{"banc"}}},
        {"pas de sentinelle", 0, false, {.echec = Injoignable{"banc"}}},
        {"__HARLUNE__ec=x;sid=;err=", 0, false, {.echec = Injoignable{"banc"}}},
        {"__HARLUNE__ec=0;sid=s9;err=\n", 0, false, {.texte = "", .sid = QString("s9")}},
        {"__HARLUNE__ec=127;sid=;err=hermes introuvable sur h\n", 0, false,
         {.echec = BinaireAbsent{"hermes introuvable sur h"}}},
        {"No session found: x\n__HARLUNE__ec=1;sid=;err=\n", 0, false, {.echec = SessionAbsente{}}},
        {"__HARLUNE__ec=3;sid=s2;err=quota|\n", 0, false, {.sid = QString("s2"), .echec = Hermes{3, "quota"}}},
        {"refus poli\n__HARLUNE__ec=2;sid=;err=e\n", 0, false, {.echec = Hermes{2, "refus poli"}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ExecuteurHermes::bilan(QString::fromUtf8(c.sortie), c.code, c.expire, "banc"), c.attendu)
            << c.sortie;
}
