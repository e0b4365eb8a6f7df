#pragma once

#include "kit/hermes/EvenementGateway.h"
#include "kit/hermes/RequeteGateway.h"
#include "kit/hermes/TunnelHermes.h"
#include "kit/temps/Horloge.h"

#include <QCoroTask>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

// The cockpit's HTTP client of a Hermes gateway reached through its tunnel. Each call has its
// own network manager, dropped at its end, so turns of different cards share nothing.
class QNetworkAccessManager;

namespace ClientGatewayHermes {

// A network manager of one call. Dropped through the event loop, after the replies it made, so
// that nothing its threads still post reaches a deleted object.
struct Lacher {
    void operator()(QNetworkAccessManager *reseau) const;
};
using ReseauDuTour = std::unique_ptr<QNetworkAccessManager, Lacher>;
ReseauDuTour reseauDuTour();

using SurEvenement = std::function<void(const EvenementGateway::Evenement &)>;
using Fin = std::expected<void, ErreurFluxGateway::Erreur>;

// One chat turn; every event goes to `surEvenement` as it arrives. `timeout` bounds the whole
// exchange on `horloge`; the idle limit between two pieces is 90 s. An override given, even
// empty, keeps the workspace key file unread.
QCoro::Task<Fin> flux(AdresseGateway adresse, std::optional<QString> sessionId, QString message,
                      std::optional<QString> modeleSurcharge, double timeout, SurEvenement surEvenement,
                      Horloge &horloge);

// True once one of the answer routes took the decision.
QCoro::Task<bool> repondreApprobation(AdresseGateway adresse, std::optional<QString> sessionId, QString approvalId,
                                      DecisionApprobation decision);

} // namespace ClientGatewayHermes
