#include "scenes/AnimationLayout.h"

#include "terminals/AnimationCarte.h"

#include <cmath>

QVariantMap AnimationLayout::pourVue() const
{
    switch (nature) {
    case Nature::aucune:
        break;
    case Nature::easeOut:
        return {{QStringLiteral("nature"), QStringLiteral("easeOut")},
                {QStringLiteral("dureeMs"), int(std::lround(duree * 1000))}};
    case Nature::ressort: {
        const auto qt = AnimationsCarte::ressortQt(reponse, amortissement);
        return {{QStringLiteral("nature"), QStringLiteral("ressort")},
                {QStringLiteral("spring"), qt.spring},
                {QStringLiteral("damping"), qt.damping}};
    }
    }
    return {{QStringLiteral("nature"), QString()}};
}
