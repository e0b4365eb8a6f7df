#include "kit/voice/AccumulateurTranscriptLive.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/LiveRealtime.h"
#include "kit/voice/MondeFrais.h"
#include "kit/voice/ProfilEcouteVoix.h"
#include "kit/voice/RealtimeFrame.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/voice/SignauxLive.h"

#include "support/ImpressionQt.h"
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using F = RealtimeFrame;
using D = DialecteRealtime;

const ContratVoix contrat{
    QStringLiteral("Sois bref."),
    {{QStringLiteral("handle_command"),
      QStringLiteral("Repli"),
      {{QStringLiteral("text"), ParamVoix::Genre::texte, QStringLiteral("La demande"), true}}},
     {QStringLiteral("etat"), QStringLiteral("Le point"), {}}}};
const ContratVoix sansOutils{QStringLiteral("Sois bref."), {}};

QJsonObject json(const char *texte)
{
    return QJsonDocument::fromJson(texte).object();
}

QString texteEcrit(const QJsonObject &evenement)
{
    const auto ecrit = RealtimeRequest::encoded(evenement);
    return ecrit ? QString::fromUtf8(*ecrit) : QString();
}

QJsonObject chemin(const QJsonObject &racine, const QStringList &cles)
{
    QJsonObject o = racine;
    for (const QString &cle : cles)
        o = o.value(cle).toObject();
    return o;
}

TEST(RealtimeFrame, DecodesTheStandardServerEvents)
{
    const QByteArray pcm("\x01\x00\xff\x7f", 4);
    const QString delta = QString::fromLatin1(pcm.toBase64());
    const struct {
        QString texte;
        D dialecte;
        RealtimeFrame attendu;
    } cas[] = {
        {QStringLiteral("[1,2]"), D::openai, F::Error{QStringLiteral("trame illisible")}},
        {QString(), D::openai, F::Error{QStringLiteral("trame illisible")}},
        {QStringLiteral(R"({"event":"x"})"), D::xai, F::Error{QStringLiteral("trame illisible")}},
        {QStringLiteral(R"({"type":3})"), D::openai, F::Error{QStringLiteral("trame illisible")}},
        {QStringLiteral(R"({"type":"session.created"})"), D::openai, F::SessionCreated{}},
        {QStringLiteral(R"({"type":"conversation.created"})"), D::xai, F::SessionCreated{}},
        {QStringLiteral(R"({"type":"session.updated"})"), D::xai, F::SessionUpdated{}},
        {QStringLiteral(R"({"type":"response.done"})"), D::openai, F::ResponseDone{}},
        {QStringLiteral(R"({"type":"response.audio.delta","delta":"%1"})").arg(delta), D::openai,
         F::AudioDelta{pcm}},
        {QStringLiteral(R"({"type":"response.output_audio.delta","delta":"%1"})").arg(delta), D::xai,
         F::AudioDelta{pcm}},
        {QStringLiteral(R"({"type":"response.audio.delta","delta":"pas*du+base64"})"), D::openai,
         F::Other{QStringLiteral("response.audio.delta")}},
        {QStringLiteral(R"({"type":"response.audio.delta","delta":"AQ"})"), D::openai,
         F::Other{QStringLiteral("response.audio.delta")}},
        {QStringLiteral(R"({"type":"response.audio.delta"})"), D::openai,
         F::Other{QStringLiteral("response.audio.delta")}},
        {QStringLiteral(R"({"type":"error","error":{"type":"x"}})"), D::openai,
         F::Error{QStringLiteral("erreur Realtime")}},
        {QStringLiteral(R"({"type":"error","error":"quota épuisé"})"), D::openai,
         F::Error{QStringLiteral("quota épuisé")}},
        {QStringLiteral(R"({"type":"error","error":{"message":"clé refusée"}})"), D::xai,
         F::Error{QStringLiteral("clé refusée")}},
        {QStringLiteral(R"({"type":"error"})"), D::xai, F::Error{QStringLiteral("erreur Realtime")}},
        {QStringLiteral(R"({"type":"rate_limits.updated"})"), D::openai,
         F::Other{QStringLiteral("rate_limits.updated")}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(F::decode(c.texte, c.dialecte), c.attendu) << qPrintable(c.texte);
}

TEST(RealtimeFrame, TakesToolCallsFromEachDialectsOwnEvent)
{
    const QString argsDone = QStringLiteral(
        R"({"type":"response.function_call_arguments.done","name":"etat","arguments":"{\"a\":1}","call_id":"c1"})");
    const QString argsSansId =
        QStringLiteral(R"({"type":"response.function_call_arguments.done","name":"etat","call_id":""})");
    const QString itemDone = QStringLiteral(
        R"({"type":"response.output_item.done","item":{"type":"function_call","name":"etat","call_id":"c2"}})");
    const QString itemMessage = QStringLiteral(
        R"({"type":"response.output_item.done","item":{"type":"message","content":[{"transcript":"Bon"},{"x":1},{"text":"jour","transcript":"!"}]}})");
    const QString sansContenu =
        QStringLiteral(R"({"type":"response.output_item.done","item":{"type":"message"}})");
    const QString itemSansType =
        QStringLiteral(R"({"type":"response.output_item.done","item":{"name":"x"}})");

    EXPECT_EQ(F::decode(argsDone, D::xai), F(F::ToolCall{"etat", R"({"a":1})", "c1"}));
    EXPECT_EQ(F::decode(argsDone, D::openai), F(F::Other{"response.function_call_arguments.done"}));
    EXPECT_EQ(F::decode(argsSansId, D::xai), F(F::Other{"response.function_call_arguments.done"}));
    EXPECT_EQ(F::decode(itemDone, D::openai), F(F::ToolCall{"etat", "{}", "c2"}));
    EXPECT_EQ(F::decode(itemDone, D::xai), F(F::Other{"response.output_item.done"}));
    EXPECT_EQ(F::decode(itemMessage, D::openai), F(F::Message{"Bonjour"}));
    EXPECT_EQ(F::decode(sansContenu, D::xai), F(F::Message{""}));
    EXPECT_EQ(F::decode(itemSansType, D::openai), F(F::Other{"response.output_item.done"}));
}

TEST(RealtimeRequest, BuildsThePushToTalkSessionForEachDialect)
{
    const QJsonObject format{{"type", "audio/pcm"}, {"rate", 24000}};
    const QJsonObject openai =
        RealtimeRequest::sessionUpdate("marin", D::openai, contrat, QStringLiteral("high"));
    const QJsonObject attendu{
        {"type", "session.update"},
        {"session",
         QJsonObject{
             {"instructions", "Sois bref."},
             {"tools", contrat.outilsJSON()},
             {"tool_choice", "auto"},
             {"type", "realtime"},
             {"output_modalities", QJsonArray{"audio"}},
             {"audio",
              QJsonObject{{"input", QJsonObject{{"format", format}, {"turn_detection", QJsonValue::Null}}},
                          {"output", QJsonObject{{"format", format}, {"voice", "marin"}}}}}}},
    };
    EXPECT_EQ(openai, attendu);

    const QJsonObject xai =
        RealtimeRequest::sessionUpdate("eve", D::xai, sansOutils, std::nullopt).value("session").toObject();
    EXPECT_FALSE(xai.contains("reasoning"));
    ASSERT_TRUE(xai.contains("turn_detection"));
    EXPECT_TRUE(xai.value("turn_detection").isNull());
    EXPECT_EQ(xai.value("tools").toArray(), QJsonArray());
    EXPECT_EQ(xai.value("voice").toString(), QStringLiteral("eve"));
    EXPECT_EQ(xai.value("audio").toObject(), (QJsonObject{{"input", QJsonObject{{"format", format}}},
                                                          {"output", QJsonObject{{"format", format}}}}));
    const QJsonObject xaiEffort =
        RealtimeRequest::sessionUpdate("eve", D::xai, sansOutils, QStringLiteral("none"));
    EXPECT_EQ(chemin(xaiEffort, {"session", "reasoning"}), (QJsonObject{{"effort", "none"}}));

    const QJsonObject live =
        RealtimeRequest::sessionUpdate("marin", D::live, contrat, QStringLiteral("high"));
    EXPECT_EQ(live, RealtimeRequest::sessionStart("gpt-live-1", "marin", contrat, "gpt-5.6-luna"));
}

TEST(RealtimeRequest, BuildsTheTurnEventsForEachDialect)
{
    EXPECT_EQ(texteEcrit(RealtimeRequest::audioAppend("", D::openai)),
              QStringLiteral(R"({"audio":"","type":"input_audio_buffer.append"})"));
    EXPECT_EQ(RealtimeRequest::audioAppend("AAA=", D::live),
              (QJsonObject{{"type", "session.input_audio.append"}, {"audio", "AAA="}}));
    EXPECT_EQ(RealtimeRequest::audioCommit(), (QJsonObject{{"type", "input_audio_buffer.commit"}}));
    EXPECT_EQ(RealtimeRequest::responseCreate(), (QJsonObject{{"type", "response.create"}}));
    EXPECT_EQ(
        RealtimeRequest::functionCallOutput("c1", "fait", D::xai),
        (QJsonObject{
            {"type", "conversation.item.create"},
            {"item", QJsonObject{{"type", "function_call_output"}, {"call_id", "c1"}, {"output", "fait"}}}}));
    EXPECT_EQ(
        RealtimeRequest::functionCallOutput("c1", "fait", D::live),
        (QJsonObject{
            {"type", "response.item.create"},
            {"event_id", "sortie_c1"},
            {"item", QJsonObject{{"type", "function_call_output"}, {"call_id", "c1"}, {"output", "fait"}}}}));

    const auto nan = RealtimeRequest::encoded(QJsonObject{{"x", std::nan("")}});
    EXPECT_FALSE(nan.has_value());
}

TEST(RealtimeRequest, StartsALiveSessionWithTheBackModelHoldingTheContract)
{
    const QJsonObject start = RealtimeRequest::sessionStart("gpt-live-1", "marin", contrat, "gpt-5.6-luna");
    EXPECT_EQ(start.value("type").toString(), QStringLiteral("session.start"));
    EXPECT_EQ(start.value("event_id").toString(), QStringLiteral("event_start"));
    const QJsonObject session = start.value("session").toObject();
    EXPECT_EQ(session.value("model").toString(), QStringLiteral("gpt-live-1"));
    EXPECT_EQ(session.value("audio").toObject(),
              (QJsonObject{{"format", QJsonObject{{"type", "audio/pcm"}, {"rate", 24000}}},
                           {"output", QJsonObject{{"voice", "marin"}}}}));
    EXPECT_EQ(session.value("delegation").toObject(),
              (QJsonObject{{"type", "responses"},
                           {"responses", QJsonObject{{"model", "gpt-5.6-luna"},
                                                     {"instructions", "Sois bref."},
                                                     {"tool_choice", "auto"},
                                                     {"tools", contrat.outilsJSON()}}}}));
    EXPECT_EQ(session.value("instructions").toString(),
              QStringLiteral(
                  "Tu es la voix d'un cockpit d'agents. Tu parles français, en phrases courtes, sans jamais "
                  "parler de tes outils ni de tes limites. TOUTE demande d'action ou d'information "
                  "(handle_command, etat) part au dorsal : délègue-la telle que dite, sans rien ajouter ni "
                  "deviner, et ne devine JAMAIS le résultat en attendant — accuse réception en deux mots, "
                  "puis énonce ce que le dorsal te rend. PENDANT QUE L'OPÉRATEUR PARLE, TU RESTES MUET : "
                  "aucun son d'écoute, aucun « hmm », aucune réaction avant qu'il ait fini sa phrase. Tu ne "
                  "parles qu'après un silence de sa part. Tu peux être interrompu : s'il reparle, tu te tais "
                  "et tu écoutes."));

    const QJsonObject nu = RealtimeRequest::sessionStart("gpt-live-1", "marin", sansOutils, "gpt-5.6-luna");
    EXPECT_FALSE(chemin(nu, {"session", "delegation", "responses"}).contains("tools"));
    EXPECT_FALSE(RealtimeRequest::consigneVoixLive(sansOutils).contains(QStringLiteral("dorsal")));

    EXPECT_EQ(QByteArray::fromBase64(RealtimeRequest::silenceBase64(1).toLatin1()), QByteArray(48000, '\0'));
    EXPECT_EQ(RealtimeRequest::silenceBase64(-1), QString());
    EXPECT_EQ(RealtimeRequest::majInstructionsLive("x"),
              (QJsonObject{{"type", "session.update"},
                           {"event_id", "optionnel:instructions"},
                           {"session", QJsonObject{{"instructions", "x"}}}}));
    EXPECT_EQ(RealtimeRequest::instructionsAppendLive("dis", "annonce"),
              (QJsonObject{{"type", "session.instructions.append"},
                           {"event_id", "annonce"},
                           {"delegation_id", QJsonValue::Null},
                           {"content", "dis"}}));
}

TEST(LiveRealtime, SendsOnlyItsOwnClientEvents)
{
    EXPECT_FALSE(LiveRealtime::accepte(json(R"({"type":"conversation.item.delete"})")));
    EXPECT_FALSE(LiveRealtime::accepte(RealtimeRequest::sansEquivalentLive("turn_detection")));
    EXPECT_FALSE(LiveRealtime::accepte(json(R"({"event_id":"x"})")));
    EXPECT_FALSE(LiveRealtime::accepte(QJsonObject()));
    EXPECT_TRUE(LiveRealtime::accepte(json(R"({"type":"response.create"})")));
    for (const QJsonObject &e :
         {RealtimeRequest::sessionStart("m", "v", contrat, "d"), RealtimeRequest::audioAppendLive("A"),
          RealtimeRequest::functionCallOutputLive("c", "o"), RealtimeRequest::responseCreateLive(),
          RealtimeRequest::instructionsAppendLive("c", "e"), RealtimeRequest::majInstructionsLive("i"),
          RealtimeRequest::sessionCloseLive()})
        EXPECT_TRUE(LiveRealtime::accepte(e)) << qPrintable(e.value("type").toString());
}

TEST(RealtimeFrame, DecodesTheLiveServerEvents)
{
    const QByteArray pcm("\x10\x20", 2);
    const struct {
        const char *texte;
        RealtimeFrame attendu;
    } cas[] = {
        {R"({"type":"session.started"})", F::SessionUpdated{}},
        {R"({"type":"session.created"})", F::Other{"session.created"}},
        {R"({"type":"session.output_audio.delta","delta":"ECA="})", F::AudioDelta{pcm}},
        {R"({"type":"session.output_audio.delta","delta":5})", F::Other{"session.output_audio.delta"}},
        {R"({"type":"response.event","event":{"type":"response.output_item.done","item":{"type":"function_call","name":"etat","call_id":"c9"}}})",
         F::ToolCall{"etat", "{}", "c9"}},
        {R"({"type":"response.event","event":{"type":"response.output_item.done","item":{"type":"function_call","name":"etat"}}})",
         F::Other{"response.event"}},
        {R"({"type":"response.event","event":{"type":"response.output_item.done","item":{"type":"message"}}})",
         F::Other{"response.event/response.output_item.done"}},
        {R"({"type":"response.event","event":{"type":"response.created"}})",
         F::Other{"response.event/response.created"}},
        {R"({"type":"response.event","event":"x"})", F::Other{"response.event"}},
        {R"({"type":"error","client_event_id":"optionnel:instructions","error":{"message":"non"}})",
         F::Other{"error.optionnel:instructions"}},
        {R"({"type":"error","error":{"code":"x"},"message":"dehors"})", F::Error{"erreur Live"}},
        {R"({"type":"error","message":"dehors","error":"dedans"})", F::Error{"dehors"}},
        {R"({"type":"error","error":"dedans"})", F::Error{"dedans"}},
        {R"({"type":"error","client_event_id":"event_start"})", F::Error{"erreur Live"}},
        {"pas du json", F::Error{"trame illisible"}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(F::decode(QString::fromUtf8(c.texte), D::live), c.attendu) << c.texte;
}

TEST(SignauxLive, ReadsTranscriptsVoiceTimeUsageAndTheEnd)
{
    using M = SignauxLive::Morceau;
    const auto lire = [](const char *texte) {
        const QJsonObject o = json(texte);
        return SignauxLive::lire(o.value("type").toString(), o);
    };
    EXPECT_EQ(lire(R"({"type":"session.input_transcript.delta","delta":"Bon","start_ms":10,"end_ms":400})")
                  .transcriptEntree,
              (M{"Bon", 10, 400}));
    EXPECT_EQ(lire(R"({"type":"session.input_transcript.delta","start_ms":"10"})").transcriptEntree,
              (M{"", std::nullopt, std::nullopt}));
    EXPECT_EQ(lire(R"({"type":"session.output_transcript.delta","delta":"Oui"})").transcriptSortie,
              QStringLiteral("Oui"));
    EXPECT_EQ(lire(R"({"type":"session.usage.updated","usage":{"seconds":42}})").secondesVoix, 42);
    const SignauxLive ferme = lire(R"({"type":"session.closed"})");
    EXPECT_EQ(ferme.fermeture, QStringLiteral("session.closed"));
    EXPECT_EQ(ferme.secondesVoix, std::nullopt);
    EXPECT_EQ(lire(R"({"type":"session.closed","reason":"idle","usage":{"seconds":7}})"),
              (SignauxLive{{}, {}, 7, {}, QStringLiteral("idle")}));
    TourRealtime dorsal;
    dorsal.texteEntreeNonCache = 700;
    dorsal.entreeCachee = 300;
    dorsal.texteSortie = 50;
    EXPECT_EQ(lire(R"({"type":"response.event","event":{"type":"response.completed","response":{"usage":
                  {"input_tokens":1000,"output_tokens":50,"input_tokens_details":{"cached_tokens":300}}}}})")
                  .usageDorsal,
              dorsal);
    EXPECT_EQ(lire(R"({"type":"response.event","event":{"type":"response.completed"}})"), SignauxLive{});
    EXPECT_EQ(lire(R"({"type":"session.output_audio.delta","delta":"AAAA"})"), SignauxLive{});

    EXPECT_TRUE(
        SignauxLive::porteQuelqueChose(QStringLiteral(R"({"type":"session.input_transcript.delta"})")));
    EXPECT_FALSE(SignauxLive::porteQuelqueChose(QStringLiteral(R"({"type":"session.output_audio.delta"})")));
}

TEST(AccumulateurTranscriptLive, SplitsUtterancesOnSilencesLongerThanTheGap)
{
    AccumulateurTranscriptLive a;
    EXPECT_EQ(a.entree("A", 0, 400), std::nullopt);
    EXPECT_EQ(a.entree("B", 500, 900), std::nullopt);
    EXPECT_EQ(a.entree("C", 2200, 2600), QStringLiteral("AB"));
    EXPECT_EQ(a.enCours(), QStringLiteral("C"));
    EXPECT_EQ(a.clore(), QStringLiteral("C"));
    EXPECT_EQ(a, AccumulateurTranscriptLive{});

    // Exactly the gap does not split; a piece without times never does.
    EXPECT_EQ(a.entree("x", 0, 100), std::nullopt);
    EXPECT_EQ(a.entree("y", 1300, 1400), std::nullopt);
    EXPECT_EQ(a.entree("z", std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(a.entree(" w", 9000, std::nullopt), QStringLiteral("xyz"));
    EXPECT_EQ(a.finMs, 1400);
    a.tampon = QStringLiteral(" \n ");
    EXPECT_EQ(a.clore(), std::nullopt);
}

TEST(ProfilEcouteVoix, WritesExactDecimalsInTheConversationSettings)
{
    EXPECT_EQ(ProfilEcouteVoix::pour(true).detectionDeTourJSON(),
              (QJsonObject{{"type", "server_vad"},
                           {"threshold", 0.55},
                           {"prefix_padding_ms", 300},
                           {"silence_duration_ms", 900},
                           {"create_response", true},
                           {"interrupt_response", true}}));
    const QJsonObject hp = ProfilEcouteVoix::pour(false).detectionDeTourJSON();
    EXPECT_EQ(hp.value("silence_duration_ms").toInt(), 1400);
    EXPECT_FALSE(hp.value("interrupt_response").toBool());

    const QString casque = texteEcrit(RealtimeRequest::sessionUpdateConversation(
        "marin", D::openai, contrat, ProfilEcouteVoix::casque(), QStringLiteral("high")));
    EXPECT_TRUE(casque.contains(QStringLiteral("\"threshold\":0.55,"))) << qPrintable(casque);
    EXPECT_TRUE(casque.contains(QStringLiteral("\"retention_ratio\":0.8,"))) << qPrintable(casque);
    const QString hautParleurs =
        texteEcrit(RealtimeRequest::majDetectionDeTour(ProfilEcouteVoix::hautParleurs(), D::xai));
    EXPECT_TRUE(hautParleurs.contains(QStringLiteral("\"threshold\":0.65,"))) << qPrintable(hautParleurs);

    ProfilEcouteVoix negatif = ProfilEcouteVoix::casque();
    negatif.seuilPourCent = -5;
    EXPECT_EQ(negatif.detectionDeTourJSON().value("threshold").toDouble(), 0.0);
}

TEST(RealtimeRequest, BuildsTheConversationSettingsForEachDialect)
{
    const ProfilEcouteVoix casque = ProfilEcouteVoix::casque();
    const QJsonObject openai = RealtimeRequest::sessionUpdateConversation("marin", D::openai, sansOutils,
                                                                          casque, QStringLiteral("high"))
                                   .value("session")
                                   .toObject();
    EXPECT_FALSE(openai.contains("reasoning"));
    EXPECT_EQ(openai.value("tools").toArray(), QJsonArray());
    EXPECT_EQ(openai.value("max_output_tokens").toInt(), 2400);
    EXPECT_EQ(openai.value("type").toString(), QStringLiteral("realtime"));
    EXPECT_EQ(openai.value("truncation").toObject(),
              (QJsonObject{{"type", "retention_ratio"}, {"retention_ratio", 0.8}}));
    EXPECT_EQ(chemin(openai, {"audio", "input", "turn_detection"}), casque.detectionDeTourJSON());
    EXPECT_EQ(chemin(openai, {"audio", "input", "transcription"}),
              (QJsonObject{{"model", "gpt-4o-mini-transcribe"}}));
    EXPECT_EQ(chemin(openai, {"audio", "output"}).value("voice").toString(), QStringLiteral("marin"));

    const QJsonObject xai =
        RealtimeRequest::sessionUpdateConversation("eve", D::xai, contrat, casque, std::nullopt)
            .value("session")
            .toObject();
    EXPECT_FALSE(xai.contains("reasoning"));
    EXPECT_EQ(xai.value("turn_detection").toObject(), casque.detectionDeTourJSON());
    EXPECT_EQ(xai.value("tool_choice").toString(), QStringLiteral("auto"));
    EXPECT_EQ(chemin(RealtimeRequest::sessionUpdateConversation("eve", D::xai, contrat, casque,
                                                                QStringLiteral("none")),
                     {"session", "reasoning"}),
              (QJsonObject{{"effort", "none"}}));
    EXPECT_EQ(
        RealtimeRequest::sessionUpdateConversation("marin", D::live, contrat, casque, QStringLiteral("high")),
        RealtimeRequest::sessionStart("gpt-live-1", "marin", contrat, "gpt-5.6-luna"));

    EXPECT_EQ(
        RealtimeRequest::majDetectionDeTour(casque, D::openai),
        (QJsonObject{
            {"type", "session.update"},
            {"session",
             QJsonObject{{"type", "realtime"},
                         {"audio", QJsonObject{{"input", QJsonObject{{"turn_detection",
                                                                      casque.detectionDeTourJSON()}}}}}}}}));
    EXPECT_EQ(RealtimeRequest::majDetectionDeTour(casque, D::live),
              (QJsonObject{{"type", "realtime.sans_equivalent_live"}, {"quoi", "turn_detection"}}));
    EXPECT_EQ(RealtimeRequest::majInstructions("i", D::openai),
              (QJsonObject{{"type", "session.update"},
                           {"session", QJsonObject{{"instructions", "i"}, {"type", "realtime"}}}}));
    EXPECT_EQ(RealtimeRequest::majInstructions("i", D::xai),
              (QJsonObject{{"type", "session.update"}, {"session", QJsonObject{{"instructions", "i"}}}}));
    EXPECT_EQ(RealtimeRequest::majInstructions("i", D::live), RealtimeRequest::majInstructionsLive("i"));
    EXPECT_EQ(RealtimeRequest::supprimerItem("it_1"),
              (QJsonObject{{"type", "conversation.item.delete"}, {"item_id", "it_1"}}));
    EXPECT_EQ(RealtimeRequest::annulerReponse(), (QJsonObject{{"type", "response.cancel"}}));
}

TEST(RealtimeFrame, ReadsTheConversationFactsFromTheRawText)
{
    const struct {
        const char *texte;
        std::optional<QString> item;
        std::optional<bool> ecoute;
        std::optional<QString> transcription;
    } cas[] = {
        {R"({"type":"conversation.item.created","item":{"id":"it_1"}})", "it_1", {}, {}},
        {R"({"type":"conversation.item.added","item":{"id":""},"item_id":"it_2"})", "it_2", {}, {}},
        {R"({"type":"conversation.item.added","item":{}})", {}, {}, {}},
        {R"({"type":"conversation.item.deleted","item_id":"it_3"})", {}, {}, {}},
        {R"({"type":"input_audio_buffer.speech_started"})", {}, true, {}},
        {R"({"type":"input_audio_buffer.speech_stopped"})", {}, false, {}},
        {R"({"type":"x","note":"input_audio_buffer.speech_started plus tard"})", {}, {}, {}},
        {R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"montre Merlin"})",
         {},
         {},
         "montre Merlin"},
        {R"({"type":"conversation.item.input_audio_transcription.completed","transcript":""})", {}, {}, {}},
        {R"({"type":"autre","transcript":"input_audio_transcription.completed"})", {}, {}, {}},
    };
    for (const auto &c : cas) {
        const QString brut = QString::fromUtf8(c.texte);
        EXPECT_EQ(F::idItemCree(brut), c.item) << c.texte;
        EXPECT_EQ(F::ecouteEntree(brut), c.ecoute) << c.texte;
        EXPECT_EQ(F::transcriptionEntree(brut), c.transcription) << c.texte;
    }
}

TEST(MondeFrais, RefreshesOnAnyChangeOfTheBoardOrderIncluded)
{
    const MondeVoix monde{"Prod", {{"Merlin", "travaille"}, {"Milan", "au repos"}}, {"API"}, {}, {}, {}};
    MondeVoix inverse = monde;
    std::swap(inverse.agentsEnScene[0], inverse.agentsEnScene[1]);
    MondeVoix hote = monde;
    hote.hotes = {QStringLiteral("atelier")};
    EXPECT_FALSE(MondeFrais::doitRafraichir(monde, monde));
    EXPECT_TRUE(MondeFrais::doitRafraichir(monde, inverse));
    EXPECT_TRUE(MondeFrais::doitRafraichir(monde, hote));
}

TEST(RealtimeRequest, SlipsANoteIntoTheConversationInEachDialect)
{
    EXPECT_EQ(RealtimeRequest::roleAnnonce(D::xai), QStringLiteral("user"));
    EXPECT_EQ(RealtimeRequest::roleAnnonce(D::openai), QStringLiteral("system"));
    EXPECT_EQ(RealtimeRequest::roleAnnonce(D::live), QStringLiteral("system"));
    EXPECT_EQ(RealtimeRequest::annonceSysteme("[harlune] Merlin a fini.", D::xai),
              (QJsonObject{{"type", "conversation.item.create"},
                           {"item", QJsonObject{{"type", "message"},
                                                {"role", "user"},
                                                {"content", QJsonArray{QJsonObject{
                                                                {"type", "input_text"},
                                                                {"text", "[harlune] Merlin a fini."}}}}}}}));
    EXPECT_EQ(
        RealtimeRequest::annonceSysteme("[harlune] Merlin a fini.", D::live),
        RealtimeRequest::instructionsAppendLive(
            QStringLiteral("Annonce maintenant ceci à l'opérateur, en une phrase, puis rends-lui la parole : "
                           "[harlune] Merlin a fini."),
            "annonce"));
}

} // namespace
