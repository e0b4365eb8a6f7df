#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Constants of the live-session dialect: a fast voice model that hands every action to a
// slower back model.
namespace LiveRealtime {

inline constexpr char16_t modele[] = u"gpt-live-1";
inline constexpr char16_t modeleDorsalParDefaut[] = u"gpt-5.6-luna";
inline constexpr char16_t endpoint[] = u"wss://api.openai.com/v1/live/sessions";
inline constexpr double usdParMinute = 0.05;
// Seconds without new output transcript after which the answer counts as finished.
inline constexpr double finDeParoleSecondes = 1.5;
// Seconds after the end of the operator's turn after which the turn counts as finished
// when nothing came back.
inline constexpr double finDeParoleSansReponseSecondes = 8;
// Seconds of silence appended when the talk key is released, so the provider hears the end.
inline constexpr double secondesSilenceFinDePression = 1;
// Client event ids whose errors are harmless.
inline constexpr char16_t prefixeOptionnel[] = u"optionnel:";
// Stands for a request the dialect cannot express; such an event never leaves.
inline constexpr char16_t typeSansEquivalent[] = u"realtime.sans_equivalent_live";

// The only event types that may be sent in this dialect, in their order.
const QStringList &evenementsClients();
// The event has a string "type" that is one of them.
bool accepte(const QJsonObject &evenement);

} // namespace LiveRealtime
