#pragma once

#include <QVariantMap>

// How a write of the layout store is shown: at once, eased out over a duration, or on a
// spring. The store hands it to the views with the change, as terminal cards get theirs.
struct AnimationLayout {
    enum class Nature { aucune, easeOut, ressort };
    Nature nature = Nature::aucune;
    double duree = 0;         // seconds, for an ease-out
    double reponse = 0;       // seconds, the spring's undamped period
    double amortissement = 0; // the spring's fraction of critical damping

    bool operator==(const AnimationLayout &) const = default;

    static AnimationLayout aucune() { return {}; }
    static AnimationLayout easeOut(double secondes) { return {.nature = Nature::easeOut, .duree = secondes}; }
    static AnimationLayout ressort(double reponse, double amortissement)
    {
        return {.nature = Nature::ressort, .reponse = reponse, .amortissement = amortissement};
    }

    // {"nature": "" | "easeOut" | "ressort", "dureeMs", "spring", "damping"}: what QML reads.
    QVariantMap pourVue() const;
};
