#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

// What the cockpit is doing, as the companion reads it.
struct SignauxCompagnon {
    bool ecoute = false;
    bool conversation = false;
    bool orchestrateurOccupe = false;
    int agentsActifs = 0;
    bool attenteHumain = false;
    std::optional<QDateTime> dernierEchec{};
    bool veilleuse = false;
    double inactifDepuis = 0; // seconds
    bool operator==(const SignauxCompagnon &) const = default;
};

// The companion's moods, most pressing first.
enum class HumeurCompagnon { souci, attente, ecoute, reflexion, travail, repos, somnolence, sommeil };

namespace Humeurs {

inline constexpr std::array<HumeurCompagnon, 8> toutes{
    HumeurCompagnon::souci,   HumeurCompagnon::attente, HumeurCompagnon::ecoute,     HumeurCompagnon::reflexion,
    HumeurCompagnon::travail, HumeurCompagnon::repos,   HumeurCompagnon::somnolence, HumeurCompagnon::sommeil};

QString toRaw(HumeurCompagnon h);
std::optional<HumeurCompagnon> fromRaw(const QString &brut);
// The mood's short French status ("au travail"); never translated.
QString enonce(HumeurCompagnon h);

// The first mood that holds: a failure less than `seuilSouci` seconds old (or dated after
// now), someone awaited, listening, thinking, agents at work, the night watch, then idleness.
HumeurCompagnon decider(const SignauxCompagnon &s, const QDateTime &maintenant, double seuilSouci,
                        double seuilSomnolence, double seuilSommeil);

} // namespace Humeurs

// The avatar's expressions, with their short French descriptions.
enum class ExpressionAvatar {
    neutre, eveille, joie, rire, surprise, somnolent, endormi, mefiant, clin, colere, pensif, balayage,
    attentif, triste, confus, fier, concentre, excite, timide, vide, reflexion, alerte, minuscule
};

namespace Expressions {
inline constexpr int nombre = 23;
std::array<ExpressionAvatar, nombre> toutes();
QString toRaw(ExpressionAvatar e);
std::optional<ExpressionAvatar> fromRaw(const QString &brut);
QString enonce(ExpressionAvatar e);
} // namespace Expressions
