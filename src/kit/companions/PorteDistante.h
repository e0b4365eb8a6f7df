#pragma once

#include "kit/companions/PlateauMac.h"
#include "kit/door/CommandeControle.h"
#include "kit/door/EndpointPorte.h"
#include "kit/door/ReponsePorte.h"

#include <QString>

#include <optional>

// The phone's road to the control door: over its own ssh connection it runs one command that
// prints the endpoint file and one that posts a request with curl and prints the answer. Pure
// functions; the phone runs the commands and feeds their output back here.
namespace PorteDistante {

// The endpoint file under the home folder of the account ssh reaches.
inline const QString cheminRelatif = QStringLiteral(".local/share/Harlune/porte-commande.json");
inline constexpr int secondesCurl = 5;

QString commandeLecture();
std::optional<EndpointPorte> analyserEndpoint(const QString &texte);

// The request body of the five verbs the phone sends; nothing for any other.
std::optional<QString> corpsAction(const CommandeControle &commande);
// Posts `corps` to the door the endpoint names. The token never stands in an argument, where
// every local user could read it: the host reads it from its endpoint file and hands the
// header to curl on its standard input.
QString commandeAction(const EndpointPorte &endpoint, const QString &corps);
std::optional<ReponsePorte> analyserReponse(const QString &texte);

// The board from the door's answer to "etat"; nothing for a refusal or an empty board.
std::optional<PlateauMac> plateau(const ReponsePorte &reponse);

// The endpoint is read again when none is held, after a failed request, or when the held one
// is older than `fraicheurMax` seconds.
bool doitDecouvrir(const std::optional<EndpointPorte> &cache, std::optional<double> ageSecondes, bool apresEchec,
                   double fraicheurMax);

} // namespace PorteDistante

namespace ComptesRendusVoix {
// What the phone says after a door request.
QString porteDit(const ReponsePorte &reponse);
QString porteMuette();
QString porteSansHote();
} // namespace ComptesRendusVoix
