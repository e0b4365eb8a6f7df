// What an ntfy server streams to a subscription (anyone who knows the topic may publish on it):
// each line read as a message, a keep-alive or nothing, for the topic awaited or any. The
// first byte picks whether a topic is awaited.
#include "Octets.h"

#include "kit/hermes/AbonnementNtfy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const std::optional<QString> topic =
        data[0] & 1 ? std::optional<QString>(QStringLiteral("wexmoor-abc")) : std::nullopt;
    for (const QByteArrayView ligne : Octets::lignes(Octets::vue(data + 1, taille - 1)))
        (void)LectureNtfy::lire(QString::fromUtf8(ligne), topic);
    return 0;
}
