#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

// The operator gestures the tutorial watches, in the order its missions ask for them.
enum class GesteBrevet {
    agentOuvert,
    consigneDonnee,
    regardPorte,
    etatDemande,
    paletteOuverte,
    webOuvert,
    plateauRange,
    vedettePosee,
    carteRetournee,
    plumageChange,
    ecranLu,
    plateauVide,
    veilleArmee
};

namespace GestesBrevet {
inline constexpr int nombre = 13;
QString toRaw(GesteBrevet g);
std::optional<GesteBrevet> fromRaw(const QString &brut);
} // namespace GestesBrevet

namespace OrigineDetail {
template <std::size_t N>
bool commencePar(const QString &raison, const std::array<std::string_view, N> &prefixes)
{
    for (std::string_view debut : prefixes)
        if (raison.startsWith(QLatin1StringView(debut.data(), qsizetype(debut.size()))))
            return true;
    return false;
}
} // namespace OrigineDetail

// Whether a terminal was opened by the operator's own gesture (menu, voice, call, shortcut)
// rather than by the cockpit on its own: the tutorial counts only the former.
namespace OrigineOuverture {
inline constexpr std::array<std::string_view, 4> prefixesHumains{"terminal-ouvrir", "voix-terminal", "appeaux",
                                                                  "raccourci"};
inline bool parLOperateur(const QString &raison) { return OrigineDetail::commencePar(raison, prefixesHumains); }
} // namespace OrigineOuverture

// Whether a layout pass was the operator's tidy-up rather than the canvas settling by itself.
namespace OrigineRangement {
inline constexpr std::array<std::string_view, 2> prefixesHumains{"tidy", "plan-"};
inline bool parLOperateur(const QString &raison) { return OrigineDetail::commencePar(raison, prefixesHumains); }
} // namespace OrigineRangement
