#pragma once

#include "console/TraceCausalite.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>

class MoteurTraits;

// The comets and rings of the engine's flights, one quad a shape drawn by a shader: a frame
// changes a few numbers on a few vertices and builds no image. While flights are under way it
// asks for every displayed frame and reads the time from the engine's clock; with none it asks
// for nothing. Draws nothing under the software renderer (the layer paints a canvas there).
class CometesEnVol : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QObject *moteur READ moteurObjet WRITE setMoteur NOTIFY moteurChanged)
    Q_PROPERTY(QColor couleur READ couleur WRITE setCouleur NOTIFY couleurChanged)
    // How many shapes the last frame drew.
    Q_PROPERTY(int formesDessinees READ formesDessinees NOTIFY formesChanged)
public:
    explicit CometesEnVol(QQuickItem *parent = nullptr);

    QObject *moteurObjet() const;
    void setMoteur(QObject *moteur);
    QColor couleur() const { return m_couleur; }
    void setCouleur(const QColor &c);
    int formesDessinees() const { return int(m_formes.size()); }
    const QList<TraceCausalite::Forme> &formes() const { return m_formes; }

    // Takes the shapes of this moment (GUI thread), and asks for a frame.
    void relire();

signals:
    void moteurChanged();
    void couleurChanged();
    void formesChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void suivre(QQuickWindow *fenetre);

    QPointer<MoteurTraits> m_moteur;
    QPointer<QQuickWindow> m_fenetre;
    QColor m_couleur = Qt::white;
    QList<TraceCausalite::Forme> m_formes;
    QMetaObject::Connection m_cadence;
    QMetaObject::Connection m_suite;
};
