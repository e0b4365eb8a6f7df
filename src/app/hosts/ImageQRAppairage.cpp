#include "hosts/ImageQRAppairage.h"

#include "hosts/AppairageRavinelModel.h"

#include <QPainter>

ImageQRAppairage::ImageQRAppairage(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(false); }

void ImageQRAppairage::setModele(AppairageRavinelModel *modele)
{
    if (modele == m_modele)
        return;
    disconnect(m_lien);
    m_modele = modele;
    if (m_modele)
        m_lien = connect(m_modele, &AppairageRavinelModel::changed, this, [this] { update(); });
    emit modeleChanged();
    update();
}

void ImageQRAppairage::paint(QPainter *peintre)
{
    if (!m_modele || m_modele->qr().isNull())
        return;
    peintre->setRenderHint(QPainter::SmoothPixmapTransform, false);
    peintre->drawImage(QRectF(0, 0, width(), height()), m_modele->qr());
}
