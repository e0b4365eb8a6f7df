#include "kit/hermes/RequeteGateway.h"

#include <QJsonArray>

namespace RequeteGateway {

QMap<QString, QString> entetes(const std::optional<QString> &cle, const std::optional<QString> &sessionId)
{
    QMap<QString, QString> h{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                             {QStringLiteral("Accept"), QStringLiteral("text/event-stream")}};
    if (cle && !cle->isEmpty()) {
        h.insert(enteteCle, *cle);
        h.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *cle);
    }
    if (sessionId && !sessionId->isEmpty())
        h.insert(enteteSession, *sessionId);
    return h;
}

QJsonObject corps(const QString &message, const QString &modele, bool stream)
{
    return QJsonObject{
        {QStringLiteral("model"), modele},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("content"), message}}}},
        {QStringLiteral("stream"), stream},
    };
}

QString modele(const std::optional<QString> &annonce, const std::optional<QString> &surcharge)
{
    for (const auto &nom : {surcharge, annonce})
        if (nom && !nom->trimmed().isEmpty())
            return nom->trimmed();
    return modeleParDefaut;
}

QJsonObject corpsVerdict(const QString &approvalId, DecisionApprobation decision)
{
    const bool oui = estUnOui(decision);
    return QJsonObject{
        {QStringLiteral("type"), typeVerdict},
        {QStringLiteral("approval_id"), approvalId},
        {QStringLiteral("decision"), oui ? QStringLiteral("approve") : QStringLiteral("reject")},
        {QStringLiteral("approved"), oui},
    };
}

} // namespace RequeteGateway

namespace ErreurFluxGateway {

bool sentLaSessionRefusee(const Erreur &erreur)
{
    const auto *h = std::get_if<Http>(&erreur);
    return h && (h->code == 400 || h->code == 404 || h->code == 422);
}

} // namespace ErreurFluxGateway

namespace RepliApresCoupure {

Decision decider(bool aVuUnOutil, bool, bool aVuUnFeuVert)
{
    return aVuUnOutil || aVuUnFeuVert ? Decision::annoncerSeulement : Decision::rejouerEnCLI;
}

} // namespace RepliApresCoupure
