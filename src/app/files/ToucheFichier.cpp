#include "files/ToucheFichier.h"

QString toRaw(NatureTouche nature)
{
    switch (nature) {
    case NatureTouche::lu:
        return QStringLiteral("lu");
    case NatureTouche::modifie:
        return QStringLiteral("modifié");
    case NatureTouche::cree:
        return QStringLiteral("créé");
    }
    return {};
}

std::optional<NatureTouche> natureToucheFromRaw(const QString &brut)
{
    for (const NatureTouche n : {NatureTouche::lu, NatureTouche::modifie, NatureTouche::cree})
        if (toRaw(n) == brut)
            return n;
    return std::nullopt;
}

QString toRaw(SectionArbre section)
{
    return section == SectionArbre::touche ? QStringLiteral("touché") : QStringLiteral("lu");
}

bool NoeudTouche::operator==(const NoeudTouche &) const = default;
