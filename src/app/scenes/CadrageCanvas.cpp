#include "scenes/CadrageCanvas.h"

#include "canvas/Choregraphe.h"
#include "canvas/KindNoeud.h"
#include "canvas/PalierCanvas.h"
#include "canvas/TaillesCartes.h"
#include "scenes/AnimationLayout.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CartesCockpit.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

#include <algorithm>

namespace {

AnimationLayout animationCamera() { return AnimationLayout::ressort(0.32, 0.86); }

QRectF rectCentre(QPointF c, QSizeF t)
{
    return QRectF(c.x() - t.width() / 2, c.y() - t.height() / 2, t.width(), t.height());
}

} // namespace

namespace CadrageCanvas {

std::optional<Cadre> toutVoir(const QList<Carte> &cartes, const QRectF &zone, double marge, bool paliers)
{
    if (cartes.isEmpty())
        return std::nullopt;
    // Qt's united() skips empty rectangles; a 0 × 0 card must still count.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (qsizetype i = 0; i < cartes.size(); ++i) {
        const QRectF r = rectCentre(cartes[i].centre, cartes[i].taille);
        if (i == 0) {
            x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
            continue;
        }
        x0 = std::min(x0, r.left());
        y0 = std::min(y0, r.top());
        x1 = std::max(x1, r.right());
        y1 = std::max(y1, r.bottom());
    }
    const double largeur = std::max(x1 - x0, 1.0);
    const double hauteur = std::max(y1 - y0, 1.0);
    const double place = std::max(zone.width() - 2 * marge, 1.0);
    const double placeH = std::max(zone.height() - 2 * marge, 1.0);
    const double ajuste = std::min(place / largeur, placeH / hauteur);
    const double echelle = std::min(std::max(ajuste, paliers ? 0.08 : 0.4), 1.0);
    const QPointF centre((x0 + x1) / 2, (y0 + y1) / 2);
    return Cadre{echelle, zone.center() - centre * echelle};
}

QPointF decalageDansLeCadre(const QRectF &ecran, const QRectF &cadre)
{
    const auto axe = [](double debut, double fin, double cadreDebut, double cadreFin) {
        if (fin - debut > cadreFin - cadreDebut)
            return (cadreDebut + cadreFin) / 2 - (debut + fin) / 2;
        if (debut < cadreDebut)
            return cadreDebut - debut;
        if (fin > cadreFin)
            return cadreFin - fin;
        return 0.0;
    };
    return {axe(ecran.left(), ecran.right(), cadre.left(), cadre.right()),
            axe(ecran.top(), ecran.bottom(), cadre.top(), cadre.bottom())};
}

QRectF zoneVisible(const AppState &app)
{
    const QSizeF V = app.choregraphe().viewport();
    const FenetresStore &f = app.fenetres();
    const bool voliere = f.voliereAvantStage.value_or(f.voliereVisible());
    const bool brevet = SourcesCanvas::lire<bool>(app.choregraphe().sources.brevetOuvert, false);
    const double prise = (voliere ? 292 : 0) + (brevet ? 322 : 0);
    return QRectF(0, 32, std::max(V.width() - prise, 1.0), std::max(V.height() - 32 - 84, 1.0));
}

void toutVoir(AppState &app)
{
    LayoutStore &geo = app.geo();
    const QSet<QString> &masquees = app.fenetres().masquees();
    QList<Carte> cartes;
    for (auto it = geo.positions().cbegin(); it != geo.positions().cend(); ++it) {
        if (masquees.contains(it.key()))
            continue;
        QSizeF taille;
        if (const auto stockee = geo.size(it.key()))
            taille = *stockee;
        else if (const auto role = it.key().startsWith(QLatin1StringView("agent."))
                                       ? agentKindFromRaw(it.key().mid(6))
                                       : std::nullopt)
            taille = TaillesCartes::agentAutoSize(app, *role);
        else
            taille = TaillesCartes::defaultSize(app, it.key());
        cartes.append({*it, taille});
    }
    const auto cadre = toutVoir(cartes, zoneVisible(app), 32, ReglagePalier::actif());
    if (!cadre) {
        app.showToast(L(QStringLiteral("Rien à cadrer — le canvas est vide")));
        return;
    }
    geo.setCamera(cadre->decalage, cadre->echelle, animationCamera());
}

void centrerCamera(AppState &app, const QString &id)
{
    LayoutStore &geo = app.geo();
    const auto p = geo.position(id);
    if (!p)
        return;
    const QSizeF V = app.choregraphe().viewport();
    const double W = std::max(V.width(), 1.0), H = std::max(V.height(), 1.0);
    const double s = geo.canvasScale();
    geo.setCanvasOffset(QPointF(W / 2 - p->x() * s, H / 2 - p->y() * s), animationCamera());
}

void amenerLaTuileDansLeCadre(AppState &app, const QString &id)
{
    LayoutStore &geo = app.geo();
    const auto p = geo.position(id);
    if (!p)
        return;
    const QSizeF taille = geo.size(id).value_or(app.choregraphe().choreoWorldSize(id));
    const QSizeF V = app.choregraphe().viewport();
    if (V.width() <= 1 || V.height() <= 1 || taille.width() <= 0 || taille.height() <= 0)
        return;
    const double s = std::max(geo.canvasScale(), 0.01);
    const QPointF o = geo.canvasOffset();
    const QRectF monde = rectCentre(*p, taille);
    const QRectF ecran(o + monde.topLeft() * s, monde.size() * s);
    const QRectF cadre(14, 32, std::max(V.width() - 14 - 12, 1.0), std::max(V.height() - 32 - 106, 1.0));
    const QPointF d = decalageDansLeCadre(ecran, cadre);
    if (std::abs(d.x()) <= 1 && std::abs(d.y()) <= 1)
        return;
    geo.setCanvasOffset(o + d, animationCamera());
}

void revealCardIfNeeded(AppState &app, const QString &id)
{
    LayoutStore &geo = app.geo();
    const auto p = geo.position(id);
    if (!p)
        return;
    const QSizeF V = app.choregraphe().viewport();
    if (V.width() <= 1 || V.height() <= 1)
        return;
    const double s = geo.canvasScale();
    const QPointF o = geo.canvasOffset();
    const QSizeF taille = app.choregraphe().choreoWorldSize(id);
    const QRectF ecran(p->x() * s + o.x() - s * taille.width() / 2, p->y() * s + o.y() - s * taille.height() / 2,
                       s * taille.width(), s * taille.height());
    const QRectF confort(24, 24, V.width() - 48, V.height() - 48);
    if (confort.contains(ecran))
        return;
    geo.setCanvasOffset(QPointF(V.width() / 2 - p->x() * s, V.height() / 2 - p->y() * s),
                        AnimationLayout::ressort(0.4, 0.86));
}

void recadrerCanvas(AppState &app)
{
    app.geo().setCamera(QPointF(0, 0), 1.0, animationCamera());
}

void amenerAuRegard(AppState &app, const QString &id)
{
    const bool fenetre = KindsNoeud::pour(id).has_value();
    if (fenetre)
        StageFenetres::focusFenetreLibre(app, id);
    else
        CartesCockpit::focusCard(app, id);
    app.hud().setFocusedCardId(id);
    if (fenetre)
        amenerLaTuileDansLeCadre(app, id);
    else
        centrerCamera(app, id);
}

void place(AppState &app, const QString &id, bool atHead)
{
    QHash<QString, double> &ordre = app.geo().cardOrder;
    if (ordre.contains(id))
        return;
    if (ordre.isEmpty()) {
        ordre.insert(id, atHead ? -1 : 1);
        return;
    }
    const auto [mini, maxi] = std::minmax_element(ordre.cbegin(), ordre.cend());
    ordre.insert(id, atHead ? *mini - 1 : *maxi + 1);
}

} // namespace CadrageCanvas
