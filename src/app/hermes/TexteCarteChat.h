#pragma once

#include "hermes/ExecuteurHermes.h"
#include "hermes/VueCarteChat.h"
#include "kit/hermes/TunnelHermes.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Every sentence a chat card shows about itself and about the road to Ridaru. Plain texts and
// formats are looked up by their French wording; the five fixed texts and the clock keep the
// language of their first use until the next launch.
namespace TexteCarteChat {

const QString &deRetour();
const QString &feuVertCaduc();
const QString &initiativeMarque();
const QString &videTitre();
const QString &videInstaller();
// "HH:mm" of a message.
QString horloge(const QDateTime &date);

QString initiativeJournal(const std::optional<QString> &hote);
QString invite(const VueCarteChat &vue);
QString corps(const MessageChat &message);
QString feuVertTitre(const DemandeApprobationHermes &demande);
std::optional<QString> feuVertVerdict(const MessageChat &message);
QString avisFeuxVertsCaduques(int nombre, const QString &hote);
std::optional<QString> premiereLigne(const QString &texte);
std::optional<QString> apercu(const VueCarteChat &vue);
QString videDetail(const std::optional<QString> &hote);
QString avis(const EchecHermes::Echec &echec, const QString &hote);
// Embedded in the fall-back note: no final full stop.
QString motifGateway(const ReveilGateway::EchecGateway &echec, const QString &hote);
QString avisBascule(const BasculeHermes::Bascule &bascule);
// A host's line in the card's host menu, from its last reachability probe.
QString libelleSonde(std::optional<bool> joignable);

} // namespace TexteCarteChat
