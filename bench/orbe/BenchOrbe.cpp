// One orb frame (the generator, the finishing and the painting) per state and size, beside a
// plain QPainter loop that paints the same elements with colours made beforehand, in the same
// run: each case alternates the two, frame by frame, over the same moments.
#include "../commun/Rondes.h"
#include "orb/PeintreOrbe.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Element {
    QColor couleur;
    QRectF cercle;
    QLineF trait;
    double largeur = 0;
};

// What the plain loop paints: the frame's elements with their colours already made.
std::vector<Element> preparer(const OrbFrame &f, bool sombre)
{
    std::vector<Element> e;
    for (const Line &l : f.lines) {
        QColor c = QColor::fromRgb(PeintreOrbe::gris(l.white, sombre), PeintreOrbe::gris(l.white, sombre),
                                   PeintreOrbe::gris(l.white, sombre));
        c.setAlphaF(std::clamp(l.a, 0.0, 1.0));
        e.push_back({c, {}, QLineF(l.x1, l.y1, l.x2, l.y2), l.w});
    }
    for (const Dot &d : f.dots) {
        const int g = PeintreOrbe::gris(d.white, sombre);
        QColor c = QColor::fromRgb(g, g, g);
        c.setAlphaF(std::clamp(d.a, 0.0, 1.0));
        e.push_back({c, QRectF(d.x - d.r, d.y - d.r, 2 * d.r, 2 * d.r), {}, 0});
    }
    return e;
}

void boucleSimple(QPainter &p, const std::vector<Element> &elements)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Element &e : elements) {
        if (e.largeur > 0) {
            QPen stylo(e.couleur);
            stylo.setWidthF(e.largeur);
            stylo.setCapStyle(Qt::FlatCap);
            p.setPen(stylo);
            p.drawLine(e.trait);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(e.couleur);
            p.drawEllipse(e.cercle);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication appli(argc, argv);
    const int images = argc > 1 ? std::max(20, QString::fromLocal8Bit(argv[1]).toInt()) : 400;
    const double echelle = 2;
    bool tenu = true;
    double pireRapport = 0, pireGrand = 0;
    std::printf("%-11s %4s %27s %27s %7s\n", "état", "S", "orbe ms (min/méd/max)", "boucle ms (min/méd/max)",
                "×");
    for (OrbSize taille : OrbSpec::toutesLesTailles)
        for (OrbState etat : OrbSpec::tousLesEtats) {
            const double S = double(int(taille));
            const ResolvedPreset preset = resolvePreset(etat, taille);
            QImage image(int(S * echelle), int(S * echelle), QImage::Format_ARGB32_Premultiplied);
            std::vector<double> orbe, boucle;
            for (int i = 0; i < images; ++i) {
                const double t = preset.speed * (1.0 + i / 60.0);
                // The plain loop's elements are made outside its timing.
                const std::vector<Element> elements = preparer(orbFrame(etat, taille, t), true);
                QElapsedTimer chrono;
                image.fill(Qt::transparent);
                {
                    chrono.start();
                    QPainter p(&image);
                    p.scale(echelle, echelle);
                    PeintreOrbe::peindre(p, orbFrame(etat, taille, t), S, S, true);
                }
                orbe.push_back(double(chrono.nsecsElapsed()) / 1e6);
                image.fill(Qt::transparent);
                {
                    chrono.start();
                    QPainter p(&image);
                    p.scale(echelle, echelle);
                    boucleSimple(p, elements);
                }
                boucle.push_back(double(chrono.nsecsElapsed()) / 1e6);
            }
            const banc::Resume ro = banc::resumer(orbe), rb = banc::resumer(boucle);
            const double mo = ro.mediane, mb = rb.mediane, r = mo / mb;
            std::printf("%-11s %4d %27s %27s %7.2f\n", qPrintable(OrbSpec::toRaw(etat)), int(taille),
                        banc::texte(ro, "").c_str(), banc::texte(rb, "").c_str(), r);
            pireRapport = std::max(pireRapport, r);
            if (taille == OrbSize::px64)
                pireGrand = std::max(pireGrand, mo);
            tenu = tenu && r <= 1.5 && (taille != OrbSize::px64 || mo <= 2.0);
        }
    std::printf("pire rapport %.2f×, pire image px64 %.3f ms\n", pireRapport, pireGrand);
    std::printf("goal (≤ 1.5× the loop in every case, ≤ 2 ms a frame at px64): %s\n",
                tenu ? "met" : "NOT met");
    return tenu ? 0 : 1;
}
