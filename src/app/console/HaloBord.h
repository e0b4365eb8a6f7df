#pragma once

#include <QColor>
#include <QPointer>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QTimer>

class AppState;

// The voice's edge glow: the state's colour in a band along every edge, strongest at the edge,
// with a bright spot the view slides to `ancre`, the point of the edge nearest the window the
// words heard so far address; in zen mode a 1-point border only. The view breathes it with its
// opacity. A shader draws it on four strips along the edges, so a frame blends the band only
// and a move of the spot changes a few vertices; the software renderer, which draws no shader,
// gets the same as a picture (`paint`).
class HaloBord : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY peintureChanged)
    Q_PROPERTY(bool zen READ zen WRITE setZen NOTIFY peintureChanged)
    // 0 rest, 1 listening, 2 speaking, 3 not understood.
    Q_PROPERTY(int etat READ etat NOTIFY etatChanged)
    // The microphone's level while listening, in tenths, at most about thirty times a second.
    Q_PROPERTY(double niveau READ niveau NOTIFY niveauChanged)
    Q_PROPERTY(bool avecAncre READ avecAncre NOTIFY ancreChanged)
    Q_PROPERTY(QPointF ancre READ ancre NOTIFY ancreChanged)
    // Where the spot stands now, and whether it shows.
    Q_PROPERTY(QPointF spot READ spot WRITE setSpot NOTIFY spotChanged)
    Q_PROPERTY(bool spotVisible READ spotVisible WRITE setSpotVisible NOTIFY spotChanged)
    // The spot's spring (a response of 0.5 s at 0.85 of critical damping) in SpringAnimation's terms.
    Q_PROPERTY(double ressortSpring READ ressortSpring CONSTANT)
    Q_PROPERTY(double ressortDamping READ ressortDamping CONSTANT)
public:
    explicit HaloBord(QQuickItem *parent = nullptr);
    void paint(QPainter *p) override;
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *donnees) override;

    // Where the addressed window's centre shows on screen while listening, else nothing.
    static std::optional<QPointF> ancreEcran(const AppState &app);
    // A level rounded to a tenth, halves away from zero.
    static double arrondi(double x);

    QObject *appObjet() const;
    void setApp(QObject *app);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &c);
    bool zen() const { return m_zen; }
    void setZen(bool z);
    int etat() const { return m_etat; }
    double niveau() const { return m_niveau; }
    bool avecAncre() const { return m_ancre.has_value(); }
    QPointF ancre() const { return m_ancre.value_or(QPointF()); }
    QPointF spot() const { return m_spot; }
    void setSpot(QPointF p);
    bool spotVisible() const { return m_spotVisible; }
    void setSpotVisible(bool v);
    static double ressortSpring();
    static double ressortDamping();

signals:
    void appChanged();
    void peintureChanged();
    void etatChanged();
    void niveauChanged();
    void ancreChanged();
    void spotChanged();

private:
    void relire();
    void lireNiveau();

    QPointer<AppState> m_app;
    QColor m_couleur;
    bool m_zen = false;
    int m_etat = 0;
    double m_niveau = 0;
    std::optional<QPointF> m_ancre;
    QPointF m_spot;
    bool m_spotVisible = false;
    QTimer m_cadence;
    double m_dernierNiveau = 0;
};
