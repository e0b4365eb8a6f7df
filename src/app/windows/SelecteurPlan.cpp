#include "windows/SelecteurPlan.h"

#include "shell/Traduction.h"
#include "windows/FenetresStore.h"

#include <algorithm>

namespace SelecteurPlan {

namespace {
constexpr double margeX = 14;
constexpr double margeHaut = 32;
constexpr double margeBas = 130;
} // namespace

PlanFenetres planEnCours(const FenetresStore &fenetres)
{
    return fenetres.planPour(int(fenetres.idsOrdonnes().size()));
}

QList<PlanFenetres> plansOfferts(const FenetresStore &fenetres)
{
    QList<PlanFenetres> plans{PlanFenetres::Grille};
    if (fenetres.idsOrdonnes().size() < 5 || planEnCours(fenetres) == PlanFenetres::Colonnes)
        plans.push_back(PlanFenetres::Colonnes);
    plans.push_back(PlanFenetres::Scene);
    plans.push_back(PlanFenetres::PreviewAgents);
    return plans;
}

Vignette vignette(PlanFenetres plan, PlanFenetres enCours)
{
    Vignette v;
    v.plan = plan;
    v.actuel = plan == enCours;
    v.libelle = PlansFenetres::libelle(plan);
    const QString detail = PlansFenetres::detail(plan);
    v.legende = v.actuel ? L(QStringLiteral("actuel")) : detail;
    v.etiquette = v.actuel ? Lf(QStringLiteral("%@ — plan actuel"), v.libelle)
                           : Lf(QStringLiteral("%@ — %@"), v.libelle, detail);
    return v;
}

QList<QRectF> dalles(PlanFenetres plan, int n, QSizeF viewport, QSizeF miniature)
{
    const int k = std::max(1, n);
    QStringList ids;
    for (int i = 0; i < k; ++i)
        ids.push_back(QStringLiteral("v%1").arg(i));

    const double W = std::max(std::max(viewport.width(), 400.0) - 2 * margeX, 240.0);
    const double H = std::max(std::max(viewport.height(), 300.0) - margeHaut - margeBas, 180.0);
    const QRectF zone(margeX, margeHaut, W, H);

    // With no obstacle the zone is its own free rectangle; the fallbacks keep the choice sound
    // should that ever change.
    const QList<QRectF> libres = FenetreLayout::rectsLibres(zone, {});
    std::optional<QRectF> cible;
    for (const QRectF &r : libres)
        if (r.width() > 0 && r.height() > 0 && !FenetreLayout::plancherMord(k, r.size(), plan)) {
            cible = r;
            break;
        }
    if (!cible)
        for (const QRectF &r : libres)
            if (r.right() >= zone.right() - 0.5 && r.bottom() >= zone.bottom() - 0.5) {
                cible = r;
                break;
            }
    const QRectF R = cible.value_or(libres.isEmpty() ? FenetreLayout::panAccole(zone, {}) : libres.first());
    const QRectF pleine(R.topLeft(), QSizeF(std::max(R.width(), FenetreLayout::plancherLargeur),
                                            std::max(R.height(), FenetreLayout::plancherHauteur)));

    QList<FenetreLayout::Case> cases;
    switch (plan) {
    case PlanFenetres::Grille:
        cases = FenetreLayout::rangerGrille(ids, R);
        break;
    case PlanFenetres::Colonnes:
        cases = FenetreLayout::rangerColonnes(ids, R);
        break;
    case PlanFenetres::Scene:
        cases = FenetreLayout::rangerScene(ids, R, pleine);
        break;
    case PlanFenetres::PreviewAgents:
        cases = FenetreLayout::rangerApercuAgents(ids, R, pleine, std::nullopt);
        break;
    }

    const double sx = miniature.width() / std::max(W, 1.0);
    const double sy = miniature.height() / std::max(H, 1.0);
    QList<QRectF> tuiles;
    for (const FenetreLayout::Case &c : cases) {
        const double l = c.taille.width(), h = c.taille.height();
        tuiles.push_back(QRectF(sx * (c.centre.x() - l / 2 - margeX), sy * (c.centre.y() - h / 2 - margeHaut),
                                l * sx, h * sy));
    }
    return tuiles;
}

} // namespace SelecteurPlan
