// The forge's two proposers against a chat-completions and a messages stand-in on 127.0.0.1:
// what each turn sends, how the replies become tool calls or the end, and how failures read.
#include "forge/ForgeProposeur.h"

#include "brains/RateLimitDetecteur.h"
#include "support/EnFrancais.h"
#include "support/ServeurOpenAIFactice.h"

#include <QCoroTask>
#include <QLocale>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using wxtest::ReponseScriptee;
using wxtest::ServeurOpenAIFactice;

template <typename T> T attendre(QCoro::Task<T> tache)
{
    return QCoro::waitFor(std::move(tache));
}

QJsonArray initiaux()
{
    return QJsonArray{QJsonObject{{"role", "system"}, {"content", "Tu es un forgeron."}},
                      QJsonObject{{"role", "user"}, {"content", "Réalise la mission avec les outils fournis."}}};
}

ReponseScriptee message(const QJsonObject &m)
{
    return ServeurOpenAIFactice::statut(
        200, QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", m}}}}}).toJson(QJsonDocument::Compact));
}

ForgeResultatOutil resultat(const QString &id, const QString &contenu, bool erreur = false)
{
    return {id, QStringLiteral("lire_fichier"), contenu, erreur};
}

} // namespace

TEST(ForgeOpenAIProposeur, EachTurnSendsTheConversationOnceWithTheNewResultsAfterTheModelsTurn)
{
    ServeurOpenAIFactice serveur;
    const QJsonObject demande{
        {"role", "assistant"},
        {"content", QJsonValue::Null},
        {"tool_calls", QJsonArray{QJsonObject{{"id", "c1"}, {"function", QJsonObject{{"name", "lire_fichier"}, {"arguments", R"({"chemin":"a"})"}}}},
                                  QJsonObject{{"function", QJsonObject{{"name", "ecrire_fichier"}}}},
                                  QJsonObject{{"id", "c3"}},
                                  QJsonObject{{"id", "c4"}, {"function", QJsonObject{{"name", "lancer_python"}, {"arguments", "{}"}}}}}}};
    serveur.ajouter(message(demande));
    serveur.ajouter(message({{"role", "assistant"}, {"content", R"(Voilà : {"artefacts":[{"nom":"sortants/x.csv","kind":"csv","lignes":3}],"message":"ok"} fin)"}}));
    ForgeOpenAIProposeur p(serveur.base(), QStringLiteral("cle-test"), QStringLiteral("modele-forge"), initiaux());

    const ResultatTour premier = attendre(p.prochainTour({QStringLiteral("m"), {}, 0}));
    ASSERT_TRUE(premier);
    const auto *appels = std::get_if<ForgeTours::Appels>(&*premier);
    ASSERT_TRUE(appels);
    ASSERT_EQ(appels->appels.size(), 3) << "a call without a function is skipped";
    EXPECT_EQ(appels->appels[0], (ForgeAppelOutil{"c1", "lire_fichier", R"({"chemin":"a"})"}));
    EXPECT_EQ(appels->appels[1].nom, "ecrire_fichier");
    EXPECT_EQ(appels->appels[1].argsJSON, "{}") << "missing arguments run as an empty object";
    EXPECT_EQ(appels->appels[1].id.size(), 36) << "a call without an id gets a fresh UUID";
    EXPECT_EQ(appels->appels[1].id, appels->appels[1].id.toUpper());

    const auto &r0 = serveur.requetes().at(0);
    EXPECT_EQ(r0.chemin, "/openai/v1/chat/completions");
    EXPECT_EQ(r0.entetes.value("authorization"), "Bearer cle-test");
    const QJsonObject corps0 = r0.json();
    EXPECT_EQ(corps0["messages"].toArray(), initiaux()) << "turn 0 sends the opening messages alone";
    EXPECT_EQ(corps0["model"].toString(), "modele-forge");
    EXPECT_EQ(corps0["tools"].toArray(), ForgeToolSchemas::openAITools());
    EXPECT_EQ(corps0["tool_choice"].toString(), "auto");
    EXPECT_EQ(corps0["max_tokens"].toInteger(), 4000);
    EXPECT_DOUBLE_EQ(corps0["temperature"].toDouble(), 0.1);

    const QList<ForgeResultatOutil> resultats{resultat("c1", "a"), resultat(appels->appels[1].id, "b", true), resultat("c4", "c")};
    const ResultatTour second = attendre(p.prochainTour({QStringLiteral("m"), resultats, 1}));
    ASSERT_TRUE(second);
    const auto *fin = std::get_if<ForgeTours::Fin>(&*second);
    ASSERT_TRUE(fin);
    EXPECT_EQ(fin->message, "ok");
    ASSERT_EQ(fin->artefacts.size(), 1);
    EXPECT_EQ(fin->artefacts.first().nom, "sortants/x.csv");
    const QJsonArray envoyes = serveur.requetes().at(1).json()["messages"].toArray();
    ASSERT_EQ(envoyes.size(), 6);
    EXPECT_EQ(envoyes[2].toObject(), demande) << "the model's own turn goes back as received";
    const QStringList ids{"c1", appels->appels[1].id, "c4"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(envoyes[3 + i]["role"].toString(), "tool");
        EXPECT_EQ(envoyes[3 + i]["tool_call_id"].toString(), ids[i]);
        EXPECT_FALSE(envoyes[3 + i].toObject().contains("is_error"));
    }

    attendre(p.prochainTour({QStringLiteral("m"), resultats, 2}));
    EXPECT_EQ(serveur.requetes().at(2).json()["messages"].toArray().size(), 7) << "no result is sent twice";
}

TEST(ForgeOpenAIProposeur, RepliesAndAddressesThatDoNotServeReadAsTheirFailures)
{
    const wxtest::EnFrancais francais;
    ServeurOpenAIFactice serveur;
    const struct {
        ReponseScriptee reponse;
        QString base;
        std::optional<QString> erreur;
        QString fin;
    } cas[] = {
        {ServeurOpenAIFactice::statut(401, "{}"), serveur.base(), QStringLiteral("Lancement de forge-openai impossible : HTTP 401"), {}},
        {ServeurOpenAIFactice::statut(200, "pas du json"), serveur.base(), QStringLiteral("forge-openai n'a renvoyé aucune sortie."), {}},
        {ServeurOpenAIFactice::statut(200, R"({"choices":[]})"), serveur.base(), QStringLiteral("forge-openai n'a renvoyé aucune sortie."), {}},
        {message({{"content", "fini"}, {"tool_calls", QJsonArray{}}}), serveur.base(), std::nullopt, QStringLiteral("fini")},
        {message({{"content", ""}}), serveur.base(), std::nullopt, QStringLiteral("Forge terminée sans livrable annoncé.")},
        {message({{"content", "x"}}), QStringLiteral("pas une adresse"), QStringLiteral("Aucun cerveau ne sait forger (forgeMode)."), {}},
    };
    for (const auto &c : cas) {
        serveur.toujours(c.reponse);
        ForgeOpenAIProposeur p(c.base, QStringLiteral("cle"), QStringLiteral("m"), initiaux());
        const ResultatTour r = attendre(p.prochainTour({QStringLiteral("m"), {resultat("c1", "a")}, 0}));
        if (c.erreur) {
            ASSERT_FALSE(r) << c.erreur->toStdString();
            EXPECT_EQ(description(r.error()), *c.erreur);
        } else {
            ASSERT_TRUE(r) << c.fin.toStdString();
            EXPECT_EQ(std::get<ForgeTours::Fin>(*r).message, c.fin);
        }
        EXPECT_EQ(p.envoyes, 1) << "a result counts as sent even when the request fails";
    }
}

// A vendor's 429 that says when its window reopens: the forge rests the brain until then, not
// for the limiter's default five minutes.
TEST(ForgeProposeurs, ARefusalsRetryAfterReachesTheRateLimiter)
{
    const wxtest::EnFrancais francais;
    ServeurOpenAIFactice serveur;
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    const QDateTime dansDeuxHeures = maintenant.addSecs(7200);
    const QByteArray dateHTTP =
        QLocale::c().toString(dansDeuxHeures, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
    const struct {
        const char *nom;
        QList<QPair<QByteArray, QByteArray>> entetes;
        QDateTime reprise;
    } cas[] = {
        {"seconds", {{"Retry-After", "7"}}, maintenant.addSecs(7)},
        {"an HTTP date", {{"Retry-After", dateHTTP}}, dansDeuxHeures},
        {"none", {}, maintenant.addSecs(300)},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.toujours(ServeurOpenAIFactice::statut(429, R"({"error":{"message":"slow down"}})", c.entetes));
        ForgeOpenAIProposeur openai(serveur.base(), QStringLiteral("cle"), QStringLiteral("m"), initiaux());
        ForgeAnthropicProposeur anthropic(serveur.racine(), QStringLiteral("cle"), QStringLiteral("m"),
                                          QStringLiteral("système"), initiaux());
        for (ForgeProposeur *p : std::initializer_list<ForgeProposeur *>{&openai, &anthropic}) {
            const ResultatTour r = attendre(p->prochainTour({QStringLiteral("m"), {}, 0}));
            ASSERT_FALSE(r);
            const auto indice = RateLimitDetecteur::detecter(description(r.error()), maintenant);
            ASSERT_TRUE(indice) << description(r.error()).toStdString();
            EXPECT_LE(std::abs(indice->reprise.secsTo(c.reprise)), 1)
                << description(r.error()).toStdString() << " → " << indice->reprise.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(ForgeOpenAIProposeur, ABaseEndingWithASlashIsJoinedAsItIs)
{
    ServeurOpenAIFactice serveur;
    serveur.toujours(message({{"content", "fini"}}));
    ForgeOpenAIProposeur p(serveur.base() + "/", QString(), QStringLiteral("m"), initiaux());
    attendre(p.prochainTour({}));
    EXPECT_EQ(serveur.requetes().at(0).chemin, "/openai/v1//chat/completions");
    EXPECT_FALSE(serveur.requetes().at(0).entetes.contains("authorization")) << "no key, no header";
}

TEST(ForgeAnthropicProposeur, ToolUseBlocksAreCallsAndResultsGoBackAsToolResultBlocks)
{
    const wxtest::EnFrancais francais;
    ServeurOpenAIFactice serveur;
    const QJsonArray blocs{QJsonObject{{"type", "text"}, {"text", R"({"artefacts":[{"nom":"x.csv"}]})"}},
                           QJsonObject{{"type", "tool_use"}, {"id", "u1"}, {"name", "lire_fichier"}, {"input", QJsonObject{{"chemin", "a"}}}},
                           QJsonObject{{"type", "tool_use"}, {"id", "u2"}, {"name", "lancer_python"}},
                           QJsonObject{{"type", "tool_use"}, {"name", "sans_id"}}};
    serveur.ajouter(ServeurOpenAIFactice::statut(200, QJsonDocument(QJsonObject{{"content", blocs}}).toJson()));
    serveur.ajouter(ServeurOpenAIFactice::statut(200, R"({"content":[{"type":"text","text":"un "},{"type":"text","text":"mot"}]})"));
    ForgeAnthropicProposeur p(serveur.racine(), QStringLiteral("cle-anthropique"), QStringLiteral("claude-x"), QStringLiteral("système"),
                              QJsonArray{QJsonObject{{"role", "user"}, {"content", "Réalise la mission."}}});
    const ResultatTour premier = attendre(p.prochainTour({}));
    ASSERT_TRUE(premier);
    EXPECT_EQ(std::get<ForgeTours::Appels>(*premier).appels,
              (QList<ForgeAppelOutil>{{"u1", "lire_fichier", R"({"chemin":"a"})"}, {"u2", "lancer_python", "{}"}}));
    const auto &r0 = serveur.requetes().at(0);
    EXPECT_EQ(r0.chemin, "/v1/messages");
    EXPECT_EQ(r0.entetes.value("x-api-key"), "cle-anthropique");
    EXPECT_FALSE(r0.entetes.contains("authorization"));
    EXPECT_EQ(r0.entetes.value("anthropic-version"), "2023-06-01");
    EXPECT_EQ(r0.json()["system"].toString(), "système");
    EXPECT_EQ(r0.json()["tools"].toArray(), ForgeToolSchemas::anthropicTools());

    const ResultatTour second = attendre(p.prochainTour({{}, {resultat("u1", "a"), resultat("u2", "boum", true)}, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(std::get<ForgeTours::Fin>(*second).message, "un mot");
    const QJsonArray envoyes = serveur.requetes().at(1).json()["messages"].toArray();
    ASSERT_EQ(envoyes.size(), 3);
    EXPECT_EQ(envoyes[1].toObject(), (QJsonObject{{"role", "assistant"}, {"content", blocs}}));
    EXPECT_EQ(envoyes[2]["content"].toArray(),
              (QJsonArray{QJsonObject{{"type", "tool_result"}, {"tool_use_id", "u1"}, {"content", "a"}, {"is_error", false}},
                          QJsonObject{{"type", "tool_result"}, {"tool_use_id", "u2"}, {"content", "boum"}, {"is_error", true}}}));

    serveur.toujours(ServeurOpenAIFactice::statut(529, "{}"));
    const ResultatTour surcharge = attendre(p.prochainTour({}));
    ASSERT_FALSE(surcharge);
    EXPECT_EQ(description(surcharge.error()), "Lancement de forge-anthropic impossible : HTTP 529");
}

TEST(ForgeFin, TheFinalTextAlwaysEndsTheLoopWithWhatItAnnounces)
{
    const struct {
        QString texte;
        int artefacts;
        QString message;
    } cas[] = {
        {R"(Voici. {"artefacts":[{"nom":"sortants/x.csv","kind":"csv","lignes":3}],"message":"ok"} Merci.)", 1, "ok"},
        {R"({"artefacts":[{"nom":"a.csv"},{"kind":"csv"},{"name":"b.md"}]})", 2, "Forge terminée."},
        {R"({"artefacts":"a.csv","message":"ok"})", 0, R"({"artefacts":"a.csv","message":"ok"})"},
        {"J'ai fini sans JSON.", 0, "J'ai fini sans JSON."},
        {"", 0, "Forge terminée sans livrable annoncé."},
    };
    for (const auto &c : cas) {
        const ForgeTours::Fin fin = ForgeFin::parse(c.texte);
        EXPECT_EQ(fin.artefacts.size(), c.artefacts) << c.texte.toStdString();
        EXPECT_EQ(fin.message, c.message) << c.texte.toStdString();
    }
    const ForgeTours::Fin une = ForgeFin::parse(R"(x {"artefacts":[{"nom":"sortants/x.csv","kind":"csv","lignes":3}],"message":"ok"})");
    EXPECT_EQ(une.artefacts.first().kind, ForgeArtefactKind::csv);
    EXPECT_EQ(une.artefacts.first().lignesAnnoncees, 3);
}
