#include "brains/BrainFailure.h"

#include "shell/Traduction.h"

BrainFailure BrainFailure::classify(const ErreurCerveau &erreur)
{
    const auto *b = std::get_if<BrainError>(&erreur);
    if (!b)
        return {std::get<ErreurTiers>(erreur).description, false};
    switch (b->cas) {
    case BrainError::Cas::notFound:
        return {L(QStringLiteral("cerveau absent")), false};
    case BrainError::Cas::timedOut:
        return {L(QStringLiteral("timeout")), true};
    case BrainError::Cas::emptyOutput:
        return {L(QStringLiteral("réponse vide")), true};
    case BrainError::Cas::launchFailed:
        break;
    }
    const QString &m = b->detail;
    const QString bas = m.toLower();
    auto contientUn = [&](std::initializer_list<const char *> mots) {
        for (const char *mot : mots)
            if (bas.contains(QString::fromUtf8(mot)))
                return true;
        return false;
    };
    if (m.contains(QLatin1String("429")))
        return {L(QStringLiteral("HTTP 429 (débit)")), true};
    if (m.contains(QLatin1String("401")) || m.contains(QLatin1String("403")))
        return {L(QStringLiteral("clé refusée (HTTP 401/403)")), false};
    if (bas.contains(QLatin1String("http 5")))
        return {L(QStringLiteral("serveur (HTTP 5xx)")), true};
    if (contientUn({"timed out", "timeout"}))
        return {L(QStringLiteral("timeout réseau")), true};
    if (contientUn({"network", "connection", "offline", "resolve", "connexion", "réseau", "not connect"}))
        return {L(QStringLiteral("réseau")), true};
    return {m, false};
}
