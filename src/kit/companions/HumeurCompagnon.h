#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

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

// A closed range of seconds.
struct IntervalleAvatar {
    double bas = 0;
    double haut = 0;
    bool operator==(const IntervalleAvatar &) const = default;
};

namespace Humeurs {
// How soon the next expression comes, how soon the next blink (none while asleep), and the
// expressions the mood may wear, first one worn on arrival.
IntervalleAvatar cadence(HumeurCompagnon h);
std::optional<IntervalleAvatar> clignement(HumeurCompagnon h);
std::vector<ExpressionAvatar> vestiaire(HumeurCompagnon h);
} // namespace Humeurs

// How lively the companion is, and what it wears at rest.
struct StyleCompagnon {
    QString id;
    double vivacite = 1; // a time factor: below 1 livelier, above 1 slower
    std::vector<ExpressionAvatar> reposVestiaire;

    StyleCompagnon(QString id, double vivacite, std::vector<ExpressionAvatar> reposVestiaire);

    static const StyleCompagnon &normal();
    static const StyleCompagnon &vif();
    static const StyleCompagnon &assoupi();
    static const StyleCompagnon &avenant();
    static const StyleCompagnon &survolte();
    static const std::vector<StyleCompagnon> &tous();
    // The style with exactly this id; anything else is the normal style.
    static const StyleCompagnon &parId(const std::optional<QString> &id);

    std::vector<ExpressionAvatar> vestiaire(HumeurCompagnon h) const;
    IntervalleAvatar cadence(HumeurCompagnon h) const;
    std::optional<IntervalleAvatar> clignement(HumeurCompagnon h) const;

    bool operator==(const StyleCompagnon &) const = default;
};
