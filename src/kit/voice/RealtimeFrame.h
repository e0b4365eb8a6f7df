#pragma once

#include "kit/voice/DialecteRealtime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace RealtimeFrameCas {
struct AudioDelta { // a piece of the spoken answer: 16-bit PCM, mono, 24 kHz, Base64 decoded
    QByteArray octets;
    bool operator==(const AudioDelta &) const = default;
};
struct ToolCall {
    QString nom;
    QString arguments; // the JSON argument text as the model wrote it
    QString callID;
    bool operator==(const ToolCall &) const = default;
};
struct Message { // a finished text or transcript item of the model
    QString texte;
    bool operator==(const Message &) const = default;
};
struct Error {
    QString texte;
    bool operator==(const Error &) const = default;
};
struct Other { // anything this reader does not turn into another case
    QString type;
    bool operator==(const Other &) const = default;
};
struct SessionCreated {
    bool operator==(const SessionCreated &) const = default;
};
struct SessionUpdated {
    bool operator==(const SessionUpdated &) const = default;
};
struct ResponseDone {
    bool operator==(const ResponseDone &) const = default;
};
} // namespace RealtimeFrameCas

// One decoded server event of a realtime session. Also home to the lenient readers of a tool
// call's argument text and of the conversation-mode facts found in a raw frame.
struct RealtimeFrame
    : std::variant<RealtimeFrameCas::AudioDelta, RealtimeFrameCas::ToolCall, RealtimeFrameCas::Message,
                   RealtimeFrameCas::Error, RealtimeFrameCas::Other, RealtimeFrameCas::SessionCreated,
                   RealtimeFrameCas::SessionUpdated, RealtimeFrameCas::ResponseDone> {
    using AudioDelta = RealtimeFrameCas::AudioDelta;
    using ToolCall = RealtimeFrameCas::ToolCall;
    using Message = RealtimeFrameCas::Message;
    using Error = RealtimeFrameCas::Error;
    using Other = RealtimeFrameCas::Other;
    using SessionCreated = RealtimeFrameCas::SessionCreated;
    using SessionUpdated = RealtimeFrameCas::SessionUpdated;
    using ResponseDone = RealtimeFrameCas::ResponseDone;
    using variant::variant;

    // Never fails: what cannot be read becomes Error "trame illisible" or Other.
    static RealtimeFrame decode(const QString &texte, DialecteRealtime dialecte);
    // The live dialect's reader, over an event already parsed.
    static RealtimeFrame decodeLive(const QString &type, const QJsonObject &evenement);

    // Facts of the long conversation in the standard dialects, read from the raw text.
    // The id of a conversation item the provider just created.
    static std::optional<QString> idItemCree(const QString &brut);
    // True when the operator starts speaking, false when they stop.
    static std::optional<bool> ecouteEntree(const QString &brut);
    // The operator's finished transcription.
    static std::optional<QString> transcriptionEntree(const QString &brut);

    // --- Readers of a tool call's JSON argument text (also a door request's). They never
    // fail: what cannot be read gives the empty text or the default.

    // The member's JSON string, unchanged (not trimmed); the empty text for anything else.
    static QString texte(const QString &cle, const QString &args);
    // texte("text", args): the command of "handle_command".
    static QString commandText(const QString &args);
    // A JSON boolean; a number (zero is false); a string yes/no word in French or English,
    // after trimming and lower-casing; the default for anything else.
    static bool booleen(const QString &cle, const QString &args, bool defaut);
    // The "verdict" of "confirm": a JSON boolean (or the number 0 or 1); anything else is a
    // refusal.
    static bool verdict(const QString &args);

    // The same readers over arguments already parsed, for callers that read several
    // members of one request.
    static QString texte(const QString &cle, const QJsonObject &args);
    static bool booleen(const QString &cle, const QJsonObject &args, bool defaut);

    // The arguments as a JSON object; an empty object when the text is not one.
    static QJsonObject objet(const QString &args);
};
