#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The command line's help for a user whose cockpit speaks English: the language the cockpit
// shows, read from the settings it stored, and the English beside the door table's French.
namespace AideAnglaise {

// Whether the cockpit speaks English, from its settings file's contents: "fr" or "en" stored
// under "appLanguage" decides; anything else (absent, "auto", an unreadable file) follows the
// first preferred language of the system, French when it begins with "fr", else English.
bool enAnglais(const QByteArray &reglagesJson, const QStringList &languesPreferees);

// The first sentence of the verb's description, in English, without its full stop.
std::optional<QString> resume(const QString &verbe);

// The help's opening (up to the list of verbs) and its closing (after it).
QString entete();
QString pied();

} // namespace AideAnglaise
