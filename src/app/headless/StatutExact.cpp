#include "headless/StatutExact.h"

QString toRaw(StatutExact statut)
{
    switch (statut) {
    case StatutExact::demarre:
        return QStringLiteral("demarre");
    case StatutExact::travaille:
        return QStringLiteral("travaille");
    case StatutExact::besoinDeVous:
        return QStringLiteral("besoin");
    case StatutExact::fini:
        return QStringLiteral("fini");
    }
    return {};
}

std::optional<StatutExact> statutExactFromRaw(QStringView brut)
{
    for (StatutExact statut : StatutsExact::tous()) {
        if (brut == toRaw(statut))
            return statut;
    }
    return std::nullopt;
}

const QList<StatutExact> &StatutsExact::tous()
{
    static const QList<StatutExact> liste{StatutExact::demarre, StatutExact::travaille,
                                          StatutExact::besoinDeVous, StatutExact::fini};
    return liste;
}
