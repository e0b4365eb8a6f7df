#pragma once

#include <QString>
#include <QStringList>

#include <utility>

struct AgentCLI;

// How an agent tool's text interface is launched.
namespace RenduTUI {

// The tool's own launch arguments; grok draws its plain interface.
QStringList arguments(const AgentCLI &cli);

// Inside tmux the tool runs without COLORTERM: the program and arguments to run instead.
std::pair<QString, QStringList> sousTmux(const QString &binaire, const QStringList &arguments);

} // namespace RenduTUI
