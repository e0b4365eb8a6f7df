#pragma once

#include "workshop/CadreTirets.h"

#include <QQuickPaintedItem>
#include <QVariantMap>

// The plot of a chart block, drawn from what VuesGenerees::graphique computed: the value axis
// 0 … yMax with its grid and labels on the leading side, one grid line per day, and the series
// as lines, stacked areas or stacked bars by day.
class TraceGraphique : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QVariantMap graphique READ graphique WRITE setGraphique NOTIFY changed)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    // Only so that the plot repaints while the palette blends.
    Q_PROPERTY(double zenT READ zenT WRITE setZenT NOTIFY changed)
public:
    explicit TraceGraphique(QQuickItem *parent = nullptr);

    QVariantMap graphique() const { return m_graphique; }
    void setGraphique(const QVariantMap &g);
    QString kind() const { return m_kind; }
    void setKind(const QString &k);
    double zenT() const { return m_zenT; }
    void setZenT(double t);

    void paint(QPainter *p) override;

signals:
    void changed();

private:
    QVariantMap m_graphique;
    QString m_kind = QStringLiteral("line");
    double m_zenT = 0;
};

// The micro-curve of a figure: straight segments through the points, 1.5 wide, round ends.
class CourbeSpark : public TraitColore {
    Q_OBJECT
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY changed)
public:
    using TraitColore::TraitColore;
    QVariantList points() const { return m_points; }
    void setPoints(const QVariantList &p);
    void paint(QPainter *p) override;

private:
    QVariantList m_points;
};
