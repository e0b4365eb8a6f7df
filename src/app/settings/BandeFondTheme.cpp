#include "settings/BandeFondTheme.h"

#include "settings/VignettesFonds.h"

#include <QPainter>
#include <QPainterPath>

BandeFondTheme::BandeFondTheme(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_vignettes(&VignettesFonds::partage())
{
    connect(m_vignettes, &VignettesFonds::prete, this, [this](const QString &fichier) {
        if (fichier == m_fichier)
            demander();
    });
}

void BandeFondTheme::setFichier(const QString &fichier)
{
    if (fichier == m_fichier)
        return;
    m_fichier = fichier;
    emit fichierChanged();
    demander();
}

void BandeFondTheme::setCouleur(const QColor &couleur)
{
    if (couleur == m_couleur)
        return;
    m_couleur = couleur;
    emit couleurChanged();
    update();
}

void BandeFondTheme::setRayon(double rayon)
{
    if (rayon == m_rayon)
        return;
    m_rayon = rayon;
    emit rayonChanged();
    update();
}

void BandeFondTheme::demander()
{
    const bool avant = garnie();
    m_image = m_vignettes->vignette(m_fichier).value_or(QImage());
    if (garnie() != avant)
        emit garnieChanged();
    update();
}

QRectF BandeFondTheme::recadrage(QSizeF image, QSizeF zone)
{
    if (image.isEmpty() || zone.isEmpty())
        return {};
    const double echelle = std::max(zone.width() / image.width(), zone.height() / image.height());
    const QSizeF vu(zone.width() / echelle, zone.height() / echelle);
    return QRectF(QPointF((image.width() - vu.width()) / 2, (image.height() - vu.height()) / 2), vu);
}

void BandeFondTheme::paint(QPainter *peintre)
{
    const QRectF zone(0, 0, width(), height());
    peintre->setRenderHint(QPainter::Antialiasing);
    if (m_rayon > 0) {
        QPainterPath haut;
        haut.addRoundedRect(zone.adjusted(0, 0, 0, m_rayon), m_rayon, m_rayon);
        peintre->setClipPath(haut);
    }
    peintre->fillRect(zone, m_couleur);
    if (m_image.isNull())
        return;
    peintre->setRenderHint(QPainter::SmoothPixmapTransform);
    peintre->drawImage(zone, m_image, recadrage(m_image.size(), zone.size()));
}
