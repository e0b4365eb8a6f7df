#pragma once

#include "kit/voice/OutilVoix.h"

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
// The same for this user: the cockpit's settings file read now, and the system's languages.
bool cockpitEnAnglais();

// The first sentence of the verb's description, in English, without its full stop.
std::optional<QString> resume(const QString &verbe);

// A row of the door's table (or harlune-mcp's own guide tool) with its description and its
// parameters' descriptions in English; names, kinds and what is required stay as they are. A
// verb the English table lacks comes back unchanged.
OutilVoix outil(const OutilVoix &francais);
// The door's whole table, in its order, in English.
QList<OutilVoix> outilsPorte();

// The English of a sentence the command-line programs print themselves, keyed by its French.
std::optional<QString> anglais(const QString &francais);

// The help's opening (up to the list of verbs) and its closing (after it).
QString entete();
QString pied();

} // namespace AideAnglaise
