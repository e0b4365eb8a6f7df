#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>

class VignettesFonds;

// The picture band of a theme card: the theme's ground, and over it the thumbnail of its
// wallpaper once it is made, scaled to fill and cropped.
class BandeFondTheme : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString fichier READ fichier WRITE setFichier NOTIFY fichierChanged)
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY couleurChanged)
    // The card's corner radius: the band rounds its top corners to it.
    Q_PROPERTY(double rayon READ rayon WRITE setRayon NOTIFY rayonChanged)
    // The thumbnail is on the band.
    Q_PROPERTY(bool garnie READ garnie NOTIFY garnieChanged)
public:
    explicit BandeFondTheme(QQuickItem *parent = nullptr);

    QString fichier() const { return m_fichier; }
    void setFichier(const QString &fichier);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &couleur);
    double rayon() const { return m_rayon; }
    void setRayon(double rayon);
    bool garnie() const { return !m_image.isNull(); }

    void paint(QPainter *peintre) override;
    // The part of an image of `image` pixels that fills `zone` once scaled, centred.
    static QRectF recadrage(QSizeF image, QSizeF zone);

signals:
    void fichierChanged();
    void couleurChanged();
    void rayonChanged();
    void garnieChanged();

private:
    void demander();

    VignettesFonds *m_vignettes = nullptr;
    QString m_fichier;
    QColor m_couleur;
    double m_rayon = 0;
    QImage m_image;
};
