#include "settings/VolumeMusique.h"

#include "platform/UserDefaults.h"
#include "settings/SonsEvenements.h"

#include <QSettings>

namespace VolumeMusique {

float initial(const QSettings &reglages)
{
    return SonsEvenements::lireNiveau(reglages, QLatin1String(cle), 1.0f);
}

float initial()
{
    return initial(*UserDefaults::ouvrir());
}

} // namespace VolumeMusique
