#include "missions/Identifiant.h"

#include <QUuid>

namespace Identifiant {

QString nouveau()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace Identifiant
