#include "campaigns/LanceurScenarioVoix.h"
#include "campaigns/HorlogesCampagne.h"
#include "kit/voice/AnnonceVoix.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Scenario lines, one JSON object each.
const char *const dialecteOpenai = R"({"dialecte":"openai"})";
const char *const cree = R"({"serveur":{"type":"session.created"}})";
const char *const prete = R"({"serveur":{"type":"session.updated"}})";
const char *const annonce = R"({"annonce":{"agent":"claude","titre":"Corriger le build"}})";
const char *const annonce2 = R"({"annonce":{"agent":"codex","genre":"besoin"}})";
const char *const audio = R"({"serveur":{"type":"response.output_audio.delta","delta":"AAAA"}})";
const char *const appel1 =
    R"({"serveur":{"type":"response.output_item.done","item":{"type":"function_call","name":"handle_command","arguments":"{}","call_id":"c1"}}})";
const char *const appel2 =
    R"({"serveur":{"type":"response.output_item.done","item":{"type":"function_call","name":"handle_command","arguments":"{}","call_id":"c2"}}})";
const char *const fin = R"({"serveur":{"type":"response.done","response":{"status":"completed"}}})";
const char *const finUsage =
    R"({"serveur":{"type":"response.done","response":{"usage":{"input_tokens":100,"output_tokens":20,"input_token_details":{"cached_tokens":30}}}}})";
const char *const repond = R"({"outil_repond":"{\"ok\":true}"})";

QString scenario(std::initializer_list<const char *> lignes)
{
    QStringList l;
    for (const char *x : lignes)
        l << QString::fromUtf8(x);
    return l.join(u'\n');
}

ResultatScenario jouer(const QString &texte)
{
    return LanceurScenarioVoix::jouer(texte, std::make_shared<HorlogeVoix>(ScenarioVoix::instantAnnonces()));
}

QStringList types(const ResultatScenario &r)
{
    QStringList t;
    for (const QJsonObject &p : r.payloads)
        t << p.value("type").toString();
    return t;
}

// The call ids of the tool outputs, in sending order.
QStringList sorties(const ResultatScenario &r)
{
    QStringList ids;
    for (const QJsonObject &p : r.payloads)
        if (p.value("item").toObject().value("type") == QStringLiteral("function_call_output"))
            ids << p.value("item").toObject().value("call_id").toString();
    return ids;
}

const QStringList ouverture = {"session.update"};
const QStringList annonceEtReponse = {"conversation.item.create", "response.create"};

TEST(SeanceVoixScriptee, PlaysTheScriptAgainstTheRealClient)
{
    struct Cas {
        const char *nom;
        QString texte;
        QStringList types;
        QStringList ecarts;
        QStringList sorties = {};
    };
    const Cas cas[] = {
        {"complete exchange",
         scenario({dialecteOpenai, cree, prete, annonce, appel1, repond, finUsage,
                   R"({"attendu_envoi":"session.update"})", R"({"attendu_envoi":"conversation.item.create"})",
                   R"({"attendu_envoi":"response.create"})",
                   R"({"attendu_envoi":"conversation.item.create"})",
                   R"({"attendu_envoi":"response.create"})",
                   R"({"attendu_metriques":{"annonces":1,"outils":1,"tours":1}})"}),
         ouverture + annonceEtReponse + QStringList{"conversation.item.create", "response.create"},
         {},
         {"c1"}},
        {"empty file", "", {}, {"pas de session.update en ouverture"}},
        {"blank and comment lines", "\n  # rien\n\t\n", {}, {"pas de session.update en ouverture"}},
        {"an announcement before the session is ready waits for it",
         scenario({cree, annonce, R"({"attendu_envoi":"session.update"})", prete}),
         ouverture + annonceEtReponse,
         {}},
        {"announcements wait for the end of the response, one per pump",
         scenario({cree, prete, annonce, annonce2, fin}),
         ouverture + annonceEtReponse + annonceEtReponse,
         {}},
        {"the watchdog cancels a silent response after 20 s and lets the next announcement out",
         scenario({cree, prete, annonce, annonce2, R"({"attendre_ms":20000})"}),
         ouverture + annonceEtReponse + QStringList{"response.cancel"} + annonceEtReponse,
         {}},
        {"19999 ms is not enough",
         scenario({cree, prete, annonce, annonce2, R"({"attendre_ms":"19999"})"}),
         ouverture + annonceEtReponse,
         {}},
        {"the watchdog counts from the last audio, not from the request",
         scenario({cree, prete, annonce, annonce2, R"({"attendre_ms":10000})", audio,
                   R"({"attendre_ms":15000.7})"}),
         ouverture + annonceEtReponse,
         {}},
        {"a negative wait moves nothing",
         scenario({cree, prete, annonce, R"({"attendre_ms":-30000})"}),
         ouverture + annonceEtReponse,
         {}},
        {"two calls answered in order; the response request waits for the server's end",
         scenario({cree, prete, appel1, appel2, repond, R"({"attendu_envoi":"session.update"})",
                   R"({"attendu_envoi":"conversation.item.create"})", repond,
                   R"({"attendu_envoi":"conversation.item.create"})",
                   R"({"attendu_envoi":"response.create"})", fin, R"({"attendu_metriques":{"outils":2}})"}),
         ouverture + QStringList{"conversation.item.create", "conversation.item.create", "response.create"},
         {"attendu=response.create obtenu=rien (payload #4)"},
         {"c1", "c2"}},
        // The owed request goes out when that response ends; the announcement at the next end.
        {"an announcement waits while a tool call runs",
         scenario(
             {cree, prete, appel1, annonce, repond, fin, R"({"attendu_metriques":{"annonces":0}})", fin}),
         ouverture + QStringList{"conversation.item.create", "response.create"} + annonceEtReponse,
         {},
         {"c1"}},
        {"a tool output with no call in flight sends nothing",
         scenario({cree, prete, repond}),
         ouverture,
         {"outil_repond sans appel en vol"}},
        {"a response asked for while audio arrives",
         scenario({cree, prete, annonce, appel1, fin, audio, repond}),
         ouverture + annonceEtReponse + QStringList{"conversation.item.create", "response.create"},
         {"response.create pendant une réponse en vol"},
         {"c1"}},
        {"a server error is the client's matter",
         scenario({cree, prete, R"({"serveur":{"type":"error","error":{"message":"boom"}}})"}),
         ouverture,
         {}},
        {"a call left unanswered",
         scenario({cree, prete, appel1}),
         ouverture,
         {"appel d'outil laissé sans function_call_output"}},
        {"order checks past the end keep the payload number",
         scenario({cree, R"({"attendu_envoi":"response.create"})", R"({"attendu_envoi":"session.update"})",
                   R"({"attendu_envoi":"session.update"})", R"({"attendre_envoi":"response.cancel"})",
                   R"({"attendre_envoi":"session.update"})"}),
         ouverture,
         {"attendu=response.create obtenu=session.update (payload #1)",
          "attendu=session.update obtenu=rien (payload #2)",
          "attendu=session.update obtenu=rien (payload #2)", "attente-non-satisfaite:response.cancel"}},
        {"metrics in key order; the decimal cost and unknown keys read as -1",
         scenario(
             {cree, prete, finUsage, fin,
              R"({"attendu_metriques":{"usd":0,"tours":1,"tokens_out":20,"tokens_in":100,"cached":30,"x":2,"annonces":"3"}})",
              R"({"attendu_metriques":{"usd":-1,"reconnexions":0,"x":-1}})"}),
         ouverture,
         {"métrique annonces=0 attendu 3", "métrique usd=-1 attendu 0", "métrique x=-1 attendu 2"}},
        {"an unknown dialect plays as openai",
         scenario({R"({"dialecte":"klingon"})", cree, prete, annonce}),
         ouverture + annonceEtReponse,
         {}},
        // The client's own end-of-speech delay runs on the scenario's clock, not on wall time.
        {"the live client's end of speech falls due on simulated time",
         scenario({R"({"dialecte":"live"})", R"({"serveur":{"type":"session.started"}})", annonce, annonce2,
                   R"({"serveur":{"type":"session.output_transcript.delta","delta":"Claude a fini."}})",
                   R"({"attendre_ms":1499})", R"({"attendre_envoi":"session.close"})",
                   R"({"attendre_ms":1})"}),
         {"session.start", "session.instructions.append", "session.instructions.append", "session.close"},
         {"attente-non-satisfaite:session.close", "pas de session.update en ouverture"}},
        {"the live dialect opens with its session start",
         scenario({R"({"dialecte":"live"})", R"({"dialecte":"openai"})", annonce}),
         {"session.start", "session.close"},
         {"pas de session.update en ouverture"}},
    };
    for (const Cas &c : cas) {
        const ResultatScenario r = jouer(c.texte);
        EXPECT_EQ(types(r), c.types) << c.nom;
        EXPECT_EQ(r.ecarts, c.ecarts) << c.nom;
        EXPECT_EQ(sorties(r), c.sorties) << c.nom;
    }
}

TEST(SeanceVoixScriptee, TheCompleteExchangeSaysOkOnOneLine)
{
    const ResultatScenario r =
        jouer(scenario({dialecteOpenai, cree, prete, annonce, appel1, repond, finUsage,
                        R"({"attendu_metriques":{"annonces":1,"outils":1,"tours":1,"tokens_in":100}})"}));
    EXPECT_EQ(r.ligne(), "voix-scenario result dialecte=openai payloads=5 ok=true ecarts=[]");
    EXPECT_EQ(r.metriques.tokensSortie, 20);
    EXPECT_EQ(r.metriques.usd, 0);
}

TEST(SeanceVoixScriptee, ShapeChecks)
{
    const auto ouvertureAvec = [](const QString &instructions) {
        return QJsonObject{{"type", "session.update"},
                           {"session", QJsonObject{{"instructions", instructions}}}};
    };
    const auto message = [](const QJsonValue &role, const QStringList &textes) {
        QJsonArray contenu;
        for (const QString &t : textes)
            contenu << QJsonObject{{"type", "input_text"}, {"text", t}};
        QJsonObject item{{"type", "message"}, {"content", contenu}};
        if (!role.isUndefined())
            item.insert("role", role);
        return QJsonObject{{"type", "conversation.item.create"}, {"item", item}};
    };
    const QJsonObject bonne = ouvertureAvec("Préambule. " + AnnonceVoix::contratAnnonces());
    struct Cas {
        const char *nom;
        QList<QJsonObject> payloads;
        DialecteRealtime dialecte;
        bool appelEnCours;
        QStringList ecarts;
    };
    const Cas cas[] = {
        {"nothing sent", {}, DialecteRealtime::openai, true, {"pas de session.update en ouverture"}},
        {"first payload not an update",
         {QJsonObject{{"type", "response.create"}}, bonne},
         DialecteRealtime::openai,
         false,
         {"pas de session.update en ouverture"}},
        {"update without the contract",
         {ouvertureAvec("Sois bref.")},
         DialecteRealtime::openai,
         false,
         {"session.update sans contrat d'annonce"}},
        {"update without a session object",
         {QJsonObject{{"type", "session.update"}}},
         DialecteRealtime::openai,
         false,
         {"session.update sans contrat d'annonce"}},
        {"xai announcements speak as the user",
         {bonne, message("system", {"(Événement : claude a fini.)"}),
          message("user", {"(Événe", "ment : x)"})},
         DialecteRealtime::xai,
         false,
         {"annonce role=system attendu user"}},
        {"openai announcements are system notes; items without the marker are not verified",
         {bonne, message("user", {"[harlune] ", "(Événement : a)"}),
          message(QJsonValue(), {"(Événement : b)"}), message("assistant", {"bonjour"})},
         DialecteRealtime::openai,
         false,
         {"annonce role=user attendu system", "annonce role= attendu system"}},
        {"a call still running",
         {bonne},
         DialecteRealtime::openai,
         true,
         {"appel d'outil laissé sans function_call_output"}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(SeanceVoixScriptee::verificationsDeForme(c.payloads, c.dialecte, c.appelEnCours), c.ecarts)
            << c.nom;
}

TEST(LanceurScenarioVoix, BadInputPlaysNothingAndSaysWhy)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString invalide = dossier.filePath("invalide.jsonl");
    QFile f(invalide);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"dialecte\":\"xai\"}\n\xff\xfe{}\n");
    f.close();
    const QString absent = dossier.filePath("absent.jsonl");

    struct Cas {
        QString fichier;
        QString ligne;
    };
    const Cas cas[] = {
        {absent, "voix-scenario result dialecte=openai payloads=0 ok=false ecarts=[fichier illisible: " +
                     absent + "]"},
        {dossier.path(),
         "voix-scenario result dialecte=openai payloads=0 ok=false ecarts=[fichier illisible: " +
             dossier.path() + "]"},
        {invalide, "voix-scenario result dialecte=openai payloads=0 ok=false ecarts=[fichier illisible: " +
                       invalide + "]"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(LanceurScenarioVoix::jouerFichier(c.fichier).ligne(), c.ligne);

    // Reading errors win over every valid line, and the dialect is still the file's.
    const ResultatScenario r =
        jouer(scenario({R"({"dialecte":"xai"})", cree, "pas du json", prete, "{\"x\":1}"}));
    EXPECT_EQ(r.ligne(), "voix-scenario result dialecte=xai payloads=0 ok=false ecarts=[ligne 3 illisible ; "
                         "ligne 5 sans directive connue]");
}

TEST(LanceurScenarioVoix, TheFirstDialectLineDecides)
{
    using namespace LigneScenario;
    struct Cas {
        QList<Ligne> lignes;
        DialecteRealtime attendu;
    };
    const Cas cas[] = {
        {{}, DialecteRealtime::openai},
        {{AttendreMs{1}, Dialecte{DialecteRealtime::live}, Dialecte{DialecteRealtime::xai}},
         DialecteRealtime::live},
        {{OutilRepond{"x"}}, DialecteRealtime::openai},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(LanceurScenarioVoix::dialecte(c.lignes), c.attendu);
}

} // namespace
