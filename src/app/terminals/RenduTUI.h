#pragma once

#include <QString>
#include <QStringList>

#include <utility>

struct AgentCLI;

// How an agent tool's text interface is launched.
namespace RenduTUI {

// The tool's own launch arguments; grok draws its plain interface.
QStringList arguments(const AgentCLI &cli);

// Inside tmux the tool is told it has 24-bit colour (tmux gives a new pane no COLORTERM of its
// own, and some tools then warn in their screen); the cockpit's tmux client asks tmux to pass
// those colours through (`-T RGB`). The program and arguments to run instead.
std::pair<QString, QStringList> sousTmux(const QString &binaire, const QStringList &arguments);

} // namespace RenduTUI
