// The stand-in of the model APIs by itself, spoken to in each vendor's wire as the tools speak
// it: which turn it plays, which requests it keeps out of the scenario, what it calls.
#include "support/Attente.h"
#include "support/OutilsReels.h"
#include "support/TestSupport.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

using namespace wxtest;

namespace {

QJsonObject objet(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

struct ReponseFactice {
    int statut = 0;
    QByteArray corps;
};

struct CasFactice {
    const char *nom = "";
    const char *chemin = "";
    QJsonObject requete{};
    // What the journal says of it.
    QString genre{};
    std::optional<int> tour{};
    bool annexe = false;
    // What the answer holds.
    int statut = 200;
    QStringList contient{};
    QList<QPair<QByteArray, QByteArray>> entetes{};
};

void PrintTo(const CasFactice &c, std::ostream *os)
{
    *os << c.nom;
}

// One user message of claude's, with the reminders claude puts before the prompt.
QJsonObject messageClaude(const QString &texte)
{
    return QJsonObject{
        {QStringLiteral("role"), QStringLiteral("user")},
        {QStringLiteral("content"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                {QStringLiteral("text"),
                                 QStringLiteral("<system-reminder>\ngitStatus\n</system-reminder>")}},
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                {QStringLiteral("text"), texte}}}}};
}

QJsonObject requeteClaude(const QJsonArray &messages, bool outils = true)
{
    QJsonObject r{{QStringLiteral("model"), QStringLiteral("claude-opus")},
                  {QStringLiteral("stream"), false},
                  {QStringLiteral("system"), QStringLiteral("Primary working directory: /depot\n")},
                  {QStringLiteral("messages"), messages}};
    r.insert(QStringLiteral("tools"),
             outils ? QJsonArray{objet(R"({"name":"Bash"})"), objet(R"({"name":"Read"})"),
                                 objet(R"({"name":"Write"})")}
                    : QJsonArray{});
    return r;
}

QJsonObject appelClaude(const char *nom)
{
    return QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                       {QStringLiteral("content"),
                        QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_use")},
                                               {QStringLiteral("id"), QStringLiteral("t")},
                                               {QStringLiteral("name"), QString::fromUtf8(nom)},
                                               {QStringLiteral("input"), QJsonObject{}}}}}};
}

QJsonObject resultatClaude(const char *texte)
{
    return QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                       {QStringLiteral("content"),
                        QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                                               {QStringLiteral("tool_use_id"), QStringLiteral("t")},
                                               {QStringLiteral("content"), QString::fromUtf8(texte)}}}}};
}

// codex: its environment as a user message of its own before the prompt.
QJsonObject requeteCodex(const QJsonArray &outils, const char *prompt)
{
    return QJsonObject{
        {QStringLiteral("model"), QStringLiteral("gpt-5.5")},
        {QStringLiteral("stream"), false},
        {QStringLiteral("tools"), outils},
        {QStringLiteral("input"),
         QJsonArray{
             objet(R"({"type":"message","role":"user","content":[{"type":"input_text",
                    "text":"<environment_context>\n  <cwd>/depot</cwd>\n</environment_context>"}]})"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                         {QStringLiteral("role"), QStringLiteral("user")},
                         {QStringLiteral("content"),
                          QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                                 {QStringLiteral("text"), QString::fromUtf8(prompt)}}}}}}}};
}

// gemini: its session context, then the prompt, in one conversation.
QJsonObject requeteGemini(const char *prompt, bool outils)
{
    QJsonObject r{
        {QStringLiteral("contents"),
         QJsonArray{
             objet(
                 R"({"role":"user","parts":[{"text":"<session_context>\n- **Workspace Directories:**\n  - /depot\n</session_context>"}]})"),
             QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                         {QStringLiteral("parts"),
                          QJsonArray{QJsonObject{{QStringLiteral("text"), QString::fromUtf8(prompt)}}}}}}}};
    if (outils)
        r.insert(QStringLiteral("tools"),
                 QJsonArray{objet(
                     R"({"functionDeclarations":[{"name":"write_file"},{"name":"run_shell_command"}]})")});
    return r;
}

const QList<TourModele> scenarioFactice{
    TourModele::echoue(QStringLiteral("casse"), 400, QStringLiteral("Refus du modèle local.")),
    TourModele::parle(QStringLiteral("bloque"), QStringLiteral("Débloqué.")),
    TourModele::edite(QStringLiteral("modifie"), QStringLiteral("lisez.txt"), QStringLiteral("neuf\n"),
                      QStringLiteral("Fichier modifié.")),
    TourModele::demande(QStringLiteral("lance"), QStringLiteral("touch permis.txt"),
                        QStringLiteral("Lancée.")),
    TourModele::parle({}, QStringLiteral("Par défaut.")),
};

const CasFactice casFactices[] = {
    {.nom = "claude joins an unanswered message to the next: the newest words choose",
     .chemin = "/v1/messages?beta=true",
     .requete = requeteClaude({messageClaude(QStringLiteral("casse tout\n\nbloque"))}),
     .genre = QStringLiteral("texte"),
     .tour = 1,
     .contient = {QStringLiteral("Débloqué.")}},
    {.nom = "no turn matches: the default",
     .chemin = "/v1/messages",
     .requete = requeteClaude({messageClaude(QStringLiteral("autre chose"))}),
     .genre = QStringLiteral("texte"),
     .tour = -1,
     .contient = {QStringLiteral("Par défaut.")}},
    {.nom = "claude's edit reads the file first, in the working folder",
     .chemin = "/v1/messages",
     .requete = requeteClaude({messageClaude(QStringLiteral("modifie-le"))}),
     .genre = QStringLiteral("edition"),
     .tour = 2,
     .contient = {QStringLiteral("\"tool_use\""), QStringLiteral("\"Read\""),
                  QStringLiteral("/depot/lisez.txt")}},
    {.nom = "then writes it",
     .chemin = "/v1/messages",
     .requete = requeteClaude(
         {messageClaude(QStringLiteral("modifie-le")), appelClaude("Read"), resultatClaude("1\tavant")}),
     .genre = QStringLiteral("edition"),
     .tour = 2,
     .contient = {QStringLiteral("\"Write\""), QStringLiteral("neuf\\n")}},
    {.nom = "and closes once both results are back",
     .chemin = "/v1/messages",
     .requete = requeteClaude({messageClaude(QStringLiteral("modifie-le")), appelClaude("Read"),
                               resultatClaude("1\tavant"), appelClaude("Write"),
                               resultatClaude("The file has been updated")}),
     .genre = QStringLiteral("cloture"),
     .tour = 2,
     .contient = {QStringLiteral("Fichier modifié.")}},
    {.nom = "claude's title, asked with a schema, is a side request answered in JSON",
     .chemin = "/v1/messages",
     .requete =
         [] {
             QJsonObject r = requeteClaude({messageClaude(QStringLiteral("bloque"))}, false);
             r.insert(
                 QStringLiteral("output_config"),
                 objet(
                     R"({"format":{"type":"json_schema","schema":{"type":"object","properties":{"title":{"type":"string"}}}}})"));
             return r;
         }(),
     .genre = QStringLiteral("annexe"),
     .annexe = true,
     .contient = {QStringLiteral("{\\\"title\\\": \\\"Session locale\\\"}")}},
    {.nom = "a prompt offered no tools (the cockpit's brain) plays no turn",
     .chemin = "/v1/messages",
     .requete = requeteClaude({messageClaude(QStringLiteral("casse"))}, false),
     .genre = QStringLiteral("annexe"),
     .annexe = true,
     .contient = {QStringLiteral("Session locale")}},
    {.nom = "claude's token count",
     .chemin = "/v1/messages/count_tokens?beta=true",
     .requete = requeteClaude({messageClaude(QStringLiteral("bloque"))}),
     .genre = QStringLiteral("annexe"),
     .annexe = true,
     .contient = {QStringLiteral("\"input_tokens\"")}},
    {.nom = "an error in Anthropic's shape",
     .chemin = "/v1/messages",
     .requete = requeteClaude({messageClaude(QStringLiteral("casse"))}),
     .genre = QStringLiteral("erreur"),
     .tour = 0,
     .statut = 400,
     .contient = {QStringLiteral("\"type\": \"error\""), QStringLiteral("invalid_request_error"),
                  QStringLiteral("Refus du modèle local.")}},
    {.nom = "codex's freeform apply_patch adds the file at its working folder's path",
     .chemin = "/v1/responses",
     .requete = requeteCodex({objet(R"({"type":"custom","name":"apply_patch"})"),
                              objet(R"({"type":"function","name":"exec_command"})")},
                             "modifie"),
     .genre = QStringLiteral("edition"),
     .tour = 2,
     .contient = {QStringLiteral("custom_tool_call"),
                  QStringLiteral("*** Add File: /depot/lisez.txt\\n+neuf\\n")}},
    {.nom = "codex's command asks to leave the sandbox, so that its user is asked",
     .chemin = "/v1/responses",
     .requete = requeteCodex({objet(R"({"type":"function","name":"exec_command","parameters":{"properties":{
                                  "cmd":{"type":"string"},"sandbox_permissions":{"type":"string"},
                                  "justification":{"type":"string"}}}})")},
                             "lance"),
     .genre = QStringLiteral("commande"),
     .tour = 3,
     .contient = {QStringLiteral("function_call"), QStringLiteral("touch permis.txt"),
                  QStringLiteral("require_escalated")}},
    {.nom = "codex's title, asked with a schema",
     .chemin = "/v1/responses",
     .requete =
         [] {
             QJsonObject r =
                 requeteCodex({objet(R"({"type":"custom","name":"apply_patch"})")}, "Title for: casse");
             r.insert(QStringLiteral("text"),
                      objet(R"({"format":{"type":"json_schema","schema":{"type":"object",
                            "properties":{"title":{"type":"string","maxLength":7}}}}})"));
             return r;
         }(),
     .genre = QStringLiteral("annexe"),
     .annexe = true,
     .contient = {QStringLiteral("{\\\"title\\\": \\\"Session\\\"}")}},
    {.nom = "codex's newest models are sent no tool list: its turn's metadata says the user speaks",
     .chemin = "/v1/responses",
     .requete = requeteCodex({}, "bloque"),
     .genre = QStringLiteral("texte"),
     .tour = 1,
     .contient = {QStringLiteral("Débloqué.")},
     .entetes = {{"x-codex-turn-metadata", R"({"request_kind":"turn","thread_source":"user"})"}}},
    {.nom = "and marks its own requests",
     .chemin = "/v1/responses",
     .requete = requeteCodex({objet(R"({"type":"custom","name":"apply_patch"})")}, "bloque"),
     .genre = QStringLiteral("annexe"),
     .annexe = true,
     .contient = {QStringLiteral("Session locale")},
     .entetes = {{"x-codex-turn-metadata", R"({"request_kind":"turn","thread_source":"memory"})"}}},
    {.nom = "an error in OpenAI's shape",
     .chemin = "/v1/responses",
     .requete = requeteCodex({objet(R"({"type":"function","name":"exec_command"})")}, "casse"),
     .genre = QStringLiteral("erreur"),
     .tour = 0,
     .statut = 400,
     .contient = {QStringLiteral("{\"error\": {\"message\": \"Refus du modèle local.\"")}},
    {.nom = "gemini's write_file at the workspace's path",
     .chemin = "/v1beta/models/gemini-flash:generateContent",
     .requete = requeteGemini("modifie", true),
     .genre = QStringLiteral("edition"),
     .tour = 2,
     .contient = {QStringLiteral("\"functionCall\": {\"name\": \"write_file\""),
                  QStringLiteral("/depot/lisez.txt")}},
    {.nom = "gemini's router gets a JSON choice that its schema accepts",
     .chemin = "/v1beta/models/gemini-flash-lite:generateContent",
     .requete =
         [] {
             QJsonObject r = requeteGemini("casse", false);
             r.insert(QStringLiteral("generationConfig"),
                      objet(R"({"responseMimeType":"application/json","responseJsonSchema":{"type":"OBJECT",
                            "properties":{"complexity_reasoning":{"type":"STRING"},"complexity_score":{"type":"INTEGER"},
                            "next_speaker":{"type":"STRING","enum":["model","user"]}}}})"));
             return r;
         }(),
     .genre = QStringLiteral("annexe"),
     .annexe = true,
     .contient = {QStringLiteral("\\\"complexity_score\\\": 1"),
                  QStringLiteral("\\\"next_speaker\\\": \\\"user\\\"")}},
    {.nom = "gemini's token count",
     .chemin = "/v1beta/models/gemini-flash:countTokens",
     .requete = requeteGemini("bloque", true),
     .genre = QStringLiteral("annexe"),
     .annexe = true,
     .contient = {QStringLiteral("\"totalTokens\"")}},
    {.nom = "an error in Google's shape",
     .chemin = "/v1beta/models/gemini-flash:streamGenerateContent?alt=sse",
     .requete = requeteGemini("casse", true),
     .genre = QStringLiteral("erreur"),
     .tour = 0,
     .statut = 400,
     .contient = {QStringLiteral("\"code\": 400"), QStringLiteral("\"status\": \"INVALID_ARGUMENT\"")}},
};

class ModelesFacticesTest : public ::testing::TestWithParam<CasFactice> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        ASSERT_TRUE(modeles.demarrer(racine.path())) << lireFichier(modeles.erreurs()).toStdString();
    }

    ReponseFactice poster(const QString &chemin, const QJsonObject &corps,
                          const QList<QPair<QByteArray, QByteArray>> &entetes)
    {
        QNetworkRequest requete(QUrl(modeles.base() + chemin));
        requete.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        for (const auto &[nom, valeur] : entetes)
            requete.setRawHeader(nom, valeur);
        QNetworkReply *reponse = reseau.post(requete, QJsonDocument(corps).toJson(QJsonDocument::Compact));
        QEventLoop boucle;
        QObject::connect(reponse, &QNetworkReply::finished, &boucle, &QEventLoop::quit);
        QTimer::singleShot(10000, &boucle, &QEventLoop::quit);
        boucle.exec();
        ReponseFactice r{.statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                         .corps = reponse->readAll()};
        reponse->deleteLater();
        return r;
    }

    QTemporaryDir racine;
    ModelesFactices modeles;
    QNetworkAccessManager reseau;
};

} // namespace

TEST_P(ModelesFacticesTest, PlaysWhatTheRequestCallsFor)
{
    const CasFactice &cas = GetParam();
    modeles.jouer(scenarioFactice);
    const ReponseFactice reponse = poster(QString::fromUtf8(cas.chemin), cas.requete, cas.entetes);
    EXPECT_EQ(reponse.statut, cas.statut) << reponse.corps.toStdString();
    const QString corps = QString::fromUtf8(reponse.corps);
    for (const QString &attendu : cas.contient)
        EXPECT_TRUE(corps.contains(attendu)) << attendu.toStdString() << "\nin: " << corps.toStdString();

    const QList<RequeteModele> journal = modeles.requetes();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal[0].chemin, QString::fromUtf8(cas.chemin));
    EXPECT_EQ(journal[0].genre, cas.genre);
    EXPECT_EQ(journal[0].tour, cas.tour);
    EXPECT_EQ(journal[0].annexe, cas.annexe);
}

INSTANTIATE_TEST_SUITE_P(Fils, ModelesFacticesTest, ::testing::ValuesIn(casFactices));

TEST(ModelesFactices, TheScenarioIsReadAgainAtEachRequest)
{
    QTemporaryDir racine;
    ModelesFactices modeles;
    ASSERT_TRUE(modeles.demarrer(racine.path()));
    QNetworkAccessManager reseau;
    const auto demander = [&] {
        QNetworkRequest requete(QUrl(modeles.base() + QStringLiteral("/v1/messages")));
        requete.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reponse = reseau.post(
            requete, QJsonDocument(requeteClaude({messageClaude(QStringLiteral("bonjour"))})).toJson());
        EXPECT_TRUE(attendre([&] { return reponse->isFinished(); }, 10000));
        const QString texte = QString::fromUtf8(reponse->readAll());
        reponse->deleteLater();
        return texte;
    };

    modeles.jouer({TourModele::parle(QStringLiteral("bonjour"), QStringLiteral("Premier."))});
    EXPECT_TRUE(demander().contains(QStringLiteral("Premier.")));
    modeles.jouer({TourModele::parle(QStringLiteral("bonjour"), QStringLiteral("Second."))});
    EXPECT_TRUE(demander().contains(QStringLiteral("Second.")));
    // An unreadable scenario is an error of the model, not a crash of the stand-in.
    modeles.jouer(QByteArrayLiteral("[1, 2"));
    EXPECT_TRUE(demander().contains(QStringLiteral("scénario illisible")));
    modeles.jouer({TourModele::parle({}, QStringLiteral("Revenu."))});
    EXPECT_TRUE(demander().contains(QStringLiteral("Revenu.")));

    const auto trouvee = modeles.attendre([](const RequeteModele &r) { return r.n == 4; }, 1000);
    ASSERT_TRUE(trouvee);
    EXPECT_EQ(trouvee->tour, -1);
    EXPECT_EQ(modeles.requetes().size(), 4);
}
