#include "windows/PlanFenetres.h"

#include "shell/Traduction.h"

namespace {

struct LignePlan {
    PlanFenetres plan;
    const char *raw;
    const char *libelle;
    const char *detail;
};
constexpr LignePlan plans[] = {
    {PlanFenetres::Grille, "grille", "En grille", "des quadrants réguliers"},
    {PlanFenetres::Colonnes, "colonnes", "En colonnes", "côte à côte, pleine hauteur"},
    {PlanFenetres::Scene, "scene", "Sur scène", "une grande, les autres dessous"},
    {PlanFenetres::PreviewAgents, "previewAgents", "Aperçu + agents",
     "le navigateur en grand, les agents à côté"},
};

} // namespace

QString toRaw(PlanFenetres plan)
{
    return QString::fromLatin1(plans[int(plan)].raw);
}

std::optional<PlanFenetres> planFenetresFromRaw(const QString &raw)
{
    for (const LignePlan &l : plans)
        if (raw == QLatin1StringView(l.raw))
            return l.plan;
    return std::nullopt;
}

QString PlansFenetres::libelle(PlanFenetres plan)
{
    return L(QString::fromUtf8(plans[int(plan)].libelle));
}

QString PlansFenetres::detail(PlanFenetres plan)
{
    return L(QString::fromUtf8(plans[int(plan)].detail));
}
