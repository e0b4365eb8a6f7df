// What the brains read back besides their event streams (which `sse` covers): the services'
// quota answers, the subscription tokens in the tools' credential files, a failed call's text
// searched for a rate limit, and the first JSON object or array a model's answer holds. The
// first byte picks the reader.
#include "Octets.h"

#include "app/brains/AbonnementJetons.h"
#include "app/brains/BrainQuota.h"
#include "app/brains/JSONExtract.h"
#include "app/brains/RateLimitDetecteur.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const QByteArray octets = Octets::vue(data + 1, taille - 1).toByteArray();
    const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(1798675200, Qt::UTC);
    switch (data[0] % 4) {
    case 0:
        (void)QuotaDecodeur::anthropic(octets, QStringLiteral("claude"));
        (void)QuotaDecodeur::codex(octets, maintenant, QStringLiteral("codex"));
        (void)QuotaDecodeur::openrouter(octets, QStringLiteral("openrouter"));
        break;
    case 1:
        (void)AbonnementJetons::claudeToken(octets);
        (void)AbonnementJetons::codexToken(octets);
        break;
    case 2:
        (void)RateLimitDetecteur::detecter(QString::fromUtf8(octets), maintenant);
        break;
    default: {
        const QString reponse = QString::fromUtf8(octets);
        (void)JSONExtract::firstObject(reponse);
        (void)JSONExtract::firstArray(reponse);
        (void)JSONExtract::resultField(reponse);
        break;
    }
    }
    return 0;
}
