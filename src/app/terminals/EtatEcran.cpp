#include "terminals/EtatEcran.h"

QString toRaw(EtatEcran etat)
{
    switch (etat) {
    case EtatEcran::travaille:
        return QStringLiteral("travaille");
    case EtatEcran::feuVert:
        return QStringLiteral("feuVert");
    case EtatEcran::repos:
        return QStringLiteral("repos");
    case EtatEcran::inconnu:
        break;
    }
    return QStringLiteral("inconnu");
}

std::optional<EtatEcran> etatEcranFromRaw(const QString &brut)
{
    for (EtatEcran e : {EtatEcran::travaille, EtatEcran::feuVert, EtatEcran::repos, EtatEcran::inconnu})
        if (toRaw(e) == brut)
            return e;
    return std::nullopt;
}
