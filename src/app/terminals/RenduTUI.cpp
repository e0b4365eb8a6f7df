#include "terminals/RenduTUI.h"

#include "kit/agents/AgentCLI.h"

namespace RenduTUI {

QStringList arguments(const AgentCLI &cli)
{
    QStringList args = cli.arguments;
    const QString minimal = QStringLiteral("--minimal");
    if (cli.id == QLatin1String("grok") && !args.contains(minimal))
        args.push_back(minimal);
    return args;
}

std::pair<QString, QStringList> sousTmux(const QString &binaire, const QStringList &arguments)
{
    return {QStringLiteral("/usr/bin/env"),
            QStringList{QStringLiteral("COLORTERM=truecolor"), binaire} + arguments};
}

} // namespace RenduTUI
