#include "terminals/RenduTUI.h"

namespace RenduTUI {

std::pair<QString, QStringList> sousTmux(const QString &binaire, const QStringList &arguments)
{
    return {QStringLiteral("/usr/bin/env"),
            QStringList{QStringLiteral("-u"), QStringLiteral("COLORTERM"), binaire} + arguments};
}

} // namespace RenduTUI
