#include "shell/AppFormat.h"

#include "shell/AppLanguage.h"

#include <QLocale>

namespace AppFormat {

QString heure(const QDateTime &moment)
{
    static const QLocale locale = Langue::effective() == AppLanguage::En ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                                         : QLocale(QLocale::French, QLocale::France);
    return locale.toString(moment.time(), QStringLiteral("HH:mm:ss"));
}

} // namespace AppFormat
