#pragma once

#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/TonVoix.h"
#include "kit/voice/TransportRealtime.h"
#include "voice/VoiceEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace wxtest {

// A realtime transport the test speaks for: it keeps what the client sends.
struct TransportScripte final : TransportRealtime {
    void demarrer(RappelsTransportRealtime r) override { *rappels = std::move(r); }
    void envoyer(const QString &texte) override { envoyes->append(texte); }
    void fermer() override {}
    std::shared_ptr<RappelsTransportRealtime> rappels = std::make_shared<RappelsTransportRealtime>();
    std::shared_ptr<QStringList> envoyes = std::make_shared<QStringList>();
};

// The engine's realtime road on a scripted transport: a key, the sober tone, speakers, the
// usage log at `journalUsage`; `transport` holds the latest session's transport.
inline void brancherRealtimeScripte(VoiceEngine::Dependances &d, const QString &journalUsage,
                                    std::shared_ptr<TransportScripte> &transport)
{
    d.releve = [](const TonVoix &) {
        return std::optional<RealtimeConfig::Releve>({RealtimeProvider::openai(), "k", "m", "v"});
    };
    d.ton = [] { return TonVoix::sobre(); };
    d.environnement = [journalUsage] {
        QProcessEnvironment env;
        env.insert("WX_VOIX_USAGE", journalUsage);
        return env;
    };
    d.casquePrive = [] { return false; };
    d.clientRealtime = [&transport](const RealtimeConfig::Releve &r, const ContratVoix &c,
                                    const RealtimeClient::Handlers &h, std::optional<unsigned> cap,
                                    std::optional<ProfilEcouteVoix> p, std::optional<QString> e) {
        auto t = std::make_shared<TransportScripte>();
        transport = t;
        return std::make_unique<RealtimeClient>(t, r.provider, r.voice, c, h, cap, p, e, r.model);
    };
}

// The notes the client put into the conversation, in order.
inline QStringList notesEnvoyees(const std::shared_ptr<TransportScripte> &transport)
{
    QStringList notes;
    if (!transport)
        return notes;
    for (const QString &t : *transport->envoyes) {
        const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).object();
        if (o.value("type") == "conversation.item.create")
            notes << o.value("item").toObject().value("content").toArray()[0].toObject().value("text").toString();
    }
    return notes;
}

} // namespace wxtest
