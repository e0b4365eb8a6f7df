#pragma once

#include "canvas/PalierCanvas.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <optional>

class LayoutStore;

// What each note of the canvas is drawn as, made a few at a time. A session may hold thousands
// of notes, and a live card costs about half a megabyte and a share of every layout pass: only
// the notes in or near the view have one ("carte"), up close; at the lower zoom tiers, where a
// card shows only its thumbnail or its pill, that light face stands in alone ("vignette",
// "pastille"); the others have nothing (""), until the camera comes near. Each slice holds the GUI thread a
// few milliseconds (longer only while the frames themselves are slow), the notes nearest the middle of the
// view first, and the event loop runs between slices, so the door, the input, the frames and a quit never
// wait behind thousands of cards. A card is only a view of its note: one not built loses nothing.
class ChantierCartes : public QObject {
    Q_OBJECT
    // The world the cards stand in, under the camera; its parent is the view showing it.
    Q_PROPERTY(QQuickItem *monde READ monde WRITE setMonde NOTIFY mondeChanged)
    // Where the nodes stand (a LayoutStore).
    Q_PROPERTY(QObject *geo READ geoObjet WRITE setGeo NOTIFY geoChanged)
    // The part of the world the view shows, in world points, and the camera's scale.
    Q_PROPERTY(QRectF vu READ vu WRITE setVu NOTIFY vuChanged)
    Q_PROPERTY(double echelle READ echelle WRITE setEchelle NOTIFY vuChanged)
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
    QRectF vu() const { return m_vu; }
    void setVu(QRectF vu);
    double echelle() const { return m_echelle; }
    void setEchelle(double echelle);

    // A loader standing for the node `noeudId`: the builder sets its `forme` ("", "vignette",
    // "pastille" or "carte") in its turn, and places a face (its `item`) at the node's rectangle
    // in the world, giving it its `taille`.
    Q_INVOKABLE void inscrire(QObject *chargeur, const QString &noeudId);
    // Stacks `chargeur` right under `voisin` (or right over it), among the world's items.
    Q_INVOKABLE void empiler(QQuickItem *chargeur, QQuickItem *voisin, bool dessous);

    // Where the face of `noeudId` stands (empty when it has none), how many loaders hold each
    // form, and whether every form wanted is made, for the tests.
    Q_INVOKABLE QRectF cadre(const QString &noeudId) const;
    Q_INVOKABLE int nombre(const QString &forme) const;
    Q_INVOKABLE bool auRepos() const;

signals:
    void mondeChanged();
    void geoChanged();
    void vuChanged();

private:
    enum class Forme { aucune, vignette, pastille, carte };
    struct Noeud {
        QPointer<QObject> chargeur;
        Forme forme = Forme::aucune;
        QRectF cadre; // as last given to a face
    };
    struct Changement {
        QString noeudId;
        Forme forme;
        QPointF centre; // of the node, when it has one
    };

    void demanderEvaluation();
    void evaluer();
    // Weighs one node against `vu`: a face follows its node at once, a change of form is queued.
    void peser(QHash<QString, Noeud>::iterator it, const QRectF &vu);
    void tranche();
    // The changes ordered from the middle of the view, the nearest last; what goes first of all.
    void trier(QPointF centre);
    std::optional<QRectF> cadreDe(const QString &noeudId) const;
    QRectF vuDuMonde() const;
    void appliquer(Noeud &n, Forme forme, const QRectF &cadre);

    QPointer<QQuickItem> m_monde;
    QPointer<LayoutStore> m_geo;
    QRectF m_vu;
    double m_echelle = 1;
    PalierCanvas m_palier = PalierCanvas::terminal;
    // The view at the last evaluation: a camera that stays well inside the margin built around
    // it needs none.
    std::optional<QRectF> m_vuEvalue;
    PalierCanvas m_palierEvalue = PalierCanvas::terminal;
    QHash<QString, Noeud> m_noeuds;
    QList<Changement> m_file; // the nearest last
    QSet<QString> m_aRevoir;  // nodes changed since the last evaluation
    QPointF m_centreDuTri;
    QTimer m_evaluation;
    QTimer m_suivante;
    QElapsedTimer m_finTranche;
};
