#include "voice/AudioSorties.h"

#include "kit/voice/TexteVoix.h"
#include "platform/audio/SondeSortiePulse.h"

bool AudioSorties::nomDeCasque(const QString &nom)
{
    const QString n = TexteVoix::normaliser(nom);
    for (const char *mot : {"casque", "headphone", "headset", "airpods", "earbuds", "ecouteurs"})
        if (n.contains(QLatin1StringView(mot)))
            return true;
    return false;
}

bool AudioSorties::estPrivee(const std::optional<SortieParDefaut> &sortie)
{
    if (!sortie)
        return false;
    if (nomDeCasque(sortie->description))
        return true;
    const QString forme = sortie->formFactor.toLower();
    if (forme == u"headphone" || forme == u"headset")
        return true;
    const QString bus = sortie->bus.toLower();
    if (bus == u"usb" || bus == u"bluetooth")
        return true;
    // No hardware behind it (a null or virtual sink), as the system counts virtual devices.
    return sortie->classe != u"sound";
}

bool AudioSorties::casquePrive() { return estPrivee(sortieParDefaut()); }
