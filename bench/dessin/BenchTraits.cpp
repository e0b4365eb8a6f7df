// The shapes layer's painting pass (ranks sorted, paths and strokes' pixels kept from the frame
// before, what lies outside the view skipped) on 2,000 pencil strokes of 200 points, at zoom
// 0.25, 1 and 4, the camera panning a few pixels a frame, beside a plain QPainter loop that
// strokes the same paths with the same pens, prebuilt; then 200 strokes, all in view, within
// one 60 Hz frame: panning, zooming, and the first frame that makes every stroke's pixels.
#include "../commun/Rondes.h"
#include "drawing/TraceDessin.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QList<FormeDessin> traits(int nombre, QRectF zone, quint32 graine)
{
    QRandomGenerator hasard(graine);
    QList<FormeDessin> l;
    for (int i = 0; i < nombre; ++i) {
        FormeDessin f;
        f.id = QString::number(i);
        f.outil = OutilDessin::crayon;
        f.couleur = QStringLiteral("#d8b45a");
        f.epaisseur = 2.5;
        f.rang = hasard.bounded(100);
        PointDessin p{zone.left() + hasard.bounded(zone.width()), zone.top() + hasard.bounded(zone.height())};
        for (int k = 0; k < 200; ++k) {
            f.points.append(p);
            p.x += hasard.bounded(12.0) - 6;
            p.y += hasard.bounded(12.0) - 6;
        }
        l.append(f);
    }
    return l;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One frame of the 1440 × 900 view at that zoom, the camera on the world's middle.
template <typename F> double image(double zoom, QPointF centre, F &&peindre)
{
    QImage img(1440, 900, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QElapsedTimer t;
    t.start();
    {
        QPainter p(&img);
        p.translate(720 - centre.x() * zoom, 450 - centre.y() * zoom);
        p.scale(zoom, zoom);
        peindre(p, QRectF(centre.x() - 720 / zoom, centre.y() - 450 / zoom, 1440 / zoom, 900 / zoom));
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication appli(argc, argv);
    const int tours = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const QRectF monde(0, 0, 3200, 2200);
    const QList<FormeDessin> formes = traits(2000, monde, 7);
    // The loop's paths and pens, built once: what is left to it is the stroking itself.
    std::vector<QPainterPath> chemins;
    std::vector<QPen> stylos;
    for (const FormeDessin &f : formes) {
        chemins.push_back(TraceDessin::path(f));
        stylos.push_back(TraceDessin::stylo(f));
    }
    bool atteint = true;
    // The camera moves by a fraction of a pixel and a few pixels each frame, as a pan does.
    const auto camera = [&](int t) { return monde.center() + QPointF(3.3 * t, 1.7 * t); };
    for (const double zoom : {0.25, 1.0, 4.0}) {
        PeintreDessin peintre;
        peintre.setBudgetAffinage(PeintreDessin::budgetCouche);
        const double premiere =
            image(zoom, camera(0), [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); });
        std::vector<double> nous, boucle;
        for (int t = 1; t <= tours; ++t) {
            nous.push_back(
                image(zoom, camera(t), [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); }));
            boucle.push_back(image(zoom, camera(t), [&](QPainter &p, QRectF) {
                p.setRenderHint(QPainter::Antialiasing);
                for (size_t i = 0; i < chemins.size(); ++i)
                    p.strokePath(chemins[i], stylos[i]);
            }));
        }
        const banc::Resume ra = banc::resumer(nous), rb = banc::resumer(boucle);
        const double r = ra.mediane / rb.mediane;
        atteint = atteint && r <= 1.3;
        std::printf(
            "zoom %.2f : 2 000 traits en %s (min / médiane / max de %d tours en alternance ; première image "
            "%.1f ms), boucle QPainter %s (%.2f× les médianes)\n",
            zoom, banc::texte(ra, "ms", 1).c_str(), ra.n, premiere, banc::texte(rb, "ms", 1).c_str(), r);
    }
    // 200 strokes, all in view at zoom 1: the first frame, a pan, then a zoom frame after frame
    // with the layer's budget, and the frames it takes to be sharp once the zoom stops.
    const QList<FormeDessin> deuxCents = traits(200, QRectF(1600 - 700, 1100 - 430, 1400, 860), 11);
    PeintreDessin peintre200;
    peintre200.setBudgetAffinage(PeintreDessin::budgetCouche);
    const auto cadre200 = [&](double zoom, int t) {
        return image(zoom, camera(t),
                     [&](QPainter &p, QRectF vue) { peintre200.peindre(p, deuxCents, vue); });
    };
    const double premiere = cadre200(1, 0);
    // A drawing just loaded comes in a few strokes a frame: every frame until it is whole.
    int chargement = 1;
    double pireChargement = premiere;
    while (peintre200.aAffiner() && chargement < 1000) {
        pireChargement = std::max(pireChargement, cadre200(1, 0));
        ++chargement;
    }
    std::vector<double> panoramique, zoom;
    for (int t = 1; t <= tours; ++t)
        panoramique.push_back(cadre200(1, t));
    double echelle = 1;
    for (int t = 1; t <= tours; ++t)
        zoom.push_back(cadre200(echelle *= 1.03, tours));
    int affinage = 0;
    double pireAffinage = 0;
    while (peintre200.aAffiner() && affinage < 1000) {
        pireAffinage = std::max(pireAffinage, cadre200(echelle, tours));
        ++affinage;
    }
    const double c = std::max(mediane(panoramique), mediane(zoom));
    atteint = atteint && c <= 16.7 && pireAffinage <= 16.7 && pireChargement <= 16.7;
    std::printf(
        "200 traits dans la vue à zoom 1 : panoramique %s, zoom %s (min / médiane / max), net en %d images "
        "de %.1f ms au plus ; chargés en %d images de %.1f ms au plus (une image à 60 Hz : 16,7 ms)\n",
        banc::texte(banc::resumer(panoramique), "ms", 1).c_str(),
        banc::texte(banc::resumer(zoom), "ms", 1).c_str(), affinage, pireAffinage, chargement,
        pireChargement);
    std::printf("goal (≤ 1.3× the loop at each zoom, 200 strokes ≤ 16.7 ms a frame): %s\n",
                atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}
