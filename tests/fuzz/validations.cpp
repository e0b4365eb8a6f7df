// The services' answers to the one request that checks a key (Linear, Notion, Slack and the
// model vendors): any body with any status gives a verdict and a sentence. The first two bytes
// pick the service and the status.
#include "Octets.h"

#include "app/integrations/ConnectionValidator.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    using namespace ConnectionValidator;
    if (taille < 2)
        return 0;
    static const int statuts[] = {0, 200, 201, 204, 400, 401, 403, 404, 429, 500, 503};
    const int statut = statuts[data[1] % std::size(statuts)];
    const QByteArray corps = Octets::vue(data + 2, taille - 2).toByteArray();
    ParsedValidation (*const lecteurs[])(const QByteArray &, int) = {
        parseLinear, parseNotion, parseSlack, parseOpenRouter, parseCerebras, parseBedrock, parseAnthropic};
    const ParsedValidation v = lecteurs[data[0] % std::size(lecteurs)](corps, statut);
    if (v.message().isEmpty())
        std::abort();
    return 0;
}
