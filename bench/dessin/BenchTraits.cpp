// The shapes layer's painting pass (ranks sorted, paths kept from the frame before, what lies
// outside the view skipped, each stroke drawn) on 2,000 pencil strokes of 200 points, at zoom
// 0.25, 1 and 4, beside a plain QPainter loop that strokes the same paths with the same pens,
// prebuilt; then 200 strokes, all in view, within one 60 Hz frame.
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
    PeintreDessin peintre;
    bool atteint = true;
    for (const double zoom : {0.25, 1.0, 4.0}) {
        std::vector<double> nous, boucle;
        for (int t = 0; t < tours; ++t) {
            nous.push_back(image(zoom, monde.center(), [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); }));
            boucle.push_back(image(zoom, monde.center(), [&](QPainter &p, QRectF) {
                p.setRenderHint(QPainter::Antialiasing);
                for (size_t i = 0; i < chemins.size(); ++i)
                    p.strokePath(chemins[i], stylos[i]);
            }));
        }
        const double a = mediane(nous), b = mediane(boucle), r = a / b;
        atteint = atteint && r <= 1.3;
        std::printf("zoom %.2f : 2 000 traits en %.1f ms, boucle QPainter %.1f ms (%.2f×)\n", zoom, a, b, r);
    }
    // 200 strokes, all in view at zoom 1.
    const QList<FormeDessin> deuxCents = traits(200, QRectF(1600 - 700, 1100 - 430, 1400, 860), 11);
    std::vector<double> cadre;
    PeintreDessin peintre200;
    for (int t = 0; t < tours; ++t)
        cadre.push_back(image(1, monde.center(), [&](QPainter &p, QRectF vue) { peintre200.peindre(p, deuxCents, vue); }));
    const double c = mediane(cadre);
    atteint = atteint && c <= 16.7;
    std::printf("200 traits dans la vue à zoom 1 : %.1f ms (une image à 60 Hz : 16,7 ms)\n", c);
    std::printf("%s\n", atteint ? "objectif atteint (≤ 1,3× la boucle, 200 traits ≤ 16,7 ms)" : "objectif NON atteint");
    return 0;
}
