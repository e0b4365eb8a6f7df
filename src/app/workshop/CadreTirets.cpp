#include "workshop/CadreTirets.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace {
constexpr double rayon = 9;
constexpr double trait = 1.2;
} // namespace

TraitColore::TraitColore(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void TraitColore::setCouleur(const QColor &c)
{
    if (c == m_couleur)
        return;
    m_couleur = c;
    emit changed();
    update();
}

void CadreTirets::paint(QPainter *p)
{
    p->setRenderHint(QPainter::Antialiasing);
    QPen stylo(couleur(), trait);
    // 4 points drawn, 3 blank: the pattern counts in line widths.
    stylo.setDashPattern({4 / trait, 3 / trait});
    p->setPen(stylo);
    p->setBrush(Qt::NoBrush);
    const QRectF cadre = QRectF(0, 0, width(), height()).adjusted(trait / 2, trait / 2, -trait / 2, -trait / 2);
    p->drawRoundedRect(cadre, rayon - trait / 2, rayon - trait / 2);
}

ImageDesaturee::ImageDesaturee(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void ImageDesaturee::setImage(const QImage &image)
{
    m_image = image;
    m_grise = desaturer(m_image, m_saturation);
    emit imageChanged();
    update();
}

void ImageDesaturee::setSaturation(double s)
{
    s = std::clamp(s, 0.0, 1.0);
    if (s == m_saturation)
        return;
    m_saturation = s;
    m_grise = desaturer(m_image, m_saturation);
    emit saturationChanged();
    update();
}

void ImageDesaturee::paint(QPainter *p)
{
    if (!m_grise.isNull())
        p->drawImage(QRectF(0, 0, width(), height()), m_grise);
}

QImage ImageDesaturee::desaturer(const QImage &image, double saturation)
{
    if (image.isNull())
        return {};
    QImage sortie = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double s = std::clamp(saturation, 0.0, 1.0);
    for (int y = 0; y < sortie.height(); ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(sortie.scanLine(y));
        for (int x = 0; x < sortie.width(); ++x) {
            const QRgb c = ligne[x];
            const double gris = 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
            const auto vers = [&](int v) { return std::clamp(int(std::lround(gris + s * (v - gris))), 0, qAlpha(c)); };
            ligne[x] = qRgba(vers(qRed(c)), vers(qGreen(c)), vers(qBlue(c)), qAlpha(c));
        }
    }
    return sortie;
}

LueurTexte::LueurTexte(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void LueurTexte::setTexte(const QString &t)
{
    if (t == m_texte)
        return;
    m_texte = t;
    emit changed();
    update();
}

void LueurTexte::setPolice(const QFont &f)
{
    if (f == m_police)
        return;
    m_police = f;
    emit changed();
    update();
}

void LueurTexte::setCouleur(const QColor &c)
{
    if (c == m_couleur)
        return;
    m_couleur = c;
    emit changed();
    update();
}

void LueurTexte::setRayon(double r)
{
    if (r == m_rayon)
        return;
    m_rayon = r;
    emit changed();
    update();
}

namespace {

// One pass of a running average over `r` pixels each side, along the rows then the columns;
// three passes come close to a Gaussian blur.
void moyenne(QImage &image, int r)
{
    const int w = image.width(), h = image.height();
    QList<int> somme;
    for (int sens = 0; sens < 2; ++sens) {
        const int n = sens == 0 ? w : h, lignes = sens == 0 ? h : w;
        somme.resize(n + 1);
        for (int l = 0; l < lignes; ++l) {
            const auto alpha = [&](int i) -> uchar & {
                return sens == 0 ? image.scanLine(l)[i] : image.scanLine(i)[l];
            };
            somme[0] = 0;
            for (int i = 0; i < n; ++i)
                somme[i + 1] = somme[i] + alpha(i);
            for (int i = 0; i < n; ++i) {
                const int a = std::max(0, i - r), b = std::min(n, i + r + 1);
                alpha(i) = uchar((somme[b] - somme[a]) / (2 * r + 1));
            }
        }
    }
}

} // namespace

void LueurTexte::paint(QPainter *p)
{
    if (m_couleur.alpha() == 0 || m_texte.isEmpty() || width() < 1 || height() < 1)
        return;
    const double echelle = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage masque(QSize(int(std::ceil(width() * echelle)), int(std::ceil(height() * echelle))),
                  QImage::Format_Alpha8);
    masque.fill(0);
    {
        QPainter q(&masque);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.scale(echelle, echelle);
        q.setFont(m_police);
        q.setPen(Qt::black);
        const double marge = 2 * m_rayon;
        q.drawText(QRectF(marge, marge, width() - 2 * marge, height() - 2 * marge),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_texte);
    }
    const int r = std::max(1, int(std::lround(m_rayon * echelle / 2)));
    for (int passe = 0; passe < 3; ++passe)
        moyenne(masque, r);
    QImage lueur(masque.size(), QImage::Format_ARGB32_Premultiplied);
    lueur.fill(m_couleur);
    {
        QPainter q(&lueur);
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.drawImage(0, 0, masque);
    }
    p->drawImage(QRectF(0, 0, width(), height()), lueur);
}
