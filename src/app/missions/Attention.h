#pragma once

#include <QString>

#include <optional>

// What a mission or an agent asks of the user, shown as a coloured point.
enum class Attention { Repos, Travaille, BesoinDeVous, Fini };

QString toRaw(Attention attention);
std::optional<Attention> attentionFromRaw(const QString &raw);

namespace Attentions {
inline constexpr Attention tous[] = {Attention::Repos, Attention::Travaille, Attention::BesoinDeVous,
                                     Attention::Fini};
}
