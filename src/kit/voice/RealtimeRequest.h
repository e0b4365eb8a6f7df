#pragma once

#include "kit/voice/DialecteRealtime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

struct ContratVoix;
struct ProfilEcouteVoix;

// The client events of a realtime voice session, built as JSON objects for one dialect.
// Builders never fail; `encoded` writes an event for the wire.
namespace RealtimeRequest {

// The instruction sentence that tells the model how to name the open agents: by their
// own names, never by the name of their command-line tool.
QString phraseDeNommage(const QStringList &sessions);

// The compact JSON text of an event; an error when it cannot be written (a NaN, say).
std::expected<QByteArray, QString> encoded(const QJsonObject &evenement);

// --- Push-to-talk turns (the client ends each turn with a commit).

// Session settings without turn detection. On the live dialect: the whole session start.
QJsonObject sessionUpdate(const QString &voice, DialecteRealtime dialecte, const ContratVoix &contrat,
                          const std::optional<QString> &effort);
QJsonObject audioAppend(const QString &base64, DialecteRealtime dialecte);
QJsonObject audioCommit(); // standard dialects only
QJsonObject responseCreate();
QJsonObject functionCallOutput(const QString &callID, const QString &output, DialecteRealtime dialecte);

// --- The live dialect.

QJsonObject sessionStart(const QString &model, const QString &voice, const ContratVoix &contrat,
                         const QString &modeleDorsal);
// The voice model's own short instruction; the contract's instructions go to the back model.
QString consigneVoixLive(const ContratVoix &contrat);
QJsonObject audioAppendLive(const QString &base64);
// Base64 of that many seconds of 24 kHz 16-bit silence; empty for a negative duration.
QString silenceBase64(double secondes);
QJsonObject functionCallOutputLive(const QString &callID, const QString &output);
QJsonObject responseCreateLive();
QJsonObject instructionsAppendLive(const QString &contenu, const QString &eventID);
// Marked optional: the provider may refuse it and that is no error.
QJsonObject majInstructionsLive(const QString &instructions);
QJsonObject sessionCloseLive();
// Stands for a setting the live dialect cannot express; never sent.
QJsonObject sansEquivalentLive(const QString &quoi);

// --- The long conversation.

inline constexpr int maxTokensSortieConversation = 2400;
inline constexpr double ratioRetentionConversation = 0.8;
inline constexpr char16_t modeleTranscriptionEntree[] = u"gpt-4o-mini-transcribe";

QJsonObject sessionUpdateConversation(const QString &voice, DialecteRealtime dialecte,
                                      const ContratVoix &contrat, const ProfilEcouteVoix &profil,
                                      const std::optional<QString> &effort);
QJsonObject majDetectionDeTour(const ProfilEcouteVoix &profil, DialecteRealtime dialecte);
QJsonObject majInstructions(const QString &instructions, DialecteRealtime dialecte);
QJsonObject supprimerItem(const QString &id);
QJsonObject annulerReponse();

// --- Notes slipped into the conversation.

QString roleAnnonce(DialecteRealtime dialecte);
QJsonObject annonceSysteme(const QString &note, DialecteRealtime dialecte);

} // namespace RealtimeRequest
