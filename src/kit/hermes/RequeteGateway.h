#pragma once

#include "kit/hermes/DecisionApprobation.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The requests that open a turn on the Hermes gateway and answer its approvals.
namespace RequeteGateway {

inline const QString routeChat = QStringLiteral("chat/completions");
inline const QString enteteCle = QStringLiteral("X-Hermes-Session-Key");
inline const QString enteteSession = QStringLiteral("X-Hermes-Session-Id");
inline const QString modeleParDefaut = QStringLiteral("hermes");
inline const QString cleModeleLocale = QStringLiteral("HERMES_GATEWAY_MODEL");
inline const QString typeVerdict = QStringLiteral("run_approval_response");
// Tried in this order until one takes the answer.
inline const QStringList routesVerdict{QStringLiteral("approvals/respond"), QStringLiteral("approvals"),
                                       QStringLiteral("approval_response")};

QMap<QString, QString> entetes(const std::optional<QString> &cle, const std::optional<QString> &sessionId);
// Only the new message: the session header ties it to the gateway's conversation.
QJsonObject corps(const QString &message, const QString &modele, bool stream);
QString modele(const std::optional<QString> &annonce, const std::optional<QString> &surcharge);
QJsonObject corpsVerdict(const QString &approvalId, DecisionApprobation decision);

} // namespace RequeteGateway

// Why a chat stream of the gateway failed.
namespace ErreurFluxGateway {

struct Http {
    int code = 0;
    bool operator==(const Http &) const = default;
};
struct Transport {
    QString message{};
    bool operator==(const Transport &) const = default;
};
struct FluxTronque {
    bool operator==(const FluxTronque &) const = default;
};
using Erreur = std::variant<Http, Transport, FluxTronque>;

// The gateway most likely refused the session id the request named.
bool sentLaSessionRefusee(const Erreur &erreur);

} // namespace ErreurFluxGateway

// What may be done after a stream was cut mid-turn.
namespace RepliApresCoupure {

enum class Decision { rejouerEnCLI, annoncerSeulement };

// Once Hermes used a tool or asked for approval, replaying the message could run it twice.
Decision decider(bool aVuUnOutil, bool aVuDuTexte, bool aVuUnFeuVert);

} // namespace RepliApresCoupure
