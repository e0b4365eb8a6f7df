#include "windows/FenetreLayout.h"

#include "windows/SurfaceUtilitaire.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace FenetreLayout {

QStringList visibles(const QStringList &ids, const QSet<QString> &masquees)
{
    if (masquees.isEmpty())
        return ids;
    QStringList restants;
    restants.reserve(ids.size());
    for (const QString &id : ids)
        if (!masquees.contains(id))
            restants.append(id);
    return restants;
}

namespace {

QStringList enTete(const QStringList &ids, qsizetype i)
{
    QStringList resultat;
    resultat.reserve(ids.size());
    resultat.append(ids[i]);
    for (qsizetype j = 0; j < ids.size(); ++j)
        if (j != i)
            resultat.append(ids[j]);
    return resultat;
}

} // namespace

QStringList ordonner(const QStringList &ids, const std::optional<QString> &focus)
{
    if (focus) {
        const qsizetype i = ids.indexOf(*focus);
        if (i >= 0)
            return enTete(ids, i);
    }
    if (ids.isEmpty() || !SurfacesUtilitaires::depuis(ids.first()))
        return ids;
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!SurfacesUtilitaires::depuis(ids[i]))
            return enTete(ids, i);
    return ids;
}

bool aUnApercu(const QStringList &ids)
{
    return ids.contains(QStringLiteral("card.browser")) || ids.contains(QStringLiteral("card.pagereading"));
}

} // namespace FenetreLayout

namespace FenetreLayout {

QList<QRectF> obstaclesDessins(const QList<QRectF> &cadres)
{
    QList<QRectF> obstacles;
    for (const QRectF &c : cadres)
        if (!c.isEmpty())
            obstacles.append(c.adjusted(-margeDessins, -margeDessins, margeDessins, margeDessins));
    return obstacles;
}

QList<QRectF> obstaclesUtiles(const QRectF &zone, const QList<QRectF> &obstacles)
{
    QList<QRectF> utiles;
    for (const QRectF &o : obstacles) {
        const QRectF dedans = o.intersected(zone);
        if (dedans.width() > 1 && dedans.height() > 1)
            utiles.append(dedans);
    }
    return utiles;
}

QList<double> lignes(const QList<double> &valeurs, double a, double b)
{
    QList<double> resultat;
    resultat.reserve(valeurs.size());
    for (double v : valeurs)
        resultat.append(std::min(std::max(v, a), b));
    std::sort(resultat.begin(), resultat.end());
    resultat.erase(std::unique(resultat.begin(), resultat.end()), resultat.end());
    return resultat;
}

QList<QRectF> rectsLibres(const QRectF &zone, const QList<QRectF> &obstacles)
{
    if (zone.width() <= 0 || zone.height() <= 0)
        return {};
    const QList<QRectF> utiles = obstaclesUtiles(zone, obstacles);
    if (utiles.isEmpty())
        return {zone};

    QList<double> gauches{zone.left()}, droites{zone.right()}, hauts{zone.top()}, bas{zone.bottom()};
    for (const QRectF &o : utiles) {
        gauches.append(o.right() + ecart);
        droites.append(o.left() - ecart);
        hauts.append(o.bottom() + ecart);
        bas.append(o.top() - ecart);
    }
    gauches = lignes(gauches, zone.left(), zone.right());
    droites = lignes(droites, zone.left(), zone.right());
    hauts = lignes(hauts, zone.top(), zone.bottom());
    bas = lignes(bas, zone.top(), zone.bottom());

    QList<QRectF> libres;
    QList<QRectF> bande;
    for (double x0 : gauches) {
        for (double x1 : droites) {
            if (x1 - x0 <= 1)
                continue;
            bande.clear();
            for (const QRectF &o : utiles)
                if (x1 - 0.5 > o.left() && x0 + 0.5 < o.right())
                    bande.append(o);
            for (double y0 : hauts) {
                for (double y1 : bas) {
                    if (y1 - y0 <= 1)
                        continue;
                    const bool libre = std::none_of(bande.begin(), bande.end(), [y0, y1](const QRectF &o) {
                        return y1 - 0.5 > o.top() && y0 + 0.5 < o.bottom();
                    });
                    if (libre)
                        libres.append(QRectF(x0, y0, x1 - x0, y1 - y0));
                }
            }
        }
    }
    std::stable_sort(libres.begin(), libres.end(), [](const QRectF &a, const QRectF &b) {
        const double aireA = a.width() * a.height(), aireB = b.width() * b.height();
        if (aireA != aireB)
            return aireA > aireB;
        if (a.left() != b.left())
            return a.left() < b.left();
        return a.top() < b.top();
    });
    return libres;
}

FormeGrille grilleAuto(int n, QSizeF zone, double ratio, double prix)
{
    if (n < 1)
        return {0, 0};
    if (zone.width() > 0 && zone.height() > 0 && ratio > 0) {
        FormeGrille meilleure{n, 1};
        double coutMin = std::numeric_limits<double>::infinity();
        for (int c = 1; c <= n; ++c) {
            const int r = (n + c - 1) / c;
            const double q = (zone.width() / c) / std::max(zone.height() / r, 1.0) / ratio;
            const double lnq = std::log(q);
            // A cell too narrow costs twice as much as one too wide.
            const double ecartRatio = lnq >= 0 ? lnq : -2 * lnq;
            const double cout = prix * double(r * c - n) * double(r * c) / n + ecartRatio;
            if (cout < coutMin) {
                coutMin = cout;
                meilleure = {r, c};
            }
            // q only falls as c grows (r / c does), so once cells too narrow cost the best
            // already found, no wider grid can beat it.
            if (lnq < 0 && ecartRatio >= coutMin)
                break;
        }
        return meilleure;
    }
    if (n == 1)
        return {1, 1};
    if (n == 2)
        return {1, 2};
    if (n <= 4)
        return {2, 2};
    if (n <= 6)
        return {2, 3};
    if (n <= 9)
        return {3, 3};
    return {(n + 2) / 3, 3};
}

bool plancherMord(int n, QSizeF zone, PlanFenetres plan)
{
    const double W = zone.width(), H = zone.height();
    if (n < 1 || W <= 0 || H <= 0)
        return true;
    const auto seul = [W, H] { return W < plancherLargeur || H < plancherHauteur; };
    switch (plan) {
    case PlanFenetres::Grille: {
        const FormeGrille g = grilleAuto(n, zone);
        if (g.rangees < 1 || g.colonnes < 1)
            return true;
        return (W - ecart * (g.colonnes - 1)) / g.colonnes < plancherLargeur ||
               (H - ecart * (g.rangees - 1)) / g.rangees < plancherHauteur;
    }
    case PlanFenetres::Colonnes:
        return (W - ecart * (n - 1)) / n < plancherLargeur || H < plancherHauteur;
    case PlanFenetres::Scene:
        if (n < 2)
            return seul();
        return (W - ecart * (n - 2)) / (n - 1) < plancherLargeur || (H - ecart) * 0.3 < plancherHauteur;
    case PlanFenetres::PreviewAgents:
        if (n < 2)
            return seul();
        return 0.62 * W - 7 < plancherLargeur || 0.38 * W - 7 < plancherLargeur || H < plancherHauteur ||
               (H - ecart * (n - 2)) / (n - 1) < plancherHauteur;
    }
    return true;
}

QRectF panAccole(const QRectF &zone, const QList<QRectF> &obstacles)
{
    double x = zone.left();
    const QList<QRectF> utiles = obstaclesUtiles(zone, obstacles);
    if (!utiles.isEmpty()) {
        x = utiles.first().right();
        for (const QRectF &o : utiles)
            x = std::max(x, o.right());
    }
    return QRectF(x + ecart, zone.top(), 0, std::max(zone.height(), 0.0));
}

QList<Case> rangerGrille(const QStringList &ids, const QRectF &zone, const QRectF &)
{
    return rangerGrilleDepuis(ids, zone, 0);
}

QList<Case> rangerGrilleDepuis(const QStringList &ids, const QRectF &zone, qsizetype depuis)
{
    const FormeGrille g = grilleAuto(int(ids.size()), zone.size());
    if (g.rangees <= 0 || g.colonnes <= 0)
        return {};
    const double h0 = (zone.height() - ecart * (g.rangees - 1)) / g.rangees;
    const double w0 = (zone.width() - ecart * (g.colonnes - 1)) / g.colonnes;
    const QSizeF tuile(std::max(w0, plancherLargeur), std::max(h0, plancherHauteur));
    QList<Case> cases;
    cases.reserve(std::max(ids.size() - depuis, qsizetype(0)));
    // Stepped by the tile as held at the floor: a squeezed zone spreads the tiles past its
    // edges rather than piling them over each other.
    for (qsizetype i = std::max(depuis, qsizetype(0)); i < ids.size(); ++i) {
        const int colonne = int(i % g.colonnes), rangee = int(i / g.colonnes);
        cases.append({ids[i],
                      {zone.left() + (tuile.width() + ecart) * colonne + tuile.width() / 2,
                       zone.top() + (tuile.height() + ecart) * rangee + tuile.height() / 2},
                      tuile});
    }
    return cases;
}

QList<Case> rangerColonnes(const QStringList &ids, const QRectF &zone)
{
    const qsizetype n = ids.size();
    if (n == 0)
        return {};
    const double w0 = (zone.width() - ecart * double(n - 1)) / double(n);
    const QSizeF tuile(std::max(w0, plancherLargeur), std::max(zone.height(), plancherHauteur));
    QList<Case> cases;
    cases.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        cases.append({ids[i],
                      {zone.left() + (tuile.width() + ecart) * double(i) + tuile.width() / 2,
                       zone.top() + tuile.height() / 2},
                      tuile});
    return cases;
}

QList<Case> rangerScene(const QStringList &ids, const QRectF &zone, const QRectF &pleine)
{
    if (ids.isEmpty())
        return {};
    if (ids.size() == 1)
        return {{ids.first(), pleine.center(), pleine.size()}};
    const double largeur = std::max(zone.width(), plancherLargeur);
    const double hh = std::max((zone.height() - ecart) * 0.7, plancherHauteur);
    QList<Case> cases{{ids.first(), {zone.left() + largeur / 2, zone.top() + hh / 2}, {largeur, hh}}};
    const qsizetype k = ids.size() - 1;
    const double hauteur = std::max(zone.height() - ecart - hh, plancherHauteur);
    const double w0 = (zone.width() - ecart * double(k - 1)) / double(k);
    const QSizeF tuile(std::max(w0, plancherLargeur), hauteur);
    for (qsizetype j = 0; j < k; ++j)
        cases.append({ids[j + 1],
                      {zone.left() + (tuile.width() + ecart) * double(j) + tuile.width() / 2,
                       zone.top() + hh + ecart + tuile.height() / 2},
                      tuile});
    return cases;
}

std::optional<QString> vedetteApercu(const QStringList &ids, const std::optional<QString> &designee)
{
    if (designee && ids.contains(*designee))
        return designee;
    for (const char *apercu : {"card.browser", "card.pagereading"})
        if (ids.contains(QLatin1StringView(apercu)))
            return QString::fromLatin1(apercu);
    if (ids.isEmpty())
        return std::nullopt;
    return ids.first();
}

QList<Case> rangerApercuAgents(const QStringList &ids, const QRectF &zone, const QRectF &pleine,
                               const std::optional<QString> &vedette)
{
    const std::optional<QString> grande = vedetteApercu(ids, vedette);
    if (!grande)
        return {};
    const qsizetype k = ids.size() - 1;
    if (k == 0)
        return {{*grande, pleine.center(), pleine.size()}};
    const double W = zone.width(), H = zone.height();
    const QSizeF large(std::max(0.62 * W - 7, plancherLargeur), std::max(H, plancherHauteur));
    const double sw = std::max(0.38 * W - 7, plancherLargeur);
    const double h0 = (H - ecart * double(k - 1)) / double(k);
    const QSizeF cote(sw, std::max(h0, plancherHauteur));
    QList<Case> cases;
    cases.reserve(ids.size());
    qsizetype j = 0;
    for (const QString &id : ids) {
        if (id == *grande) {
            cases.append({id, {zone.left() + large.width() / 2, zone.top() + large.height() / 2}, large});
            continue;
        }
        cases.append({id,
                      {zone.left() + large.width() + ecart + sw / 2,
                       zone.top() + (cote.height() + ecart) * double(j) + cote.height() / 2},
                      cote});
        ++j;
    }
    return cases;
}

} // namespace FenetreLayout
