#include "kit/guide/EtatAvantAmbiance.h"

#include "kit/guide/Ambiance.h"

EtatAvantAmbiance EtatAvantAmbiance::capturer(const Ambiance &avant,
                                              const std::optional<QString> &themeCourant,
                                              const std::optional<QString> &planCourant,
                                              const std::optional<QString> &tonCourant,
                                              bool annoncesCourantes, bool epopeeCourante)
{
    EtatAvantAmbiance etat;
    if (avant.theme)
        etat.theme = themeCourant;
    if (avant.theme && epopeeCourante)
        etat.epopee = true;
    if (avant.plan)
        etat.plan = planCourant;
    if (avant.ton)
        etat.ton = tonCourant;
    if (avant.annonces)
        etat.annonces = annoncesCourantes;
    return etat;
}

QJsonObject EtatAvantAmbiance::versJSON() const
{
    QJsonObject o;
    if (theme)
        o.insert(QStringLiteral("theme"), *theme);
    if (plan)
        o.insert(QStringLiteral("plan"), *plan);
    if (ton)
        o.insert(QStringLiteral("ton"), *ton);
    if (annonces)
        o.insert(QStringLiteral("annonces"), *annonces);
    if (epopee)
        o.insert(QStringLiteral("epopee"), *epopee);
    return o;
}

std::optional<EtatAvantAmbiance> EtatAvantAmbiance::depuisJSON(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    EtatAvantAmbiance etat;
    bool ok = true;
    auto texte = [&](const char *cle, std::optional<QString> &champ) {
        const QJsonValue v = o.value(QLatin1String(cle));
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isString())
            ok = false;
        else
            champ = v.toString();
    };
    texte("theme", etat.theme);
    texte("plan", etat.plan);
    texte("ton", etat.ton);
    auto booleen = [&](const char *cle, std::optional<bool> &champ) {
        const QJsonValue v = o.value(QLatin1String(cle));
        if (v.isBool())
            champ = v.toBool();
        else if (!v.isUndefined() && !v.isNull())
            ok = false;
    };
    booleen("annonces", etat.annonces);
    booleen("epopee", etat.epopee);
    if (!ok)
        return std::nullopt;
    return etat;
}
