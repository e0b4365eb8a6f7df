#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

#include <chrono>
#include <optional>

class LayoutStore;

// The note cards still to build, built a few at a time: each slice holds the GUI thread a few
// milliseconds (longer only while the frames themselves are slow), the cards nearest the
// middle of the view come first, and the event loop runs between slices, so the door, the
// input, the frames and a quit are never kept waiting behind thousands of cards. A card is
// only a view of its note: one not built yet loses nothing.
class ChantierCartes : public QObject {
    Q_OBJECT
    // The world the cards stand in, under the camera; its parent is the view showing it.
    Q_PROPERTY(QQuickItem *monde READ monde WRITE setMonde NOTIFY mondeChanged)
    // Where the nodes stand (a LayoutStore).
    Q_PROPERTY(QObject *geo READ geoObjet WRITE setGeo NOTIFY geoChanged)
public:
    // The GUI thread's time taken by one slice when the rest of the loop is quick, and at most:
    // the card that crosses it ends the slice.
    static constexpr std::chrono::milliseconds partParTranche{8};
    static constexpr std::chrono::milliseconds partMaximale{250};

    explicit ChantierCartes(QObject *parent = nullptr);

    QQuickItem *monde() const { return m_monde; }
    void setMonde(QQuickItem *monde);
    QObject *geoObjet() const;
    void setGeo(QObject *geo);

    // A loader waiting for its card (its `active` is set in its turn), standing for the node
    // `noeudId`.
    Q_INVOKABLE void inscrire(QObject *chargeur, const QString &noeudId);

signals:
    void mondeChanged();
    void geoChanged();

private:
    struct Attente {
        QPointer<QObject> chargeur;
        QString noeudId;
    };

    void tranche();
    std::optional<QPointF> centreVu() const;
    void trier(QPointF centre);

    QPointer<QQuickItem> m_monde;
    QPointer<LayoutStore> m_geo;
    QList<Attente> m_file; // the nearest last
    bool m_triee = false;
    QPointF m_centreDuTri;
    QTimer m_suivante;
    QElapsedTimer m_finTranche;
};
