#pragma once

#include "kit/voice/RealtimeProvider.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

struct TonVoix;

// Which realtime provider, key, model and voice a session uses: the user's choice, the
// workspace key file ~/brelvo/.env (never the process environment), the catalogue.
namespace RealtimeConfig {

struct Releve {
    RealtimeProvider provider;
    QString apiKey;
    QString model;
    QString voice;
    bool operator==(const Releve &) const = default;
};

// What a dialect adds to the names of its key-file variables: "", "_GROK", "_LIVE".
QString suffixe(DialecteRealtime d);
// The names of the voice providers' keys that hold a non-blank value.
QSet<QString> clesPresentes();
std::optional<QString> choix();
std::optional<QString> apiKey();
QString resolveModel(const QMap<QString, QString> &env, const RealtimeProvider &provider);
QString resolveVoice(const QMap<QString, QString> &env, const RealtimeProvider &provider, const TonVoix &ton);
// The provider's endpoint with the scheme, host and port of the key file's
// OPENAI_REALTIME_BASE_URL or XAI_REALTIME_BASE_URL; an address that would carry the key in
// the clear to another machine is not used.
QString endpointPour(const QMap<QString, QString> &env, const RealtimeProvider &provider);
std::optional<Releve> releve(const TonVoix &ton);

} // namespace RealtimeConfig

namespace RealtimeReglage {
QString sousTitre(const std::optional<RealtimeProvider> &actif);
} // namespace RealtimeReglage

namespace ContratRealtimeReglage {
bool actif();
bool actif(const QVariant &valeur);
} // namespace ContratRealtimeReglage
