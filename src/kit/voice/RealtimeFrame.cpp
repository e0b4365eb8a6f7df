#include "kit/voice/RealtimeFrame.h"

#include "kit/texte/Pliage.h"
#include "kit/voice/JSONVoix.h"
#include "kit/voice/LiveRealtime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

using F = RealtimeFrame;

// Standard Base64 with its padding, as the providers write it; nothing for anything else
// (a delta that is not audio must not become silence).
std::optional<QByteArray> base64(const QJsonValue &valeur)
{
    if (!valeur.isString())
        return std::nullopt;
    const QString texte = valeur.toString();
    if (texte.size() % 4 != 0)
        return std::nullopt;
    for (const QChar c : texte)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    auto resultat = QByteArray::fromBase64Encoding(texte.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (resultat.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return std::move(resultat.decoded);
}

QString texteOu(const QJsonObject &objet, const char *cle, const QString &defaut)
{
    return JSONVoix::texte(objet, QLatin1StringView(cle)).value_or(defaut);
}

F decodeSortieItem(const QString &type, const QJsonObject &evenement, DialecteRealtime dialecte)
{
    const QJsonValue item = evenement.value(QStringLiteral("item"));
    const QJsonObject i = item.toObject();
    if (!item.isObject() || !i.value(QStringLiteral("type")).isString())
        return F::Other{type};
    const QString genre = i.value(QStringLiteral("type")).toString();
    if (genre == u"function_call") {
        // The xai dialect gives its calls through "response.function_call_arguments.done".
        if (dialecte == DialecteRealtime::xai)
            return F::Other{type};
        return F::ToolCall{texteOu(i, "name", {}), texteOu(i, "arguments", QStringLiteral("{}")),
                           texteOu(i, "call_id", {})};
    }
    if (genre == u"message") {
        QString texte;
        for (const QJsonValue &partie : i.value(QStringLiteral("content")).toArray()) {
            const QJsonObject p = partie.toObject();
            if (const auto t = JSONVoix::texte(p, QStringLiteral("text")))
                texte += *t;
            else if (const auto t = JSONVoix::texte(p, QStringLiteral("transcript")))
                texte += *t;
        }
        return F::Message{texte};
    }
    return F::Other{type};
}

} // namespace

RealtimeFrame RealtimeFrame::decode(const QString &texte, DialecteRealtime dialecte)
{
    const auto evenement = JSONVoix::objet(texte);
    if (!evenement || !evenement->value(QStringLiteral("type")).isString())
        return Error{QStringLiteral("trame illisible")};
    const QString type = evenement->value(QStringLiteral("type")).toString();
    if (dialecte == DialecteRealtime::live)
        return decodeLive(type, *evenement);

    if (type == u"session.created" || type == u"conversation.created")
        return SessionCreated{};
    if (type == u"session.updated")
        return SessionUpdated{};
    if (type == u"response.output_audio.delta" || type == u"response.audio.delta") {
        if (auto octets = base64(evenement->value(QStringLiteral("delta"))))
            return AudioDelta{*octets};
        return Other{type};
    }
    if (type == u"response.function_call_arguments.done") {
        if (dialecte != DialecteRealtime::xai)
            return Other{type};
        ToolCall appel{texteOu(*evenement, "name", {}),
                       texteOu(*evenement, "arguments", QStringLiteral("{}")),
                       texteOu(*evenement, "call_id", {})};
        if (appel.nom.isEmpty() || appel.callID.isEmpty())
            return Other{type};
        return appel;
    }
    if (type == u"response.output_item.done")
        return decodeSortieItem(type, *evenement, dialecte);
    if (type == u"response.done")
        return ResponseDone{};
    if (type == u"error") {
        const QJsonValue erreur = evenement->value(QStringLiteral("error"));
        if (erreur.isObject() && erreur.toObject().value(QStringLiteral("message")).isString())
            return Error{erreur.toObject().value(QStringLiteral("message")).toString()};
        if (erreur.isString())
            return Error{erreur.toString()};
        return Error{QStringLiteral("erreur Realtime")};
    }
    return Other{type};
}

RealtimeFrame RealtimeFrame::decodeLive(const QString &type, const QJsonObject &evenement)
{
    if (type == u"session.started")
        return SessionUpdated{};
    if (type == u"session.output_audio.delta") {
        if (auto octets = base64(evenement.value(QStringLiteral("delta"))))
            return AudioDelta{*octets};
        return Other{type};
    }
    if (type == u"response.event") {
        const QJsonValue interieur = evenement.value(QStringLiteral("event"));
        const QJsonValue typeInterieur = interieur.toObject().value(QStringLiteral("type"));
        if (!interieur.isObject() || !typeInterieur.isString())
            return Other{type};
        if (typeInterieur.toString() != u"response.output_item.done")
            return Other{type + u'/' + typeInterieur.toString()};
        const QJsonValue item = interieur.toObject().value(QStringLiteral("item"));
        const QJsonObject i = item.toObject();
        if (!item.isObject() || i.value(QStringLiteral("type")).toString() != u"function_call")
            return Other{type + QStringLiteral("/response.output_item.done")};
        ToolCall appel{texteOu(i, "name", {}), texteOu(i, "arguments", QStringLiteral("{}")),
                       texteOu(i, "call_id", {})};
        if (appel.nom.isEmpty() || appel.callID.isEmpty())
            return Other{type};
        return appel;
    }
    if (type == u"error") {
        const auto client = JSONVoix::texte(evenement, QStringLiteral("client_event_id"));
        if (client && client->startsWith(QString::fromUtf16(LiveRealtime::prefixeOptionnel)))
            return Other{QStringLiteral("error.") + *client};
        const QJsonValue erreur = evenement.value(QStringLiteral("error"));
        if (erreur.isObject())
            return Error{texteOu(erreur.toObject(), "message", QStringLiteral("erreur Live"))};
        if (const auto message = JSONVoix::texte(evenement, QStringLiteral("message")))
            return Error{*message};
        if (erreur.isString())
            return Error{erreur.toString()};
        return Error{QStringLiteral("erreur Live")};
    }
    return Other{type};
}

std::optional<QString> RealtimeFrame::idItemCree(const QString &brut)
{
    const auto evenement = JSONVoix::objet(brut);
    if (!evenement)
        return std::nullopt;
    const QString type = evenement->value(QStringLiteral("type")).toString();
    if (type != u"conversation.item.created" && type != u"conversation.item.added")
        return std::nullopt;
    const QString id =
        evenement->value(QStringLiteral("item")).toObject().value(QStringLiteral("id")).toString();
    if (!id.isEmpty())
        return id;
    const QString itemId = evenement->value(QStringLiteral("item_id")).toString();
    if (!itemId.isEmpty())
        return itemId;
    return std::nullopt;
}

std::optional<bool> RealtimeFrame::ecouteEntree(const QString &brut)
{
    // A substring test with the quotes: cheap enough for every frame, and a mere mention
    // inside a longer string does not count.
    if (brut.contains(u"\"input_audio_buffer.speech_started\""))
        return true;
    if (brut.contains(u"\"input_audio_buffer.speech_stopped\""))
        return false;
    return std::nullopt;
}

std::optional<QString> RealtimeFrame::transcriptionEntree(const QString &brut)
{
    if (!brut.contains(u"input_audio_transcription.completed"))
        return std::nullopt;
    const auto evenement = JSONVoix::objet(brut);
    if (!evenement || evenement->value(QStringLiteral("type")).toString() !=
                          u"conversation.item.input_audio_transcription.completed")
        return std::nullopt;
    const QString transcript = evenement->value(QStringLiteral("transcript")).toString();
    if (transcript.isEmpty())
        return std::nullopt;
    return transcript;
}

// --- Argument readers.

QJsonObject RealtimeFrame::objet(const QString &args)
{
    const QJsonDocument document = QJsonDocument::fromJson(args.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

QString RealtimeFrame::texte(const QString &cle, const QJsonObject &args)
{
    const QJsonValue valeur = args.value(cle);
    return valeur.isString() ? valeur.toString() : QString();
}

QString RealtimeFrame::texte(const QString &cle, const QString &args)
{
    return texte(cle, objet(args));
}

QString RealtimeFrame::commandText(const QString &args)
{
    return texte(QStringLiteral("text"), args);
}

bool RealtimeFrame::booleen(const QString &cle, const QJsonObject &args, bool defaut)
{
    const QJsonValue valeur = args.value(cle);
    if (valeur.isBool())
        return valeur.toBool();
    if (valeur.isDouble())
        return valeur.toDouble() != 0.0;
    if (valeur.isString()) {
        const QString mot = Pliage::rognerEspaces(valeur.toString()).toLower();
        if (mot == u"false" || mot == u"non" || mot == u"no" || mot == u"0")
            return false;
        if (mot == u"true" || mot == u"oui" || mot == u"yes" || mot == u"1")
            return true;
    }
    return defaut;
}

bool RealtimeFrame::booleen(const QString &cle, const QString &args, bool defaut)
{
    return booleen(cle, objet(args), defaut);
}

bool RealtimeFrame::verdict(const QString &args)
{
    const QJsonValue valeur = objet(args).value(QStringLiteral("verdict"));
    if (valeur.isBool())
        return valeur.toBool();
    if (valeur.isDouble() && (valeur.toDouble() == 0.0 || valeur.toDouble() == 1.0))
        return valeur.toDouble() == 1.0;
    // Anything else approves nothing: a note that merely mentions "true" is no go-ahead.
    return false;
}
