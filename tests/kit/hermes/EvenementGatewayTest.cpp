#include "kit/hermes/EvenementGateway.h"
#include "kit/hermes/RequeteGateway.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace EG = EvenementGateway;

namespace {

std::string montrer(const EG::Evenement &e)
{
    return std::visit(
        [](const auto &v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, EG::Texte>)
                return "texte " + v.texte.toStdString();
            else if constexpr (std::is_same_v<T, EG::Outil>)
                return "outil " + v.nom.toStdString() + " " + v.chemin.value_or("∅").toStdString();
            else if constexpr (std::is_same_v<T, EG::OutilFini>)
                return "outilFini " + v.nom.toStdString();
            else if constexpr (std::is_same_v<T, EG::Session>)
                return "session " + v.id.toStdString();
            else if constexpr (std::is_same_v<T, EG::Approbation>)
                return "approbation " + v.demande.id.toStdString() + " «" + v.demande.titre.toStdString() + "» " +
                       v.demande.detail.value_or("∅").toStdString();
            else if constexpr (std::is_same_v<T, EG::ApprobationTranchee>)
                return "tranchee " + v.id.toStdString() + " " + toRaw(v.decision).toStdString();
            else if constexpr (std::is_same_v<T, EG::Erreur>)
                return "erreur " + v.message.toStdString();
            else
                return "rien";
        },
        e);
}

DemandeApprobationHermes demandeDe(const char *charge)
{
    const auto e = EG::lire(QString::fromUtf8(charge));
    const auto *a = std::get_if<EG::Approbation>(&e);
    return a ? a->demande : DemandeApprobationHermes{};
}

} // namespace

TEST(EvenementGateway, EachPayloadReadsAsOneEvent)
{
    struct Cas {
        const char *charge;
        const char *attendu;
    };
    const Cas cas[] = {
        // Errors win over everything, whatever their value.
        {R"({"error":null,"choices":[{"delta":{"content":"x"}}]})", "erreur erreur sans message"},
        {R"({"error":""})", "erreur erreur sans message"},
        {R"({"error":7})", "erreur erreur sans message"},
        {R"({"error":{"code":1}})", "erreur erreur sans message"},
        {R"({"error":{"message":"quota"}})", "erreur quota"},
        {R"({"error":"cassé"})", "erreur cassé"},
        // Chat-completion chunks.
        {R"({"choices":[{"delta":{"content":"Bon"}}]})", "texte Bon"},
        {R"({"choices":[{"delta":{"role":"assistant"}}]})", "rien"},
        {R"({"choices":[{"delta":{"content":""}}],"session_id":"s1"})", "session s1"},
        {R"({"type":"tool_call","name":"x","choices":[{"delta":{"tool_calls":[]}}]})", "rien"},
        {R"({"choices":[{"delta":{"tool_calls":[{"function":{}},{"function":{"name":"edit","arguments":"{\"path\":\" a.txt \"}"}}]}}]})",
         "outil edit a.txt"},
        // Typed events.
        {R"({"type":"text","text":"","content":"caché"})", "rien"},
        {R"({"type":"message.delta","content":"mot"})", "texte mot"},
        {R"({"event":"delta","text":"ev"})", "texte ev"},
        {R"({"type":"tool.start","tool":"write","input":{"file_path":"\t/x/y "}})", "outil write /x/y"},
        {R"({"type":"tool_use","function":{"name":"read"},"path":"p"})", "outil read p"},
        {R"({"type":"tool_use"})", "rien"},
        {R"({"type":"tool.end","tool_name":"write"})", "outilFini write"},
        {R"({"type":"other","session":{"id":"s2"}})", "session s2"},
        {R"({"conversation_id":"c3"})", "session c3"},
        // Approvals.
        {R"({"type":"approval.request","approval_id":"a1","tool":"shell","command":"rm -rf build"})",
         "approbation a1 «shell» rm -rf build"},
        {R"({"type":"approval_request","request":{"id":"a2","arguments":{"b":1,"a":"/x"}}})",
         "approbation a2 «action» {\"a\":\"/x\",\"b\":1}"},
        {R"({"type":"run_approval_request","approval_id":"a3","args":{}})", "approbation a3 «action» ∅"},
        {R"({"type":"approval.request","approval_id":5})", "rien"},
        {R"({"type":"approval.request","title":"t"})", "rien"},
        {R"({"type":"approval.responded","approval_id":"a1","approved":false,"decision":"approve"})",
         "tranchee a1 refuser"},
        {R"({"type":"approval_response","id":"a1","decision":"Approve "})", "tranchee a1 approuver"},
        {R"({"type":"run_approval_response","id":"a1","decision":"peut-être","status":"denied"})",
         "tranchee a1 refuser"},
        {R"({"type":"approval.response","data":{"id":"a4","verdict":"ok"}})", "tranchee a4 approuver"},
        {R"({"type":"approval.response","id":"a1","decision":"bof"})", "rien"},
        // Not an object.
        {R"(["a"])", "rien"},
        {R"("chaîne")", "rien"},
        {"pas du json", "rien"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(montrer(EG::lire(QString::fromUtf8(c.charge))), c.attendu) << c.charge;
}

TEST(EvenementGateway, ApprovalTitleAndDeadlineFallBackInOrder)
{
    EXPECT_EQ(demandeDe(R"({"type":"approval.request","id":"a","tool":"shell"})").titre, "shell");
    EXPECT_EQ(demandeDe(R"({"type":"approval.request","id":"a","approval":{"summary":" garder "}})").titre,
              " garder ");

    const QDateTime attendue(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC);
    struct Cas {
        const char *charge;
        std::optional<QDateTime> expiration;
    };
    const Cas cas[] = {
        {R"({"type":"approval.request","id":"a","expires_at":1700000000})", attendue},
        {R"({"type":"approval.request","id":"a","expiresAt":1700000000000})", attendue},
        {R"({"type":"approval.request","id":"a","expires_at":-3,"deadline":"1700000000"})", attendue},
        {R"({"type":"approval.request","id":"a","expiration":"2023-11-15T00:13:20.250+02:00"})",
         attendue.addMSecs(250)},
        {R"({"type":"approval.request","id":"a","expires":"2023-11-14T22:13:20Z"})", attendue},
        {R"({"type":"approval.request","id":"a","expires":"2023-11-14T22:13:20"})", std::nullopt},
        {R"({"type":"approval.request","id":"a","expires":" 1700000000"})", std::nullopt},
        {R"({"type":"approval.request","id":"a","expires":0,"request":{"deadline":1700000000}})", attendue},
        // A number no date can hold is passed over like any other unusable value.
        {R"({"type":"approval.request","id":"a","expires_at":1e300,"deadline":1700000000})", attendue},
        {R"({"type":"approval.request","id":"a","expires":"inf","deadline":1700000000})", attendue},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(demandeDe(c.charge).expiration, c.expiration) << c.charge;
}

TEST(RequeteGateway, HeadersBodiesAndModelName)
{
    using R = QMap<QString, QString>;
    const R base{{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}};
    R complet = base;
    complet.insert("X-Hermes-Session-Key", " k ");
    complet.insert("Authorization", "Bearer  k ");
    complet.insert("X-Hermes-Session-Id", "s");
    EXPECT_EQ(RequeteGateway::entetes(std::nullopt, QString()), base);
    EXPECT_EQ(RequeteGateway::entetes(QString(" k "), QString("s")), complet);

    EXPECT_EQ(QJsonDocument(RequeteGateway::corps("salut", "m", true)).toJson(QJsonDocument::Compact),
              R"({"messages":[{"content":"salut","role":"user"}],"model":"m","stream":true})");
    EXPECT_EQ(QJsonDocument(RequeteGateway::corpsVerdict("a1", DecisionApprobation::Approuver))
                  .toJson(QJsonDocument::Compact),
              R"({"approval_id":"a1","approved":true,"decision":"approve","type":"run_approval_response"})");
    EXPECT_EQ(QJsonDocument(RequeteGateway::corpsVerdict("a1", DecisionApprobation::Refuser))
                  .toJson(QJsonDocument::Compact),
              R"({"approval_id":"a1","approved":false,"decision":"reject","type":"run_approval_response"})");

    EXPECT_EQ(RequeteGateway::modele(QString("annonce"), QString(" local\n")), "local");
    EXPECT_EQ(RequeteGateway::modele(QString(" annonce "), QString(" ")), "annonce");
    EXPECT_EQ(RequeteGateway::modele(std::nullopt, std::nullopt), "hermes");
}

TEST(RequeteGateway, ACutTurnIsReplayedOnlyWhenNothingMayHaveRun)
{
    using D = RepliApresCoupure::Decision;
    EXPECT_EQ(RepliApresCoupure::decider(false, false, false), D::rejouerEnCLI);
    EXPECT_EQ(RepliApresCoupure::decider(false, true, false), D::rejouerEnCLI);
    EXPECT_EQ(RepliApresCoupure::decider(true, true, false), D::annoncerSeulement);
    EXPECT_EQ(RepliApresCoupure::decider(false, false, true), D::annoncerSeulement);

    using namespace ErreurFluxGateway;
    for (int code : {400, 404, 422})
        EXPECT_TRUE(sentLaSessionRefusee(Http{code})) << code;
    for (const Erreur &e : {Erreur(Http{500}), Erreur(Http{401}), Erreur(Transport{"x"}), Erreur(FluxTronque{})})
        EXPECT_FALSE(sentLaSessionRefusee(e));
}
