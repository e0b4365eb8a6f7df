#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickPaintedItem>

// A small painted item drawn in one colour, repainted when the colour changes.
class TraitColore : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY changed)
public:
    explicit TraitColore(QQuickItem *parent = nullptr);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &c);

signals:
    void changed();

private:
    QColor m_couleur;
};

// The dashed frame around a skeleton: a rounded rectangle stroked inside its edge.
class CadreTirets : public TraitColore {
    Q_OBJECT
public:
    using TraitColore::TraitColore;
    void paint(QPainter *p) override;
};

// A picture of an item drawn with its colours pulled towards their grey: the writing look where
// the software renderer runs no shader. 1 keeps the colours, 0 leaves the grey.
class ImageDesaturee : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool prise READ prise NOTIFY imageChanged)
    Q_PROPERTY(double saturation READ saturation WRITE setSaturation NOTIFY saturationChanged)
public:
    explicit ImageDesaturee(QQuickItem *parent = nullptr);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    bool prise() const { return !m_image.isNull(); }
    double saturation() const { return m_saturation; }
    void setSaturation(double s);
    void paint(QPainter *p) override;

    // Premultiplied in, premultiplied out; alpha kept.
    static QImage desaturer(const QImage &image, double saturation);

signals:
    void imageChanged();
    void saturationChanged();

private:
    QImage m_image, m_grise;
    double m_saturation = 1;
};

// The soft glow behind a figure's text: the same text, blurred over `rayon` points, in
// `couleur`. It stands `rayon` × 2 beyond the text on every side; a clear colour draws nothing.
class LueurTexte : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString texte READ texte WRITE setTexte NOTIFY changed)
    Q_PROPERTY(QFont police READ police WRITE setPolice NOTIFY changed)
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY changed)
    Q_PROPERTY(double rayon READ rayon WRITE setRayon NOTIFY changed)
public:
    explicit LueurTexte(QQuickItem *parent = nullptr);
    QString texte() const { return m_texte; }
    void setTexte(const QString &t);
    QFont police() const { return m_police; }
    void setPolice(const QFont &f);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &c);
    double rayon() const { return m_rayon; }
    void setRayon(double r);
    void paint(QPainter *p) override;

signals:
    void changed();

private:
    QString m_texte;
    QFont m_police;
    QColor m_couleur = Qt::transparent;
    double m_rayon = 4;
};
