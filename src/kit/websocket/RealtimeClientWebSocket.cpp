#include "kit/voice/RealtimeClient.h"
#include "kit/websocket/TransportWebSocketRealtime.h"

// The session over a WebSocket to the provider's own endpoint: here, beside the transport,
// so that only the programs that speak to a provider link QtWebSockets.
RealtimeClient::RealtimeClient(const RealtimeProvider &provider, const QString &model, const QString &apiKey,
                               const QString &voice, const ContratVoix &contrat, Handlers handlers,
                               std::optional<unsigned> cap, std::optional<ProfilEcouteVoix> profil,
                               std::optional<QString> effort, std::shared_ptr<Horloge> horloge)
    : noyau([&] {
          std::shared_ptr<TransportRealtime> transport;
          if (const auto url = provider.url(model))
              transport = std::make_shared<TransportWebSocketRealtime>(*url, apiKey, horloge);
          return demarrer(
              std::move(transport), provider, voice, contrat, std::move(handlers), cap, std::move(profil),
              std::move(effort), model, horloge,
              QStringLiteral(
                  "L'adresse du fournisseur de voix n'est pas valide : la session ne démarre pas."));
      }())
{
}
