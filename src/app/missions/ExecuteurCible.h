#pragma once

#include <QString>

#include <optional>

// Which executor runs a crew task; saved in the task as its raw text.
enum class ExecuteurCible { Auto, Forge, ClaudeHeadless };

QString toRaw(ExecuteurCible cible);
std::optional<ExecuteurCible> executeurCibleFromRaw(const QString &raw); // exact raw value only

namespace ExecuteursCible {
inline constexpr ExecuteurCible tous[] = {ExecuteurCible::Auto, ExecuteurCible::Forge,
                                          ExecuteurCible::ClaudeHeadless};
}
