#pragma once

#include <QQuickPaintedItem>

class AppairageRavinelModel;
class QPainter;

// The QR image of a pairing model, drawn square without smoothing so each module stays sharp.
class ImageQRAppairage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(AppairageRavinelModel *modele READ modele WRITE setModele NOTIFY modeleChanged)
    Q_MOC_INCLUDE("hosts/AppairageRavinelModel.h")
public:
    explicit ImageQRAppairage(QQuickItem *parent = nullptr);
    AppairageRavinelModel *modele() const { return m_modele; }
    void setModele(AppairageRavinelModel *modele);
    void paint(QPainter *peintre) override;

signals:
    void modeleChanged();

private:
    AppairageRavinelModel *m_modele = nullptr;
    QMetaObject::Connection m_lien;
};
