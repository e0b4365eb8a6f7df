#include "settings/ModeRegles.h"

#include "platform/UserDefaults.h"

namespace ModeRegles {

bool actif()
{
    const QVariant v = UserDefaults::ouvrir()->value(QStringLiteral("agents.reponsesDirectes"));
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

} // namespace ModeRegles
