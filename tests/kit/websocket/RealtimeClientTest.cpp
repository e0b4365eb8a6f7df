#include "kit/voice/RealtimeClient.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/websocket/TransportWebSocketRealtime.h"
#include "support/Attente.h"
#include "support/FournisseurRealtimeFactice.h"
#include "support/HorlogeSimulee.h"
#include "support/JournalRealtime.h"
#include "support/PortFerme.h"

#include "support/ImpressionQt.h"
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <thread>

namespace {

using wxtest::attendre;
using wxtest::FournisseurRealtimeFactice;

const QString cle = QStringLiteral("sk-test-cle-tres-secrete-4f2a9c");

const ContratVoix contrat{
    QStringLiteral("Sois bref."),
    {{QStringLiteral("etat"), QStringLiteral("Le point"), {}},
     {QStringLiteral("handle_command"),
      QStringLiteral("Repli"),
      {{QStringLiteral("text"), ParamVoix::Genre::texte, QStringLiteral("La demande"), true}}}}};

QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(texte).object();
}

QJsonObject envoyer(const char *evenement)
{
    return {{"envoyer", json(evenement)}};
}

QJsonObject envoyer(const QJsonObject &evenement)
{
    return {{"envoyer", evenement}};
}

QJsonObject attendreType(const char *type)
{
    return {{"attendre", type}};
}

QString b64(const QByteArray &octets)
{
    return QString::fromLatin1(octets.toBase64());
}

using Journal = wxtest::JournalRealtime;

RealtimeProvider vers(RealtimeProvider provider, const QString &url)
{
    provider.endpoint = url;
    return provider;
}

// Index of the first recorded fact that matches, or -1.
int indice(const QList<QJsonObject> &faits, const std::function<bool(const QJsonObject &)> &test)
{
    for (int i = 0; i < faits.size(); ++i)
        if (test(faits.at(i)))
            return i;
    return -1;
}

const QJsonObject sessionCreee = json(R"({"type":"session.created","session":{"id":"sess_1"}})");
const QJsonObject sessionMaj = json(R"({"type":"session.updated","session":{"id":"sess_1"}})");

TEST(RealtimeClientOpenAI, RunsAPushToTalkTurnEndToEnd)
{
    const QByteArray premier("\x01\x02\x03\x04", 4), second("\x05\x06\x07\x08\x09\x0a", 6);
    const QByteArray reponseA("\x10\x00\x20\x00", 4), reponseB("\x30\x00", 2), reponseC("\x40\x00", 2);
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({
        envoyer(sessionCreee),
        envoyer(R"({"type":"conversation.created","conversation":{"id":"conv_1"}})"),
        attendreType("session.update"),
        attendreType("session.update"),
        envoyer(sessionMaj),
        attendreType("response.create"),
        envoyer(QJsonObject{{"type", "response.output_audio.delta"}, {"delta", b64(reponseA)}}),
        envoyer(QJsonObject{{"type", "response.audio.delta"}, {"delta", b64(reponseB)}}),
        envoyer(R"({"type":"response.audio.delta","delta":"ceci n'est pas du base64"})"),
        envoyer(
            R"({"type":"response.output_item.done","item":{"type":"function_call","name":"etat","call_id":"call_1"}})"),
        attendreType("response.create"),
        envoyer(R"({"type":"response.done","response":{"status":"completed","usage":{
            "input_token_details":{"text_tokens":1000,"audio_tokens":2000,"cached_tokens":400,
                                   "cached_tokens_details":{"text_tokens":400,"audio_tokens":0}},
            "output_token_details":{"text_tokens":300,"audio_tokens":1500}}}})"),
        envoyer(R"({"type":"error","error":{"type":"invalid_request_error","message":"élément inconnu"}})"),
        envoyer(QJsonObject{{"type", "response.audio.delta"}, {"delta", b64(reponseC)}}),
    }));

    Journal j;
    RealtimeClient client(vers(RealtimeProvider::openai(), srv.url()),
                          QStringLiteral("gpt-realtime-2.1-mini"), cle, QStringLiteral("marin"), contrat,
                          j.handlers(), RealtimeClient::capSecondes, std::nullopt, QStringLiteral("high"));
    // The key was pressed before the socket was up: these words are not lost.
    client.appendAudio(b64(premier));
    client.appendAudio(b64(second));
    EXPECT_FALSE(client.estPrete());
    ASSERT_TRUE(attendre([&] { return client.estPrete() && srv.typesRecus().size() >= 4; }));

    const QJsonObject poignee = srv.poignee();
    EXPECT_EQ(poignee.value("chemin").toString(), QStringLiteral("/v1/realtime"));
    EXPECT_EQ(poignee.value("requete").toString(), QStringLiteral("model=gpt-realtime-2.1-mini"));
    EXPECT_EQ(poignee.value("entetes").toObject().value("Authorization").toString(),
              QStringLiteral("Bearer ") + cle);

    // One session settings per created session, in the push-to-talk form (no effort on this dialect).
    const QJsonObject reglages = RealtimeRequest::sessionUpdate(
        QStringLiteral("marin"), DialecteRealtime::openai, contrat, std::nullopt);
    const QList<QJsonObject> recus = srv.recus();
    EXPECT_EQ(recus.at(0), reglages);
    EXPECT_EQ(recus.at(1), reglages);
    EXPECT_EQ(recus.at(2), (QJsonObject{{"type", "input_audio_buffer.append"}, {"audio", b64(premier)}}));
    EXPECT_EQ(recus.at(3), (QJsonObject{{"type", "input_audio_buffer.append"}, {"audio", b64(second)}}));
    const QList<QJsonObject> faits = srv.faits();
    const int confirme = indice(faits, [](const QJsonObject &f) {
        return f.value("etape").toObject().value("envoyer").toObject().value("type").toString() ==
               u"session.updated";
    });
    const int premierAudio =
        indice(faits, [](const QJsonObject &f) { return f.value("texte").toString().contains(u"append"); });
    EXPECT_LT(confirme, premierAudio);

    client.commit();
    ASSERT_TRUE(attendre([&] { return j.compte("outil") == 1; }));
    EXPECT_EQ(srv.typesRecus().mid(4), (QStringList{"input_audio_buffer.commit", "response.create"}));
    EXPECT_EQ(j.audio, (QList<QByteArray>{reponseA, reponseB}));
    EXPECT_TRUE(j.contient(QStringLiteral("outil etat {} call_1")));

    client.sendToolResult(QStringLiteral("call_1"), QStringLiteral("Deux agents travaillent."));
    ASSERT_TRUE(attendre([&] { return j.audio.size() == 3; }));
    EXPECT_EQ(srv.recus().at(6),
              (QJsonObject{{"type", "conversation.item.create"},
                           {"item", QJsonObject{{"type", "function_call_output"},
                                                {"call_id", "call_1"},
                                                {"output", "Deux agents travaillent."}}}}));
    EXPECT_EQ(srv.typesRecus().at(7), QStringLiteral("response.create"));
    ASSERT_EQ(j.usages.size(), 1);
    EXPECT_EQ(j.usages.at(0), (TourRealtime{600, 2000, 400, 300, 1500}));
    const auto usage = j.lignes.indexOf(QStringLiteral("usage"));
    EXPECT_EQ(j.lignes.at(usage + 1), QStringLiteral("done"));
    // A provider error is reported and the session goes on.
    EXPECT_EQ(j.lignes.at(usage + 2), QStringLiteral("erreur élément inconnu"));
    EXPECT_EQ(j.audio.at(2), reponseC);

    const int avant = int(j.lignes.size());
    client.close();
    client.close();
    ASSERT_TRUE(attendre([&] { return srv.fin().has_value(); }));
    EXPECT_EQ(srv.fin()->value("code").toInt(), 1001);
    QTest::qWait(50);
    EXPECT_EQ(j.lignes.size(), avant) << qPrintable(j.lignes.join('|'));
    EXPECT_FALSE(client.estPrete());
}

TEST(RealtimeClientOpenAI, TheCapReportsThenCloses)
{
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({envoyer(sessionCreee), attendreType("session.update"), envoyer(sessionMaj)}));
    auto horloge = std::make_shared<wxtest::HorlogeSimulee>();
    Journal j;
    RealtimeClient client(vers(RealtimeProvider::openai(), srv.url()),
                          QStringLiteral("gpt-realtime-2.1-mini"), cle, QStringLiteral("marin"), contrat,
                          j.handlers(), 1u, std::nullopt, std::nullopt, horloge);
    ASSERT_TRUE(attendre([&] { return client.estPrete(); }));
    horloge->avancer(std::chrono::milliseconds(999));
    EXPECT_EQ(j.compte("erreur"), 0);
    horloge->avancer(std::chrono::milliseconds(1));
    EXPECT_EQ(j.lignes, (QStringList{"ready", "erreur plafond de session (1 s) atteint"}));
    EXPECT_FALSE(client.estPrete());
    ASSERT_TRUE(attendre([&] { return srv.fin().has_value(); }));
    EXPECT_EQ(srv.fin()->value("code").toInt(), 1001);
    EXPECT_EQ(j.lignes.size(), 2);
}

TEST(RealtimeClientXAI, SendsItsSessionShapeAndTakesCallsFromItsOwnEvent)
{
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({
        envoyer(sessionCreee),
        attendreType("session.update"),
        envoyer(sessionMaj),
        envoyer(
            R"({"type":"response.output_item.done","item":{"type":"function_call","name":"etat","call_id":"c0","arguments":"{}"}})"),
        envoyer(R"({"type":"response.function_call_arguments.done","name":"etat","arguments":"{}"})"),
        envoyer(R"({"type":"response.function_call_arguments.done","call_id":"c1","arguments":"{}"})"),
        envoyer(
            R"({"type":"response.function_call_arguments.done","name":"handle_command","call_id":"c2","arguments":"{\"text\":\"coupe la musique\"}"})"),
        envoyer(R"({"type":"response.done","response":{}})"),
    }));
    Journal j;
    RealtimeClient client(vers(RealtimeProvider::grok(), srv.url()),
                          QStringLiteral("grok-voice-think-fast-2.0"), cle, QStringLiteral("eve"), contrat,
                          j.handlers(), RealtimeClient::capSecondes, std::nullopt, QStringLiteral("none"));
    ASSERT_TRUE(attendre([&] { return j.contient(QStringLiteral("done")); }));
    EXPECT_EQ(srv.poignee().value("requete").toString(), QStringLiteral("model=grok-voice-think-fast-2.0"));
    const QJsonObject session = srv.recus().at(0).value("session").toObject();
    EXPECT_EQ(session.value("voice").toString(), QStringLiteral("eve"));
    ASSERT_TRUE(session.contains("turn_detection"));
    EXPECT_TRUE(session.value("turn_detection").isNull());
    EXPECT_EQ(session.value("reasoning").toObject(), (QJsonObject{{"effort", "none"}}));
    EXPECT_FALSE(session.contains("type"));
    // No usage in that response: done alone.
    EXPECT_EQ(j.lignes,
              (QStringList{"ready", R"(outil handle_command {"text":"coupe la musique"} c2)", "done"}));
    client.close();
}

TEST(RealtimeClientLive, SpeaksTheLiveDialect)
{
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({
        attendreType("session.start"),
        envoyer(R"({"type":"session.started","session":{"id":"ls_1"}})"),
        attendreType("session.input_audio.append"),
        envoyer(R"({"type":"session.input_transcript.delta","delta":"A","start_ms":0,"end_ms":400})"),
        envoyer(R"({"type":"session.input_transcript.delta","delta":"B","start_ms":500,"end_ms":900})"),
        envoyer(R"({"type":"session.input_transcript.delta","delta":"C","start_ms":2200,"end_ms":2600})"),
        envoyer(
            R"({"type":"error","client_event_id":"optionnel:instructions","error":{"message":"refusé"}})"),
        envoyer(R"({"type":"session.usage.updated","usage":{"seconds":12}})"),
        envoyer(
            R"({"type":"response.event","event":{"type":"response.output_item.done","item":{"type":"function_call","name":"etat","call_id":"c7"}}})"),
        envoyer(R"({"type":"session.closed","reason":"close_requested"})"),
    }));
    auto horloge = std::make_shared<wxtest::HorlogeSimulee>();
    const ContratVoix nu{QStringLiteral("Sois bref."), {}};
    Journal j;
    RealtimeClient client(vers(RealtimeProvider::openaiLive(), srv.url(QStringLiteral("/v1/live/sessions"))),
                          QStringLiteral("gpt-live-1"), cle, QStringLiteral("marin"), nu, j.handlers(),
                          RealtimeClient::capSecondes, std::nullopt, std::nullopt, horloge);
    // Asked before anything called for it: nothing leaves.
    client.demanderReponse();
    ASSERT_TRUE(attendre([&] { return client.estPrete(); }));
    EXPECT_EQ(srv.poignee().value("chemin").toString(), QStringLiteral("/v1/live/sessions"));
    EXPECT_EQ(srv.poignee().value("requete").toString(), QString());

    // The session start went first, although it was given before the handshake completed.
    const QJsonObject start = srv.recus().at(0);
    EXPECT_EQ(start.value("type").toString(), QStringLiteral("session.start"));
    const QJsonObject session = start.value("session").toObject();
    EXPECT_EQ(session.value("model").toString(), QStringLiteral("gpt-live-1"));
    EXPECT_EQ(session.value("instructions").toString(), RealtimeRequest::consigneVoixLive(nu));
    EXPECT_FALSE(session.value("instructions").toString().contains(QStringLiteral("dorsal")));
    EXPECT_EQ(
        session.value("delegation").toObject().value("responses").toObject(),
        (QJsonObject{{"model", "gpt-5.6-luna"}, {"instructions", "Sois bref."}, {"tool_choice", "auto"}}));

    client.commit();
    ASSERT_TRUE(attendre([&] { return j.contient(QStringLiteral("outil etat {} c7")); }));
    EXPECT_EQ(srv.recus().at(1),
              (QJsonObject{{"type", "session.input_audio.append"}, {"audio", b64(QByteArray(48000, '\0'))}}));
    EXPECT_EQ(j.lignes, (QStringList{"ready", "parle", "transcription AB", "parle", "secondes 12",
                                     "outil etat {} c7"}));

    // No transcript of the model came: the turn ends 8 s after the commit.
    horloge->avancer(std::chrono::milliseconds(7999));
    EXPECT_FALSE(j.contient(QStringLiteral("done")));
    horloge->avancer(std::chrono::milliseconds(1));
    EXPECT_EQ(j.compte("done"), 1);

    client.demanderReponse();
    client.demanderReponse();
    client.envoyer(RealtimeRequest::supprimerItem(QStringLiteral("it_1")));
    client.envoyer(RealtimeRequest::majDetectionDeTour(ProfilEcouteVoix::casque(), DialecteRealtime::live));
    client.sendToolResult(QStringLiteral("c7"), QStringLiteral("ok"));
    client.envoyer(RealtimeRequest::majInstructionsLive(QStringLiteral("nouvelles consignes")));
    ASSERT_TRUE(attendre([&] { return srv.recus().size() >= 6; }));
    QTest::qWait(50);
    const QList<QJsonObject> recus = srv.recus();
    ASSERT_EQ(recus.size(), 6) << qPrintable(srv.typesRecus().join(' '));
    EXPECT_EQ(recus.at(2), (QJsonObject{{"type", "response.create"}, {"event_id", "continue"}}));
    EXPECT_EQ(recus.at(3).value("type").toString(), QStringLiteral("response.item.create"));
    EXPECT_EQ(recus.at(3).value("event_id").toString(), QStringLiteral("sortie_c7"));
    EXPECT_EQ(recus.at(4), (QJsonObject{{"type", "response.create"}, {"event_id", "continue"}}));
    EXPECT_EQ(recus.at(5).value("event_id").toString(), QStringLiteral("optionnel:instructions"));

    client.close();
    client.close();
    ASSERT_TRUE(attendre([&] { return srv.fin().has_value(); }));
    EXPECT_EQ(srv.typesRecus().count(QStringLiteral("session.close")), 1);
    EXPECT_EQ(srv.typesRecus().last(), QStringLiteral("session.close"));
    EXPECT_EQ(j.compte("erreur"), 0);
    EXPECT_EQ(j.compte("fermeture"), 0);
}

TEST(RealtimeClientConversation, ListensThroughTheProfileAndReportsTheOperatorsSpeech)
{
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({
        envoyer(sessionCreee),
        attendreType("session.update"),
        envoyer(sessionMaj),
        envoyer(R"({"type":"input_audio_buffer.speech_started","audio_start_ms":100})"),
        envoyer(R"({"type":"input_audio_buffer.speech_stopped","audio_end_ms":900})"),
        envoyer(R"({"type":"conversation.item.created","item":{"id":"item_7","type":"message"}})"),
        envoyer(
            R"({"type":"conversation.item.input_audio_transcription.completed","item_id":"item_7","transcript":"montre-moi Merlin"})"),
        envoyer(R"({"type":"rate_limits.updated","rate_limits":[]})"),
    }));
    Journal j;
    QStringList trames;
    auto handlers = j.handlers();
    handlers.onTrame = [&](const QString &t) { trames.append(t); };
    RealtimeClient client(vers(RealtimeProvider::openai(), srv.url()),
                          QStringLiteral("gpt-realtime-2.1-mini"), cle, QStringLiteral("marin"), contrat,
                          handlers, std::nullopt, ProfilEcouteVoix::casque(), QStringLiteral("high"));
    ASSERT_TRUE(attendre([&] { return trames.size() == 7; }));
    const QString reglages = srv.textesRecus().at(0);
    for (const char *attendu :
         {"\"threshold\":0.55,", "\"retention_ratio\":0.8,", "\"max_output_tokens\":2400",
          "\"transcription\":{\"model\":\"gpt-4o-mini-transcribe\"}"})
        EXPECT_TRUE(reglages.contains(QString::fromUtf8(attendu))) << attendu << "\n" << qPrintable(reglages);
    EXPECT_FALSE(reglages.contains(QStringLiteral("reasoning")));
    EXPECT_EQ(j.lignes,
              (QStringList{"ready", "parle", "se tait", "item item_7", "transcription montre-moi Merlin"}));
    EXPECT_TRUE(trames.last().contains(QStringLiteral("rate_limits.updated")));
    client.close();

    // On loudspeakers the voice is harder to trigger and cannot be interrupted.
    FournisseurRealtimeFactice srv2;
    ASSERT_TRUE(srv2.demarrer({envoyer(sessionCreee), attendreType("session.update"), envoyer(sessionMaj)}));
    RealtimeClient hp(vers(RealtimeProvider::grok(), srv2.url()), QStringLiteral("grok-voice-think-fast-2.0"),
                      cle, QStringLiteral("eve"), contrat, {}, std::nullopt, ProfilEcouteVoix::hautParleurs(),
                      std::nullopt);
    ASSERT_TRUE(attendre([&] { return hp.estPrete(); }));
    EXPECT_TRUE(srv2.textesRecus().at(0).contains(QStringLiteral("\"threshold\":0.65,")));
    EXPECT_TRUE(srv2.textesRecus().at(0).contains(QStringLiteral("\"interrupt_response\":false")));
    hp.close();
}

TEST(RealtimeClientOpenAI, TheMicrophonesThreadReachesTheSocketInOrder)
{
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({envoyer(sessionCreee), attendreType("session.update"), envoyer(sessionMaj)}));
    Journal j;
    RealtimeClient client(vers(RealtimeProvider::openai(), srv.url()), QStringLiteral("gpt-realtime-2.1-mini"), cle,
                          QStringLiteral("marin"), contrat, j.handlers());
    constexpr int morceaux = 60;
    // Half before the settings are confirmed, half after, all from another thread.
    std::thread micro([&] {
        for (int i = 0; i < morceaux; ++i) {
            if (i == morceaux / 2)
                while (!client.estPrete())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            client.appendAudio(b64(QByteArray::number(i)));
        }
        client.commit();
    });
    const bool tout = attendre([&] { return srv.typesRecus().contains(QStringLiteral("response.create")); });
    micro.join();
    ASSERT_TRUE(tout);
    const QList<QJsonObject> recus = srv.recus();
    ASSERT_EQ(recus.size(), 1 + morceaux + 2);
    for (int i = 0; i < morceaux; ++i)
        EXPECT_EQ(recus.at(1 + i).value("audio").toString(), b64(QByteArray::number(i))) << i;
    client.close();
}

// One client against a scenario; the journal once the connection has dropped and a moment passed.
Journal apresChute(const QJsonArray &scenario, int *recus = nullptr)
{
    FournisseurRealtimeFactice srv;
    EXPECT_TRUE(srv.demarrer(scenario));
    Journal j;
    RealtimeClient client(vers(RealtimeProvider::openai(), srv.url()),
                          QStringLiteral("gpt-realtime-2.1-mini"), cle, QStringLiteral("marin"), contrat,
                          j.handlers(), RealtimeClient::capSecondes);
    EXPECT_TRUE(attendre([&] { return j.compte("fermeture") > 0; })) << qPrintable(j.lignes.join('|'));
    // Nothing after the drop, even when the owner goes on talking.
    client.appendAudio(QStringLiteral("AAAA"));
    client.commit();
    QTest::qWait(100);
    if (recus)
        *recus = int(srv.textesRecus().size());
    client.close();
    return j;
}

TEST(RealtimeClientFailures, ADroppedConnectionIsReportedOnceThenNothing)
{
    const struct {
        const char *nom;
        QJsonArray scenario;
        const char *dansLaRaison;
    } cas[] = {
        {"handshake 401", {QJsonObject{{"refuser", 401}}}, "401"},
        {"TCP abort mid-response",
         {envoyer(sessionCreee), attendreType("session.update"), envoyer(sessionMaj),
          envoyer(R"({"type":"response.audio.delta","delta":"AAAA"})"), QJsonObject{{"couper", true}}},
         ""},
        {"close with a code",
         {envoyer(sessionCreee), QJsonObject{{"fermer", 4000}, {"raison", "trop de sessions"}}},
         "4000 : trop de sessions"},
    };
    for (const auto &c : cas) {
        const Journal j = apresChute(c.scenario);
        const auto trouvee = std::find_if(j.lignes.begin(), j.lignes.end(), [](const QString &l) {
            return l.startsWith(QStringLiteral("fermeture "));
        });
        const int fermeture = trouvee == j.lignes.end() ? -1 : int(trouvee - j.lignes.begin());
        ASSERT_GE(fermeture, 1) << c.nom;
        EXPECT_EQ(fermeture, j.lignes.size() - 1) << c.nom << ": " << qPrintable(j.lignes.join('|'));
        EXPECT_EQ(j.compte("fermeture"), 1) << c.nom;
        const QString erreur = j.lignes.at(fermeture - 1);
        EXPECT_EQ(erreur.mid(7), j.lignes.at(fermeture).mid(10)) << c.nom;
        EXPECT_TRUE(erreur.contains(QString::fromUtf8(c.dansLaRaison)))
            << c.nom << ": " << qPrintable(erreur);
        EXPECT_FALSE(erreur.contains(cle)) << c.nom;
    }

    const quint16 port = wxtest::portFerme();
    Journal j;
    RealtimeClient client(
        vers(RealtimeProvider::openai(), QStringLiteral("ws://127.0.0.1:%1/v1/realtime").arg(port)),
        QStringLiteral("m"), cle, QStringLiteral("marin"), contrat, j.handlers());
    ASSERT_TRUE(attendre([&] { return j.compte("fermeture") > 0; }));
    QTest::qWait(100);
    EXPECT_EQ(j.lignes.size(), 2) << qPrintable(j.lignes.join('|'));
    EXPECT_EQ(j.compte("erreur"), 1);
    client.close();
}

TEST(RealtimeClientFailures, UnreadableFramesAreReportedAndTheSessionGoesOn)
{
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({
        QJsonObject{{"envoyer_fragments", QJsonArray{R"({"type":"session.)", R"(created"})"}}},
        attendreType("session.update"),
        QJsonObject{{"envoyer_binaire", b64(R"({"type":"session.updated"})")}},
        QJsonObject{{"envoyer_texte", "pas du JSON"}},
        QJsonObject{{"envoyer_binaire", b64(QByteArray("{\"type\":\"\xff\xfe\"}"))}},
        envoyer(R"({"type":"error","error":"insufficient_quota"})"),
        envoyer(R"({"type":"error"})"),
        envoyer(R"({"type":"response.done","response":{}})"),
    }));
    Journal j;
    RealtimeClient client(vers(RealtimeProvider::openai(), srv.url()),
                          QStringLiteral("gpt-realtime-2.1-mini"), cle, QStringLiteral("marin"), contrat,
                          j.handlers());
    ASSERT_TRUE(attendre([&] { return j.contient(QStringLiteral("done")); }));
    EXPECT_EQ(j.lignes, (QStringList{"ready", "erreur trame illisible", "erreur trame illisible",
                                     "erreur insufficient_quota", "erreur erreur Realtime", "done"}));
    client.close();
}

TEST(RealtimeClientFailures, TheKeyLeavesOnlyOverAnEncryptedOrLocalConnection)
{
    const struct {
        const char *url;
        bool permise;
    } cas[] = {
        {"wss://api.example.org/v1/realtime", true},
        {"ws://127.0.0.1:9/v1", true},
        {"ws://[::1]:9/v1", true},
        {"ws://localhost:9/v1", true},
        {"ws://example.invalid/v1", false},
        {"ws://10.0.0.2/v1", false},
        {"http://127.0.0.1/v1", false},
        {"wss:///sans-hote", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(TransportWebSocketRealtime::adressePermise(QUrl(QString::fromUtf8(c.url))), c.permise)
            << c.url;

    Journal j;
    RealtimeClient client(
        vers(RealtimeProvider::openai(), QStringLiteral("ws://example.invalid/v1/realtime")),
        QStringLiteral("m"), cle, QStringLiteral("marin"), contrat, j.handlers());
    ASSERT_TRUE(attendre([&] { return j.compte("fermeture") > 0; }, 1000));
    EXPECT_EQ(j.lignes.at(0),
              QStringLiteral("erreur Connexion refusée : la clé ne part que sur une connexion chiffrée "
                             "(wss://) ou vers cette machine."));
    client.close();

    RealtimeProvider casse = RealtimeProvider::openai();
    casse.endpoint = QStringLiteral("pas une adresse");
    Journal k;
    RealtimeClient invalide(casse, QStringLiteral("m"), cle, QStringLiteral("marin"), contrat, k.handlers());
    ASSERT_TRUE(attendre([&] { return !k.lignes.isEmpty(); }, 1000));
    EXPECT_EQ(k.lignes,
              QStringList{QStringLiteral(
                  "erreur L'adresse du fournisseur de voix n'est pas valide : la session ne démarre pas.")});
    invalide.appendAudio(QStringLiteral("AAAA"));
    EXPECT_FALSE(invalide.estPrete());
}

TEST(RealtimeClientFailures, AHandshakeWithoutAnswerGivesUpAfterSixtySeconds)
{
    FournisseurRealtimeFactice srv;
    ASSERT_TRUE(srv.demarrer({QJsonObject{{"muet", true}}}));
    auto horloge = std::make_shared<wxtest::HorlogeSimulee>();
    Journal j;
    RealtimeClient client(vers(RealtimeProvider::openai(), srv.url()), QStringLiteral("m"), cle,
                          QStringLiteral("marin"), contrat, j.handlers(), std::nullopt, std::nullopt,
                          std::nullopt, horloge);
    ASSERT_TRUE(attendre([&] { return !srv.poignee().isEmpty(); }));
    horloge->avancer(std::chrono::seconds(59));
    EXPECT_TRUE(j.lignes.isEmpty());
    horloge->avancer(std::chrono::seconds(1));
    EXPECT_EQ(j.lignes,
              (QStringList{"erreur connexion au fournisseur impossible : pas de réponse en 60 s",
                           "fermeture connexion au fournisseur impossible : pas de réponse en 60 s"}));
    QTest::qWait(50);
    EXPECT_EQ(j.lignes.size(), 2);
    client.close();
}

TEST(TransportWebSocketRealtime, ClosingBeforeStartingCallsNothing)
{
    TransportWebSocketRealtime transport(QUrl(QStringLiteral("ws://127.0.0.1:9/")), cle);
    transport.fermer();
    QStringList appels;
    RappelsTransportRealtime rappels;
    rappels.surChute = [&](const QString &e) { appels.append(e); };
    transport.demarrer(rappels);
    QTest::qWait(50);
    EXPECT_TRUE(appels.isEmpty());
}

// Hung up while its connection is still on its way: no close frame can go before the opening
// handshake, so nothing at all reaches the provider, and the end is said once.
TEST(TransportWebSocketRealtime, HangingUpBeforeTheHandshakeSendsNothing)
{
    QTcpServer serveur;
    ASSERT_TRUE(serveur.listen(QHostAddress::LocalHost, 0));
    QByteArray recu;
    bool ferme = false;
    QObject::connect(&serveur, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = serveur.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, [&, s] { recu += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, [&] { ferme = true; });
    });
    // What Qt says meanwhile: a write on a socket not connected yet is one of its warnings.
    static QStringList avertissements;
    avertissements.clear();
    const QtMessageHandler avant = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            avertissements << m;
    });
    const auto remettre = qScopeGuard([&] { qInstallMessageHandler(avant); });
    TransportWebSocketRealtime transport(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(serveur.serverPort())), cle);
    QStringList chutes;
    RappelsTransportRealtime rappels;
    rappels.surChute = [&](const QString &e) { chutes.append(e); };
    transport.demarrer(rappels);
    transport.envoyer(QStringLiteral("{\"type\":\"session.update\"}"));
    transport.fermer();
    ASSERT_TRUE(attendre([&] { return ferme && !chutes.isEmpty(); }));
    EXPECT_EQ(recu, QByteArray());
    EXPECT_EQ(chutes.size(), 1);
    EXPECT_EQ(avertissements, QStringList());
}

// Run in a child process with every logging category on: the key must not show anywhere.
TEST(RealtimeClientFailures, TheKeyIsInNoLog)
{
    if (qEnvironmentVariableIsSet("WX_ENFANT_JOURNAUX"))
        GTEST_SKIP() << "already the child";
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=true"));
    env.insert(QStringLiteral("WX_ENFANT_JOURNAUX"), QStringLiteral("1"));
    enfant.setProcessEnvironment(env);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=RealtimeClientOpenAI.RunsAPushToTalkTurnEndToEnd:"
                                 "RealtimeClientFailures.ADroppedConnectionIsReportedOnceThenNothing")});
    ASSERT_TRUE(enfant.waitForFinished(60000));
    const QByteArray sortie = enfant.readAllStandardOutput();
    const QByteArray erreurs = enfant.readAllStandardError();
    EXPECT_EQ(enfant.exitCode(), 0) << sortie.constData();
    EXPECT_TRUE(sortie.contains("2 tests")) << sortie.constData();
    EXPECT_FALSE(erreurs.isEmpty()); // the categories did speak
    EXPECT_FALSE(erreurs.contains(cle.toUtf8()));
    EXPECT_FALSE(sortie.contains(cle.toUtf8()));
}

} // namespace
