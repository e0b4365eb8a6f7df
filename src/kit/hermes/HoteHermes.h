#pragma once

#include "kit/ssh/HoteSSH.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Which SSH host a chat card reaches Hermes on.
namespace HoteHermes {

// User-defaults key of the preferred host's name.
inline const QString cleReglage = QStringLiteral("hoteHermes");

// A host that already runs a Hermes terminal wins; then the stored host, found by its exact
// name and taken even when the test would refuse it; then the first known host that passes.
std::optional<HoteSSH> choisir(const QList<HoteSSH> &sessionsHermes, const std::optional<QString> &reglage,
                               const QList<HoteSSH> &hotes, const std::function<bool(const HoteSSH &)> &eligible);

} // namespace HoteHermes
