// What reaches the running cockpit from outside its window: a later launch's message on the
// instance socket, the wexmoor:// links it hands over, the sealed OAuth answer such a link
// carries and the tokens inside. The first byte picks where the bytes enter: the socket, or
// (a sealed answer being out of reach of random bytes) the opened tokens of a provider.
#include "Octets.h"

#include "app/integrations/OAuth.h"
#include "platform/CanalInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    const QByteArray octets = Octets::vue(data + 1, taille - 1).toByteArray();
    const QStringList &fournisseurs = OAuthProvider::all();
    if (data[0] % 2 == 0) {
        for (const QUrl &url : CanalInstance::lireMessage(octets).urls) {
            const auto lien = OAuthDeepLink::parse(url);
            if (const auto *charge = lien ? std::get_if<OAuthDeepLink::Charge>(&*lien) : nullptr)
                if (const auto jetons = OAuthCrypto::decrypt(charge->p, QStringLiteral("etat")))
                    (void)OAuthMapper::map(charge->provider, *jetons);
        }
    } else if (!fournisseurs.isEmpty()) {
        (void)OAuthMapper::map(fournisseurs[(data[0] >> 1) % fournisseurs.size()], octets);
    }
    return 0;
}
