#include "kit/voice/RealtimeRequest.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/ContratVoix.h"
#include "kit/voice/LiveRealtime.h"
#include "kit/voice/ProfilEcouteVoix.h"

#include <QJsonArray>

#include <cmath>

namespace RealtimeRequest {

namespace {

QJsonObject formatAudio()
{
    return {{QStringLiteral("type"), QStringLiteral("audio/pcm")}, {QStringLiteral("rate"), 24000}};
}

QJsonObject evenement(const QString &type)
{
    return {{QStringLiteral("type"), type}};
}

QJsonObject sessionUpdateDe(const QJsonObject &session)
{
    return {{QStringLiteral("type"), QStringLiteral("session.update")}, {QStringLiteral("session"), session}};
}

QJsonObject sessionDeBase(const ContratVoix &contrat)
{
    return {
        {QStringLiteral("instructions"), contrat.instructions},
        {QStringLiteral("tools"), contrat.outilsJSON()},
        {QStringLiteral("tool_choice"), QStringLiteral("auto")},
    };
}

// The live dialect's whole session start, with the voice and back models of the catalogue.
QJsonObject sessionStartParDefaut(const QString &voice, const ContratVoix &contrat)
{
    return sessionStart(QString::fromUtf16(LiveRealtime::modele), voice, contrat,
                        QString::fromUtf16(LiveRealtime::modeleDorsalParDefaut));
}

void ajouterEffort(QJsonObject &session, const std::optional<QString> &effort)
{
    if (effort)
        session.insert(QStringLiteral("reasoning"), QJsonObject{{QStringLiteral("effort"), *effort}});
}

} // namespace

QString phraseDeNommage(const QStringList &sessions)
{
    QStringList noms;
    for (const QString &session : sessions) {
        const QString nom = Pliage::rognerEspacesTabs(session);
        if (!nom.isEmpty())
            noms.append(nom);
    }
    if (noms.isEmpty())
        return QStringLiteral(
            "Les agents ouverts portent des noms PROPRES (Merlin, Milan, Harfang…) : nomme-les "
            "toujours par ce nom-là, JAMAIS par le nom du CLI (« claude », « codex », « grok »).");
    return QStringLiteral("Les agents ouverts s'appellent ") + noms.join(QStringLiteral(", ")) +
           QStringLiteral(". Nomme-les TOUJOURS par ces noms-là, JAMAIS par le nom du CLI ") +
           QStringLiteral("(« claude », « codex », « grok ») ni par un numéro.");
}

std::expected<QByteArray, QString> encoded(const QJsonObject &evenement)
{
    if (auto texte = EcrivainJSON::ecrire(evenement))
        return *texte;
    return std::unexpected(QStringLiteral("événement impossible à écrire en JSON"));
}

// --- Push-to-talk turns.

QJsonObject sessionUpdate(const QString &voice, DialecteRealtime dialecte, const ContratVoix &contrat,
                          const std::optional<QString> &effort)
{
    QJsonObject session = sessionDeBase(contrat);
    switch (dialecte) {
    case DialecteRealtime::openai:
        // No turn detection: the client ends each turn with a commit. No effort either,
        // whatever the tone asks: this dialect does not take one.
        session.insert(QStringLiteral("type"), QStringLiteral("realtime"));
        session.insert(QStringLiteral("output_modalities"), QJsonArray{QStringLiteral("audio")});
        session.insert(
            QStringLiteral("audio"),
            QJsonObject{
                {QStringLiteral("input"), QJsonObject{{QStringLiteral("format"), formatAudio()},
                                                      {QStringLiteral("turn_detection"), QJsonValue::Null}}},
                {QStringLiteral("output"),
                 QJsonObject{{QStringLiteral("format"), formatAudio()}, {QStringLiteral("voice"), voice}}}});
        break;
    case DialecteRealtime::xai:
        session.insert(QStringLiteral("voice"), voice);
        session.insert(QStringLiteral("turn_detection"), QJsonValue::Null);
        ajouterEffort(session, effort);
        session.insert(
            QStringLiteral("audio"),
            QJsonObject{{QStringLiteral("input"), QJsonObject{{QStringLiteral("format"), formatAudio()}}},
                        {QStringLiteral("output"), QJsonObject{{QStringLiteral("format"), formatAudio()}}}});
        break;
    case DialecteRealtime::live:
        return sessionStartParDefaut(voice, contrat);
    }
    return sessionUpdateDe(session);
}

QJsonObject audioAppend(const QString &base64, DialecteRealtime dialecte)
{
    if (dialecte == DialecteRealtime::live)
        return audioAppendLive(base64);
    return {{QStringLiteral("type"), QStringLiteral("input_audio_buffer.append")},
            {QStringLiteral("audio"), base64}};
}

QJsonObject audioCommit()
{
    return evenement(QStringLiteral("input_audio_buffer.commit"));
}

QJsonObject responseCreate()
{
    return evenement(QStringLiteral("response.create"));
}

QJsonObject functionCallOutput(const QString &callID, const QString &output, DialecteRealtime dialecte)
{
    if (dialecte == DialecteRealtime::live)
        return functionCallOutputLive(callID, output);
    return {
        {QStringLiteral("type"), QStringLiteral("conversation.item.create")},
        {QStringLiteral("item"), QJsonObject{{QStringLiteral("type"), QStringLiteral("function_call_output")},
                                             {QStringLiteral("call_id"), callID},
                                             {QStringLiteral("output"), output}}}};
}

// --- The live dialect.

QJsonObject sessionStart(const QString &model, const QString &voice, const ContratVoix &contrat,
                         const QString &modeleDorsal)
{
    QJsonObject responses{
        {QStringLiteral("model"), modeleDorsal},
        {QStringLiteral("instructions"), contrat.instructions},
        {QStringLiteral("tool_choice"), QStringLiteral("auto")},
    };
    if (!contrat.outils.isEmpty())
        responses.insert(QStringLiteral("tools"), contrat.outilsJSON());
    const QJsonObject session{
        {QStringLiteral("model"), model},
        {QStringLiteral("instructions"), consigneVoixLive(contrat)},
        {QStringLiteral("audio"),
         QJsonObject{{QStringLiteral("format"), formatAudio()},
                     {QStringLiteral("output"), QJsonObject{{QStringLiteral("voice"), voice}}}}},
        {QStringLiteral("delegation"), QJsonObject{{QStringLiteral("type"), QStringLiteral("responses")},
                                                   {QStringLiteral("responses"), responses}}},
    };
    return {{QStringLiteral("type"), QStringLiteral("session.start")},
            {QStringLiteral("event_id"), QStringLiteral("event_start")},
            {QStringLiteral("session"), session}};
}

QString consigneVoixLive(const ContratVoix &contrat)
{
    QString consigne =
        QStringLiteral("Tu es la voix d'un cockpit d'agents. Tu parles français, en phrases courtes, "
                       "sans jamais parler de tes outils ni de tes limites. ");
    if (!contrat.outils.isEmpty()) {
        QStringList noms;
        for (const OutilVoix &outil : contrat.outils)
            noms.append(outil.nom);
        consigne +=
            QStringLiteral("TOUTE demande d'action ou d'information (") + noms.join(QStringLiteral(", ")) +
            QStringLiteral(") part au dorsal : délègue-la telle que dite, sans rien ajouter ni deviner, "
                           "et ne devine JAMAIS le résultat en attendant — accuse réception en deux mots, "
                           "puis énonce ce que le dorsal te rend. ");
    }
    consigne +=
        QStringLiteral("PENDANT QUE L'OPÉRATEUR PARLE, TU RESTES MUET : aucun son d'écoute, aucun « hmm », "
                       "aucune réaction avant qu'il ait fini sa phrase. Tu ne parles qu'après un silence de "
                       "sa part. Tu peux être interrompu : s'il reparle, tu te tais et tu écoutes.");
    return consigne;
}

QJsonObject audioAppendLive(const QString &base64)
{
    return {{QStringLiteral("type"), QStringLiteral("session.input_audio.append")},
            {QStringLiteral("audio"), base64}};
}

QString silenceBase64(double secondes)
{
    const double echantillons = std::round(secondes * 24000.0);
    if (!(echantillons > 0))
        return {};
    return QString::fromLatin1(QByteArray(qsizetype(echantillons) * 2, '\0').toBase64());
}

QJsonObject functionCallOutputLive(const QString &callID, const QString &output)
{
    return {
        {QStringLiteral("type"), QStringLiteral("response.item.create")},
        {QStringLiteral("event_id"), QStringLiteral("sortie_") + callID},
        {QStringLiteral("item"), QJsonObject{{QStringLiteral("type"), QStringLiteral("function_call_output")},
                                             {QStringLiteral("call_id"), callID},
                                             {QStringLiteral("output"), output}}}};
}

QJsonObject responseCreateLive()
{
    return {{QStringLiteral("type"), QStringLiteral("response.create")},
            {QStringLiteral("event_id"), QStringLiteral("continue")}};
}

QJsonObject instructionsAppendLive(const QString &contenu, const QString &eventID)
{
    return {{QStringLiteral("type"), QStringLiteral("session.instructions.append")},
            {QStringLiteral("event_id"), eventID},
            {QStringLiteral("delegation_id"), QJsonValue::Null},
            {QStringLiteral("content"), contenu}};
}

QJsonObject majInstructionsLive(const QString &instructions)
{
    return {{QStringLiteral("type"), QStringLiteral("session.update")},
            {QStringLiteral("event_id"),
             QString::fromUtf16(LiveRealtime::prefixeOptionnel) + QStringLiteral("instructions")},
            {QStringLiteral("session"), QJsonObject{{QStringLiteral("instructions"), instructions}}}};
}

QJsonObject sessionCloseLive()
{
    return evenement(QStringLiteral("session.close"));
}

QJsonObject sansEquivalentLive(const QString &quoi)
{
    return {{QStringLiteral("type"), QString::fromUtf16(LiveRealtime::typeSansEquivalent)},
            {QStringLiteral("quoi"), quoi}};
}

// --- The long conversation.

QJsonObject sessionUpdateConversation(const QString &voice, DialecteRealtime dialecte,
                                      const ContratVoix &contrat, const ProfilEcouteVoix &profil,
                                      const std::optional<QString> &effort)
{
    if (dialecte == DialecteRealtime::live)
        return sessionStartParDefaut(voice, contrat);
    QJsonObject session = sessionDeBase(contrat);
    session.insert(QStringLiteral("max_output_tokens"), maxTokensSortieConversation);
    if (dialecte == DialecteRealtime::openai) {
        session.insert(QStringLiteral("type"), QStringLiteral("realtime"));
        session.insert(QStringLiteral("output_modalities"), QJsonArray{QStringLiteral("audio")});
        session.insert(QStringLiteral("truncation"),
                       QJsonObject{{QStringLiteral("type"), QStringLiteral("retention_ratio")},
                                   {QStringLiteral("retention_ratio"), ratioRetentionConversation}});
        session.insert(
            QStringLiteral("audio"),
            QJsonObject{{QStringLiteral("input"),
                         QJsonObject{{QStringLiteral("format"), formatAudio()},
                                     {QStringLiteral("turn_detection"), profil.detectionDeTourJSON()},
                                     {QStringLiteral("transcription"),
                                      QJsonObject{{QStringLiteral("model"),
                                                   QString::fromUtf16(modeleTranscriptionEntree)}}}}},
                        {QStringLiteral("output"), QJsonObject{{QStringLiteral("format"), formatAudio()},
                                                               {QStringLiteral("voice"), voice}}}});
    } else {
        session.insert(QStringLiteral("voice"), voice);
        session.insert(QStringLiteral("turn_detection"), profil.detectionDeTourJSON());
        ajouterEffort(session, effort);
        session.insert(
            QStringLiteral("audio"),
            QJsonObject{{QStringLiteral("input"), QJsonObject{{QStringLiteral("format"), formatAudio()}}},
                        {QStringLiteral("output"), QJsonObject{{QStringLiteral("format"), formatAudio()}}}});
    }
    return sessionUpdateDe(session);
}

QJsonObject majDetectionDeTour(const ProfilEcouteVoix &profil, DialecteRealtime dialecte)
{
    switch (dialecte) {
    case DialecteRealtime::openai:
        return sessionUpdateDe(
            {{QStringLiteral("type"), QStringLiteral("realtime")},
             {QStringLiteral("audio"),
              QJsonObject{{QStringLiteral("input"),
                           QJsonObject{{QStringLiteral("turn_detection"), profil.detectionDeTourJSON()}}}}}});
    case DialecteRealtime::xai:
        return sessionUpdateDe({{QStringLiteral("turn_detection"), profil.detectionDeTourJSON()}});
    case DialecteRealtime::live:
        break;
    }
    return sansEquivalentLive(QStringLiteral("turn_detection"));
}

QJsonObject majInstructions(const QString &instructions, DialecteRealtime dialecte)
{
    switch (dialecte) {
    case DialecteRealtime::openai:
        return sessionUpdateDe({{QStringLiteral("instructions"), instructions},
                                {QStringLiteral("type"), QStringLiteral("realtime")}});
    case DialecteRealtime::xai:
        return sessionUpdateDe({{QStringLiteral("instructions"), instructions}});
    case DialecteRealtime::live:
        break;
    }
    return majInstructionsLive(instructions);
}

QJsonObject supprimerItem(const QString &id)
{
    return {{QStringLiteral("type"), QStringLiteral("conversation.item.delete")},
            {QStringLiteral("item_id"), id}};
}

QJsonObject annulerReponse()
{
    return evenement(QStringLiteral("response.cancel"));
}

// --- Notes slipped into the conversation.

QString roleAnnonce(DialecteRealtime dialecte)
{
    return dialecte == DialecteRealtime::xai ? QStringLiteral("user") : QStringLiteral("system");
}

QJsonObject annonceSysteme(const QString &note, DialecteRealtime dialecte)
{
    if (dialecte == DialecteRealtime::live)
        return instructionsAppendLive(
            QStringLiteral(
                "Annonce maintenant ceci à l'opérateur, en une phrase, puis rends-lui la parole : ") +
                note,
            QStringLiteral("annonce"));
    return {{QStringLiteral("type"), QStringLiteral("conversation.item.create")},
            {QStringLiteral("item"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                         {QStringLiteral("role"), roleAnnonce(dialecte)},
                         {QStringLiteral("content"),
                          QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                                 {QStringLiteral("text"), note}}}}}}};
}

} // namespace RealtimeRequest
