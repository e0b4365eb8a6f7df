#pragma once

#include "scenes/AnimationLayout.h"
#include "scenes/SceneWorkspace.h"

#include "kit/ssh/HoteSSH.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Where everything sits on the canvas and what the camera shows: the centre and size of every
// node by its id, the camera, the card columns, and the scenes with the active one. State only;
// the operations that write it own the rules. GUI thread only.
//
// Positions and the camera are written with the way the change is shown. A write given no
// animation takes the ambient one (the animation an enclosing operation opened with
// `Ambiance`), so that a pass written "plainly" inside a birth still moves on the birth's spring.
class LayoutStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPointF canvasOffset READ canvasOffset NOTIFY cameraChanged)
    Q_PROPERTY(double canvasScale READ canvasScale NOTIFY cameraChanged)
    Q_PROPERTY(QVariantMap animationCamera READ animationCameraPourVue NOTIFY cameraChanged)
    Q_PROPERTY(QVariantList scenes READ scenesPourVue NOTIFY scenesChanged)
    Q_PROPERTY(QString sceneActive READ sceneActive NOTIFY sceneActiveChanged)
    Q_PROPERTY(bool galerieVisible READ galerieVisible WRITE setGalerieVisible NOTIFY galerieVisibleChanged)
public:
    using Positions = QHash<QString, QPointF>;
    using Tailles = QHash<QString, QSizeF>;

    explicit LayoutStore(QObject *parent = nullptr);

    // The camera: a canvas point p shows at canvasOffset + canvasScale × p.
    QPointF canvasOffset() const { return m_offset; }
    double canvasScale() const { return m_scale; }
    void setCamera(QPointF offset, double scale, std::optional<AnimationLayout> animation = std::nullopt);
    void setCanvasOffset(QPointF offset, std::optional<AnimationLayout> animation = std::nullopt);
    AnimationLayout animationCamera() const { return m_animationCamera; }

    const Positions &positions() const { return m_positions; }
    std::optional<QPointF> position(const QString &id) const;
    void setPositions(Positions positions, std::optional<AnimationLayout> animation = std::nullopt);
    void setPosition(const QString &id, QPointF centre,
                     std::optional<AnimationLayout> animation = std::nullopt);
    void retirerPosition(const QString &id);
    // The given positions written over the others, in place: a pass that places a few nodes
    // among thousands copies and compares none of the rest.
    void changerPositions(const Positions &valeurs, std::optional<AnimationLayout> animation = std::nullopt);
    // How the last change of positions is to be shown.
    AnimationLayout animationPositions() const { return m_animationPositions; }
    // While a change of positions or sizes is announced: the ids it gave or changed, when it
    // removed none; otherwise none, and a listener looks at every node. A canvas may hold
    // thousands of nodes, and a pass that places one more must not have each listener compare
    // them all.
    const std::optional<QStringList> &touches() const { return m_touches; }

    // Sizes never animate.
    const Tailles &sizes() const { return m_sizes; }
    std::optional<QSizeF> size(const QString &id) const;
    void setSizes(Tailles sizes);
    void setSize(const QString &id, QSizeF taille);
    void retirerSize(const QString &id);
    void changerTailles(const Tailles &valeurs);
    // Counts the changes of positions and sizes: while it holds, no node moved or changed size.
    quint64 version() const { return m_version; }

    const Tailles &slotJitter() const { return m_slotJitter; }
    void setSlotJitter(Tailles valeur);

    // Card columns and orders of the layout pass: not observed.
    QHash<QString, int> cardColumn;
    QHash<QString, double> cardOrder;
    // The system's reduce-motion setting, as the canvas view last read it.
    bool reduceMotion = false;

    const QList<SceneWorkspace> &scenes() const { return m_scenes; }
    void setScenes(QList<SceneWorkspace> scenes);
    // The main scene's name follows the interface language (on "wx.appLanguageChanged").
    void renommerDansLaLangue();
    const QString &sceneActive() const { return m_sceneActive; }
    void setSceneActive(const QString &id);
    bool galerieVisible() const { return m_galerieVisible; }
    void setGalerieVisible(bool valeur);

    // The active scene, a copy: the scene whose id is the active id, else the main scene.
    SceneWorkspace sceneCourante() const;
    // The active scene's folder, normalised, when the scene is local and has one.
    std::optional<QString> dossierDeSceneCourante() const;
    // The active scene's host, when the scene is remote and that host is still known.
    std::optional<HoteSSH> hoteDeSceneCourante(const QList<HoteSSH> &hotes) const;

    // The animation that writes given none take until the guard goes.
    AnimationLayout animationAmbiante() const { return m_ambiante; }
    class Ambiance {
    public:
        Ambiance(LayoutStore &store, AnimationLayout animation);
        ~Ambiance();
        Ambiance(const Ambiance &) = delete;
        Ambiance &operator=(const Ambiance &) = delete;

    private:
        LayoutStore &m_store;
        AnimationLayout m_avant;
    };

signals:
    void cameraChanged();
    void positionsChanged();
    void sizesChanged();
    void slotJitterChanged();
    void scenesChanged();
    void sceneActiveChanged();
    void galerieVisibleChanged();

private:
    AnimationLayout animation(std::optional<AnimationLayout> donnee) const
    {
        return donnee.value_or(m_ambiante);
    }
    QVariantMap animationCameraPourVue() const { return m_animationCamera.pourVue(); }
    QVariantList scenesPourVue() const;

    QPointF m_offset{0, 0};
    double m_scale = 1.0;
    AnimationLayout m_animationCamera;
    Positions m_positions;
    std::optional<QStringList> m_touches;
    quint64 m_version = 0;
    AnimationLayout m_animationPositions;
    Tailles m_sizes;
    Tailles m_slotJitter;
    QList<SceneWorkspace> m_scenes{SceneWorkspace::principale()};
    QString m_sceneActive = SceneWorkspace::principale().id;
    bool m_galerieVisible = false;
    AnimationLayout m_ambiante;
};
