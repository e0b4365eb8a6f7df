#include "missions/ActionEnAttente.h"

#include "intents/CrewName.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QStringList>

namespace {

struct LigneCategorie {
    ApprobationCategorie categorie;
    const char *raw;
    const char *libelle;
};
constexpr LigneCategorie categories[] = {
    {ApprobationCategorie::McpEcriture, "mcp_ecriture", "écriture"},
    {ApprobationCategorie::Livraison, "livraison", "livraison"},
    {ApprobationCategorie::Navigateur, "navigateur", "navigateur"},
    {ApprobationCategorie::Autre, "autre", "action"},
};

const LigneCategorie &ligneDe(ApprobationCategorie c)
{
    for (const auto &l : categories)
        if (l.categorie == c)
            return l;
    return categories[3];
}

QString plie(const QStringList &parties)
{
    return Pliage::plier(parties.join(u' '));
}

} // namespace

QString toRaw(ApprobationCategorie categorie)
{
    return QString::fromLatin1(ligneDe(categorie).raw);
}

std::optional<ApprobationCategorie> approbationCategorieFromRaw(const QString &raw)
{
    for (const auto &l : categories)
        if (raw == QLatin1StringView(l.raw))
            return l.categorie;
    return std::nullopt;
}

QString libelle(ApprobationCategorie categorie)
{
    return L(QString::fromUtf8(ligneDe(categorie).libelle));
}

QString ActionEnAttente::ligne() const
{
    if (cible && !cible->isEmpty())
        return titre + QStringLiteral(" — ") + *cible;
    return titre;
}

QString ActionEnAttente::texteCherchable() const
{
    return plie({titre, cible.value_or(QString()), detail.value_or(QString()), outil.value_or(QString()),
                 libelle(categorie), crewName(agent)});
}

QString ActionEnAttente::texteRegle() const
{
    return plie({titre, cible.value_or(QString()), outil.value_or(QString()), libelle(categorie), crewName(agent)});
}
