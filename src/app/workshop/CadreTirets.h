#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// The dashed frame around a skeleton: a rounded rectangle stroked inside its edge.
class CadreTirets : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY changed)
public:
    explicit CadreTirets(QQuickItem *parent = nullptr);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &c);
    void paint(QPainter *p) override;

signals:
    void changed();

private:
    QColor m_couleur;
};
