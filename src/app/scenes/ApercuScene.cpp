#include "scenes/ApercuScene.h"

#include "shell/Traduction.h"
#include "windows/FenetreLayout.h"

#include <algorithm>

namespace ApercuScene {

namespace {

const QRectF zoneVirtuelle(0, 0, 1600, 1000);

// A window alone takes the whole zone (never less than the floor).
QRectF pleine()
{
    const QSizeF taille(std::max(zoneVirtuelle.width(), FenetreLayout::plancherLargeur),
                        std::max(zoneVirtuelle.height(), FenetreLayout::plancherHauteur));
    return QRectF(zoneVirtuelle.center() - QPointF(taille.width() / 2, taille.height() / 2), taille);
}

QList<FenetreLayout::Case> placer(const QStringList &ids, PlanFenetres plan)
{
    switch (plan) {
    case PlanFenetres::Grille: return FenetreLayout::rangerGrille(ids, zoneVirtuelle);
    case PlanFenetres::Colonnes: return FenetreLayout::rangerColonnes(ids, zoneVirtuelle);
    case PlanFenetres::Scene: return FenetreLayout::rangerScene(ids, zoneVirtuelle, pleine());
    case PlanFenetres::PreviewAgents:
        return FenetreLayout::rangerApercuAgents(ids, zoneVirtuelle, pleine(), std::nullopt);
    }
    return {};
}

} // namespace

QList<QRectF> cadres(const QStringList &ids, PlanFenetres plan, QSizeF dans, double marge)
{
    if (ids.isEmpty() || !(2 * marge < dans.width() && 2 * marge < dans.height()))
        return {};
    QList<QRectF> rects;
    for (const FenetreLayout::Case &c : placer(ids, plan))
        rects.append(QRectF(c.centre - QPointF(c.taille.width() / 2, c.taille.height() / 2), c.taille));
    if (rects.isEmpty())
        return {};
    QRectF boite = rects.first();
    for (const QRectF &r : rects)
        boite = boite.united(r);
    if (!(boite.width() > 0) || !(boite.height() > 0))
        return {};

    const double w = dans.width() - 2 * marge;
    const double h = dans.height() - 2 * marge;
    const double s = std::min(w / boite.width(), h / boite.height());
    const double x0 = marge + (w - boite.width() * s) / 2;
    const double y0 = marge + (h - boite.height() * s) / 2;
    QList<QRectF> resultat;
    resultat.reserve(rects.size());
    for (const QRectF &r : rects)
        resultat.append(QRectF(x0 + s * (r.left() - boite.left()), y0 + s * (r.top() - boite.top()),
                               std::max(s * r.width(), 1.0), std::max(s * r.height(), 1.0)));
    return resultat;
}

QString cheminCourt(const QString &chemin, const QString &home)
{
    if (home.isEmpty())
        return chemin;
    if (chemin == home)
        return QStringLiteral("~");
    if (chemin.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + chemin.mid(home.size());
    return chemin;
}

QString depuis(std::optional<double> instant, double maintenant)
{
    if (!instant || !(*instant > 0))
        return {};
    const double d = maintenant - *instant;
    if (d < 60)
        return L(QStringLiteral("à l'instant"));
    if (d < 3600)
        return Lf(QStringLiteral("il y a %lld min"), qlonglong(d / 60));
    if (d < 86400)
        return Lf(QStringLiteral("il y a %lld h"), qlonglong(d / 3600));
    return Lf(QStringLiteral("il y a %lld j"), qlonglong(d / 86400));
}

} // namespace ApercuScene
