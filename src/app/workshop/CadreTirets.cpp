#include "workshop/CadreTirets.h"

#include <QPainter>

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
