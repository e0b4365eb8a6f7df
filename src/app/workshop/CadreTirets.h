#pragma once

#include <QColor>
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
