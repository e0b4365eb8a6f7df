#pragma once

#include "kit/voice/ContratVoix.h"
#include "kit/voice/ProfilEcouteVoix.h"
#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/TourRealtime.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Horloge;
class TransportRealtime;

// One realtime voice session with a provider: configures it with the contract, streams the
// operator's audio, ends turns, receives the spoken answer and the tool calls, returns tool
// results and closes. It hides the differences between the dialects.
//
// Create it on a thread with an event loop (the GUI thread): its timers run there. Every
// operation may be called from any thread and never throws; failures reach the owner through
// `onError`. Handlers are called on the transport's thread or the timers', never under the
// client's lock.
class RealtimeClient {
public:
    struct Handlers {
        std::function<void()> onReady = [] {};
        std::function<void(const QString &nom, const QString &arguments, const QString &callID)> onToolCall =
            [](const QString &, const QString &, const QString &) {};
        std::function<void(const QByteArray &pcm)> onAudioDelta = [](const QByteArray &) {};
        std::function<void()> onDone = [] {};
        std::function<void(const QString &)> onError = [](const QString &) {};
        std::function<void(const TourRealtime &)> onUsage = [](const TourRealtime &) {};
        std::function<void(const QString &id)> onItemCree = [](const QString &) {};
        std::function<void(const std::optional<QString> &)> onFermeture = [](const std::optional<QString> &) {
        };
        std::function<void(const QString &)> onTranscriptionEntree = [](const QString &) {};
        std::function<void(bool parle)> onEcouteEntree = [](bool) {};
        std::function<void(const QString &brut)> onTrame = [](const QString &) {};
        std::function<void(qint64)> onSecondesVoix = [](qint64) {};
    };

    // The cap the owner gives a push-to-talk session.
    static constexpr unsigned capSecondes = 90;

    // Over a WebSocket to the provider's endpoint with the key (linked from the WebSocket
    // library). An endpoint and model that form no URL report an error and start nothing.
    RealtimeClient(const RealtimeProvider &provider, const QString &model, const QString &apiKey,
                   const QString &voice, const ContratVoix &contrat, Handlers handlers,
                   std::optional<unsigned> cap = std::nullopt,
                   std::optional<ProfilEcouteVoix> profil = std::nullopt,
                   std::optional<QString> effort = std::nullopt, std::shared_ptr<Horloge> horloge = nullptr);
    // Over a transport given by the caller; the model defaults to the provider's.
    RealtimeClient(std::shared_ptr<TransportRealtime> transport, const RealtimeProvider &provider,
                   const QString &voice, const ContratVoix &contrat, Handlers handlers,
                   std::optional<unsigned> cap = std::nullopt,
                   std::optional<ProfilEcouteVoix> profil = std::nullopt,
                   std::optional<QString> effort = std::nullopt, std::optional<QString> modele = std::nullopt,
                   std::shared_ptr<Horloge> horloge = nullptr);
    // Does not close the session: the owner calls close() first.
    ~RealtimeClient();

    RealtimeClient(const RealtimeClient &) = delete;
    RealtimeClient &operator=(const RealtimeClient &) = delete;

    // One chunk of microphone audio, Base64 of 16-bit PCM at 24 kHz. Audio given before the
    // provider confirmed the settings is kept (the newest seconds) and sent first.
    void appendAudio(const QString &base64);
    // The operator's turn is over.
    void commit();
    void sendToolOutput(const QString &callID, const QString &output);
    // Ask the model to answer (live: only when a commit or a tool output calls for it).
    void demanderReponse();
    void sendToolResult(const QString &callID, const QString &output);
    // Any prepared client event (live: only its own event types ever leave).
    void envoyer(const QJsonObject &evenement);
    bool estPrete() const;
    // Ends the session; calls no handler.
    void close();

    // How much early audio is kept while the settings are awaited.
    static constexpr qint64 secondesAudioGardees = 5;

private:
    struct Noyau;
    // Starts the session over `transport`; without one, reports `erreur` and starts nothing.
    static std::shared_ptr<Noyau>
    demarrer(std::shared_ptr<TransportRealtime> transport, const RealtimeProvider &provider,
             const QString &voice, const ContratVoix &contrat, Handlers handlers, std::optional<unsigned> cap,
             std::optional<ProfilEcouteVoix> profil, std::optional<QString> effort, const QString &modele,
             std::shared_ptr<Horloge> horloge, const QString &erreur = {});

    std::shared_ptr<Noyau> noyau;
};
