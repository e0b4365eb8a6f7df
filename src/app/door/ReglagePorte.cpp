#include "app/door/ReglagePorte.h"

#include "platform/UserDefaults.h"

namespace ReglagePorte {

bool depuis(const QVariant &stocke)
{
    return stocke.typeId() == QMetaType::Bool ? stocke.toBool() : true;
}

bool actif(const QSettings &reglages)
{
    return depuis(reglages.value(cle.toString()));
}

bool actif()
{
    return actif(*UserDefaults::ouvrir());
}

} // namespace ReglagePorte

namespace ReglagePorteInjection {

bool actif(const QSettings &reglages)
{
    return ReglagePorte::depuis(reglages.value(cle.toString()));
}

bool actif()
{
    return actif(*UserDefaults::ouvrir());
}

} // namespace ReglagePorteInjection
