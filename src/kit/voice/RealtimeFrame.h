#pragma once

#include <QJsonObject>
#include <QString>

// Lenient readers of the JSON argument text that a model (or a door client) sends with a
// tool call. They never fail: what cannot be read gives the empty text or the default.
namespace RealtimeFrame {

// The member's JSON string, unchanged (not trimmed); the empty text for anything else.
QString texte(const QString &cle, const QString &args);
// texte("text", args): the command of "handle_command".
QString commandText(const QString &args);
// A JSON boolean; a number (zero is false); a string yes/no word in French or English,
// after trimming and lower-casing; the default for anything else.
bool booleen(const QString &cle, const QString &args, bool defaut);
// The "verdict" of "confirm": a JSON boolean (or the number 0 or 1); failing that,
// whether the raw text contains "true".
bool verdict(const QString &args);

// The same readers over arguments already parsed, for callers that read several
// members of one request.
QString texte(const QString &cle, const QJsonObject &args);
bool booleen(const QString &cle, const QJsonObject &args, bool defaut);

// The arguments as a JSON object; an empty object when the text is not one.
QJsonObject objet(const QString &args);

} // namespace RealtimeFrame
