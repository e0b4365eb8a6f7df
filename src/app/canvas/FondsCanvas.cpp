#include "canvas/FondsCanvas.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

QString nombre(double v)
{
    QString t = QString::number(v, 'g', 15);
    if (!t.contains(u'.') && !t.contains(u'e') && !t.contains(u'n') && !t.contains(u'i'))
        t += QStringLiteral(".0");
    return t;
}

} // namespace

namespace FondsCanvas {

std::uint64_t SplitMix64::suivant()
{
    etat += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = etat;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SplitMix64::fraction()
{
    return double(suivant() >> 11) * 0x1.0p-53;
}

QList<Etoile> etoiles(QSizeF taille)
{
    SplitMix64 g{0xC0FFEE};
    QList<Etoile> liste;
    liste.reserve(70);
    for (int i = 0; i < 70; ++i) {
        const double u1 = g.fraction(), u2 = g.fraction(), u3 = g.fraction(), u4 = g.fraction();
        liste.append({QPointF(taille.width() * u1, taille.height() * u2), 0.3 + 0.9 * u3, 0.02 + 0.1 * u4});
    }
    return liste;
}

Grille grille(QPointF o, double echelle, QSizeF zone)
{
    Grille g;
    g.pas = 26 * std::max(echelle, 0.6);
    // fmod keeps the sign of the offset, as the grid expects.
    g.x0 = std::fmod(o.x(), g.pas) - g.pas;
    g.y0 = std::fmod(o.y(), g.pas) - g.pas;
    const auto compter = [&](double debut, double fin) {
        int n = 0;
        for (double v = debut; v < fin + g.pas; v += g.pas)
            ++n;
        return n;
    };
    g.colonnes = compter(g.x0, zone.width());
    g.rangees = compter(g.y0, zone.height());
    return g;
}

RayonsVignette rayonsVignette(QSizeF zone)
{
    return {0.25 * std::min(zone.width(), zone.height()), 0.75 * std::max(zone.width(), zone.height())};
}

QPointF decalageFond(QPointF o)
{
    const auto axe = [](double v) { return std::clamp(0.05 * v, -debordFond, debordFond) - debordFond; };
    return {axe(o.x()), axe(o.y())};
}

bool estVideo(const QUrl &url)
{
    const QString ext = QFileInfo(url.path()).suffix().toLower();
    return ext == QLatin1StringView("mp4") || ext == QLatin1StringView("mov") ||
           ext == QLatin1StringView("m4v");
}

std::optional<QString> affiche(const QString &cheminVideo)
{
    const QFileInfo f(cheminVideo);
    const QString poster = f.path() + u'/' + f.completeBaseName() + QStringLiteral(".jpg");
    if (QFileInfo(poster).isFile())
        return poster;
    return std::nullopt;
}

QRectF rectVideoRempli(QSizeF video, QSizeF calque)
{
    if (video.isEmpty() || calque.isEmpty())
        return {};
    const QSizeF t = video.scaled(calque, Qt::KeepAspectRatioByExpanding);
    return QRectF(QPointF((calque.width() - t.width()) / 2, (calque.height() - t.height()) / 2), t);
}

QString ligneTraceFond(QSizeF bornes, QSizeF calque, QRectF rectVideo, double echelle, QSizeF affiche)
{
    const auto taille = [](QSizeF t) {
        return QStringLiteral("(") + nombre(t.width()) + QStringLiteral(", ") + nombre(t.height()) +
               QStringLiteral(")");
    };
    const QString rect = QStringLiteral("(") + nombre(rectVideo.x()) + QStringLiteral(", ") +
                         nombre(rectVideo.y()) + QStringLiteral(", ") + nombre(rectVideo.width()) +
                         QStringLiteral(", ") + nombre(rectVideo.height()) + QStringLiteral(")");
    return QStringLiteral("[FOND] bounds=") + taille(bornes) + QStringLiteral(" calque=") + taille(calque) +
           QStringLiteral(" videoRect=") + rect + QStringLiteral(" echelle=") + nombre(echelle) +
           QStringLiteral(" affiche=") + taille(affiche);
}

} // namespace FondsCanvas
