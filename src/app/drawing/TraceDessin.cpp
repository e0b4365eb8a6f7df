#include "drawing/TraceDessin.h"

#include "drawing/PaletteDessin.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

void peindreTexte(QPainter &p, const FormeDessin &f, const QRectF &horsChamp)
{
    if (!horsChamp.isEmpty() && !f.points.isEmpty() && !f.cadre().intersects(horsChamp))
        return;
    QColor c = PaletteDessin::couleur(f.couleur);
    c.setAlphaF(float(std::clamp(f.opacite, 0.0, 1.0)));
    p.setPen(c);
    QFont font = TraceDessin::police(f);
    // World points are the screen's pixels at zoom 1, whatever the device's dots per inch.
    font.setPointSizeF(font.pointSizeF() * 72.0 / std::max(1, p.device() ? p.device()->logicalDpiY() : 72));
    p.setFont(font);
    const QPointF coin = f.points.isEmpty() ? QPointF() : QPointF(f.points[0].x, f.points[0].y);
    p.drawText(QRectF(coin, QSizeF(1e6, 1e6)), Qt::AlignLeft | Qt::AlignTop, f.texte);
}

QRectF boiteDe(const QPainterPath &chemin, double epaisseur)
{
    return chemin.controlPointRect().adjusted(-epaisseur, -epaisseur, epaisseur, epaisseur);
}

// The hand-drawn look: the clean path walked along its length and pushed to and fro across
// itself by two slow waves. The waves come from the shape's id alone, so a shape keeps its
// wobble from one frame, one move and one run to the next; an open line keeps its ends where
// they were put, a closed one closes without a seam.
QPainterPath trembler(const QPainterPath &net, const FormeDessin &f)
{
    quint32 graine = 2166136261u;
    for (const QChar ch : f.id)
        graine = (graine ^ ch.unicode()) * 16777619u;
    const auto part = [&](int decalage) { return double((graine >> decalage) & 0xff) / 255.0; };
    const double phase1 = 2 * M_PI * part(0), phase2 = 2 * M_PI * part(8);
    const double onde1 = 45 + 25 * part(16), onde2 = 15 + 6 * part(24);
    const double amplitude = TraceDessin::amplitudeManuscrite(f.epaisseur);
    constexpr double pas = 4;
    // Walked from its first point, so a shape moved elsewhere flattens into the same steps.
    const QPointF origine(net.elementAt(0).x, net.elementAt(0).y);
    QPainterPath sortie;
    for (const QPolygonF &poly : net.translated(-origine).toSubpathPolygons()) {
        std::vector<double> abscisses{0};
        for (qsizetype k = 1; k < poly.size(); ++k)
            abscisses.push_back(abscisses.back() + QLineF(poly[k - 1], poly[k]).length());
        const double longueur = abscisses.back();
        if (longueur < 2 * pas) {
            // Too short to wobble: a dot or a tick stays as drawn.
            sortie.addPolygon(poly);
            continue;
        }
        const bool ferme = poly.size() > 2 && QLineF(poly.first(), poly.last()).length() < 1e-6;
        // A closed line holds a whole number of waves, so its end meets its start.
        const auto accorde = [&](double onde) { return ferme ? longueur / std::max(1.0, std::round(longueur / onde)) : onde; };
        const double l1 = accorde(onde1), l2 = accorde(onde2);
        const int n = int(std::ceil(longueur / pas));
        QList<QPointF> q;
        qsizetype seg = 1;
        for (int i = 0; i <= n; ++i) {
            const double s = longueur * i / n;
            while (seg < poly.size() - 1 && abscisses[size_t(seg)] < s)
                ++seg;
            const QPointF a = poly[seg - 1], b = poly[seg];
            const double l = abscisses[size_t(seg)] - abscisses[size_t(seg - 1)];
            const double u = l > 0 ? (s - abscisses[size_t(seg - 1)]) / l : 0;
            const QPointF sur = a + (b - a) * u;
            const QPointF normale = l > 0 ? QPointF(-(b - a).y(), (b - a).x()) / l : QPointF();
            const double enveloppe = ferme ? 1 : std::min({1.0, s / 8, (longueur - s) / 8});
            const double ecart = amplitude * enveloppe
                * (0.75 * std::sin(2 * M_PI * s / l1 + phase1) + 0.25 * std::sin(2 * M_PI * s / l2 + phase2));
            q.append(sur + normale * ecart);
        }
        sortie.moveTo(q[0]);
        for (qsizetype k = 0; k + 1 < q.size(); ++k)
            sortie.quadTo(q[k], (q[k] + q[k + 1]) / 2);
        sortie.lineTo(q.last());
        if (ferme)
            sortie.closeSubpath();
    }
    return sortie.translated(origine);
}

} // namespace

namespace TraceDessin {

QPainterPath path(const FormeDessin &f)
{
    QPainterPath chemin;
    const bool deux = f.points.size() >= 2;
    QRectF boite;
    QPointF p0, p1;
    if (deux) {
        p0 = QPointF(f.points[0].x, f.points[0].y);
        p1 = QPointF(f.points[1].x, f.points[1].y);
        boite = QRectF(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y()), std::abs(p1.x() - p0.x()),
                       std::abs(p1.y() - p0.y()));
    }
    switch (f.outil) {
    case OutilDessin::rectangle:
        chemin.addRoundedRect(boite, 5, 5);
        break;
    case OutilDessin::losange:
        chemin.moveTo(boite.center().x(), boite.top());
        chemin.lineTo(boite.right(), boite.center().y());
        chemin.lineTo(boite.center().x(), boite.bottom());
        chemin.lineTo(boite.left(), boite.center().y());
        chemin.closeSubpath();
        break;
    case OutilDessin::ellipse:
        chemin.addEllipse(boite);
        break;
    case OutilDessin::fleche: {
        if (!deux)
            break;
        chemin.moveTo(p0);
        chemin.lineTo(p1);
        const double a = std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) + M_PI;
        const double l = std::max(4.5 * f.epaisseur, 10.0);
        chemin.moveTo(p1);
        chemin.lineTo(p1 + l * QPointF(std::cos(a + 0.49), std::sin(a + 0.49)));
        chemin.moveTo(p1);
        chemin.lineTo(p1 + l * QPointF(std::cos(a - 0.49), std::sin(a - 0.49)));
        break;
    }
    case OutilDessin::ligne:
        if (deux) {
            chemin.moveTo(p0);
            chemin.lineTo(p1);
        }
        break;
    case OutilDessin::crayon: {
        const auto &q = f.points;
        if (q.isEmpty())
            break;
        chemin.reserve(int(3 * q.size()) + 2);
        chemin.moveTo(q[0].x, q[0].y);
        if (f.rugosite == RugositeDessin::esquisse) {
            for (qsizetype k = 1; k < q.size(); ++k)
                chemin.lineTo(q[k].x, q[k].y);
        } else {
            for (qsizetype k = 0; k + 1 < q.size(); ++k)
                chemin.quadTo(q[k].x, q[k].y, (q[k].x + q[k + 1].x) / 2, (q[k].y + q[k + 1].y) / 2);
            // Qt drops a line to the point it stands on; a hair's length keeps the round cap's dot.
            if (q.size() == 1)
                chemin.lineTo(q[0].x + 1e-3, q[0].y);
            else
                chemin.lineTo(q.last().x, q.last().y);
        }
        break;
    }
    default:
        break;
    }
    return f.rugosite == RugositeDessin::manuscrite && !chemin.isEmpty() ? trembler(chemin, f) : chemin;
}

double amplitudeManuscrite(double epaisseur) { return std::clamp(0.45 * epaisseur, 0.8, 2.5); }

QPen stylo(const FormeDessin &f)
{
    QColor c = PaletteDessin::couleur(f.couleur);
    c.setAlphaF(float(std::clamp(f.opacite, 0.0, 1.0)));
    QPen pen(c, f.epaisseur, Qt::SolidLine, Qt::RoundCap,
             f.rugosite == RugositeDessin::esquisse ? Qt::BevelJoin : Qt::RoundJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in pen widths; the lengths here are world points whatever the width.
    const auto tirets = [&](double plein, double vide) {
        const double w = f.epaisseur > 0 ? f.epaisseur : 1;
        pen.setDashPattern({plein / w, vide / w});
        pen.setDashOffset(0);
    };
    if (f.styleTrait == StyleTraitDessin::tiret)
        tirets(12, 8);
    else if (f.styleTrait == StyleTraitDessin::point)
        tirets(1, 8);
    return pen;
}

QFont police(const FormeDessin &f)
{
    const PoliceDessin p = f.policeTexte.value_or(PoliceDessin::serif);
    QFont font(PolicesDessin::famille(p));
    font.setPointSizeF(f.tailleTexte.value_or(FormeDessin::tailleParDefaut));
    font.setItalic(PolicesDessin::italique(p));
    return font;
}

void peindre(QPainter &p, const QList<FormeDessin> &formes, const QRectF &horsChamp)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    for (const qsizetype i : ordreParRang(formes)) {
        const FormeDessin &f = formes[i];
        if (f.outil == OutilDessin::texte) {
            peindreTexte(p, f, horsChamp);
            continue;
        }
        const QPainterPath chemin = path(f);
        if (!horsChamp.isEmpty() && !boiteDe(chemin, f.epaisseur).intersects(horsChamp))
            continue;
        p.strokePath(chemin, stylo(f));
    }
}

} // namespace TraceDessin

namespace {

// A stroke kept as pixels above this size is painted as a path instead.
constexpr qint64 plafondPixelsTrait = 2048 * 2048;

// The device pixel an image's corner lands on: whole, so the kept pixels are placed as made.
QPoint pixelDe(QPointF p) { return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5))); }

} // namespace

qint64 PeintreDessin::octetsGardes() const
{
    qint64 n = 0;
    for (const Trace &t : m_traces)
        n += t.pixels.image.sizeInBytes();
    return n;
}

void PeintreDessin::peindre(QPainter &p, const QList<FormeDessin> &formes, const QRectF &horsChamp)
{
    QElapsedTimer chrono;
    chrono.start();
    ++m_passe;
    m_aAffiner = false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // World points to device pixels: kept pixels serve only for an unrotated, even scale.
    const QTransform monde = p.worldTransform();
    const QTransform versPixels = p.deviceTransform(); // the world's, then the device's
    const double s = versPixels.m11();
    const QPointF t(versPixels.dx(), versPixels.dy());
    const bool aPlat = !p.viewTransformEnabled() && versPixels.type() <= QTransform::TxScale && s > 0
        && versPixels.m22() == s;
    // The world transform under which an image lands pixel for pixel on the device.
    const QTransform pixelsSeuls = (monde.inverted() * versPixels).inverted();
    bool enPixels = false;
    const auto passerEnPixels = [&](bool oui) {
        if (oui != enPixels)
            p.setWorldTransform(oui ? pixelsSeuls : monde);
        enPixels = oui;
    };
    // A stroke larger than the device, or one past the pass's share of memory, is painted as a
    // path: the pixels kept are bounded whatever the zoom.
    const qint64 plafondTrait =
        std::min(plafondPixelsTrait, p.device() ? qint64(p.device()->width()) * p.device()->height() : plafondPixelsTrait);
    qint64 octets = octetsGardes();
    int faites = 0;
    const auto faire = [&](Trace &tr) {
        const QRect r = QRectF(tr.boite.topLeft() * s + t, tr.boite.size() * s).toAlignedRect();
        const qint64 taille = qint64(r.width()) * r.height();
        // Pixels of another zoom are let go either way.
        octets -= tr.pixels.image.sizeInBytes();
        tr.pixels = {};
        if (taille > plafondTrait || r.isEmpty() || octets + 4 * taille > 4 * plafondOctets)
            return false;
        octets += 4 * taille;
        QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing);
            q.translate(t - QPointF(r.topLeft()));
            q.scale(s, s);
            q.strokePath(tr.chemin, tr.stylo);
        }
        tr.pixels = {std::move(image), s, (QPointF(r.topLeft()) - t) / s};
        ++faites;
        return true;
    };
    QHash<QString, Trace> gardees;
    gardees.reserve(formes.size());
    for (const qsizetype i : ordreParRang(formes)) {
        const FormeDessin &f = formes[i];
        if (f.outil == OutilDessin::texte) {
            passerEnPixels(false);
            peindreTexte(p, f, horsChamp);
            continue;
        }
        // A shape the store did not touch shares its points with the copy kept here, so the
        // comparison is quick.
        auto it = m_traces.find(f.id);
        if (it == m_traces.end() || !(it->forme == f)) {
            const bool existait = it != m_traces.end();
            const QPainterPath chemin = TraceDessin::path(f);
            it = m_traces.insert(f.id, {f, chemin, boiteDe(chemin, f.epaisseur), TraceDessin::stylo(f), {}, existait, 0});
        } else {
            it->changeante = false;
        }
        Trace &tr = *it;
        if (horsChamp.isEmpty() || tr.boite.intersects(horsChamp)) {
            tr.passe = m_passe;
            Pixels &px = tr.pixels;
            const bool pret = aPlat && !px.image.isNull() && px.echelle == s;
            const double rapport = px.image.isNull() ? 0 : s / px.echelle;
            // Every pass makes at least one stroke: on a busy machine the budget can be spent
            // before the first, and the layer would then ask for frames for ever, sharp never.
            const bool horsBudget =
                m_budget && faites > 0 && std::chrono::nanoseconds(chrono.nsecsElapsed()) > *m_budget;
            const bool enAttente = aPlat && !pret && horsBudget && rapport >= 0.5 && rapport <= 2;
            // A stroke with no pixels yet (a drawing just loaded) waits for a later pass once this
            // one has spent its time making others': they come in within a few frames, each frame
            // within its budget, and every pass makes at least one.
            if (aPlat && !pret && horsBudget && px.image.isNull() && !tr.changeante) {
                m_aAffiner = true;
                gardees.insert(f.id, std::move(tr));
                continue;
            }
            if (pret || (aPlat && !tr.changeante && !enAttente && faire(tr))) {
                passerEnPixels(true);
                p.drawImage(pixelDe(px.coin * s + t), px.image);
            } else if (enAttente) {
                // Its old zoom's pixels, stretched, until a later pass has the time to make them.
                passerEnPixels(true);
                p.drawImage(QRectF(px.coin * s + t, QSizeF(px.image.size()) * rapport), px.image);
                m_aAffiner = true;
            } else {
                passerEnPixels(false);
                p.strokePath(tr.chemin, tr.stylo);
            }
        }
        gardees.insert(f.id, std::move(tr));
    }
    passerEnPixels(false);
    m_traces = std::move(gardees);
    // What lies out of view gives its pixels back, the longest unseen first.
    if (octets > plafondOctets) {
        std::vector<Trace *> horsVue;
        for (Trace &tr : m_traces)
            if (tr.passe != m_passe && !tr.pixels.image.isNull())
                horsVue.push_back(&tr);
        std::sort(horsVue.begin(), horsVue.end(), [](Trace *a, Trace *b) { return a->passe < b->passe; });
        for (Trace *tr : horsVue) {
            if (octets <= plafondOctets)
                break;
            octets -= tr->pixels.image.sizeInBytes();
            tr->pixels = {};
        }
    }
}
