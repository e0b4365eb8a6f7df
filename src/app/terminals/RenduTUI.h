#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// How an agent tool's text interface is launched.
namespace RenduTUI {

// Inside tmux the tool runs without COLORTERM: the program and arguments to run instead.
std::pair<QString, QStringList> sousTmux(const QString &binaire, const QStringList &arguments);

} // namespace RenduTUI
