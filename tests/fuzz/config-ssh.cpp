// The user's ~/.ssh/config and the hosts file the cockpit keeps, both read as hosts.
#include "Octets.h"

#include "kit/ssh/HotesSSH.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const QByteArray octets = Octets::vue(data, taille).toByteArray();
    const QList<HoteSSH> config = HotesSSH::parserSSHConfig(QString::fromUtf8(octets));
    const QList<HoteSSH> fichier = HotesSSH::lireJSON(octets);
    (void)HotesSSH::fusionner(fichier, config);
    return 0;
}
