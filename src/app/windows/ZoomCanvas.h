#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class AppState;
class Echeance;

// The zoom dial's arithmetic: the bounded scale a factor leads to, and the camera that keeps
// the viewport's centre in place.
namespace ZoomCanvas {

inline constexpr double facteur = 1.15;
inline constexpr int extinctionMs = 1600;

struct Camera {
    QPointF decalage;
    double echelle = 1;
    bool operator==(const Camera &) const = default;
};

double cible(double echelle, double facteur, double minimum);
// None when the scale is already at the bound the factor pushes towards.
std::optional<Camera> zoomer(const Camera &camera, QSizeF viewport, double facteur, double minimum);
// "115%": the scale as a rounded percentage.
QString lecture(double echelle);

} // namespace ZoomCanvas

// The capsule of camera controls at the bottom left: shown by every camera change, gone 1.6 s
// after the last one.
class CadranZoom : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(QString lecture READ lecture NOTIFY cameraLue)
    Q_PROPERTY(QString libelleLecture READ libelleLecture NOTIFY cameraLue)
public:
    explicit CadranZoom(QObject *parent = nullptr);
    ~CadranZoom() override;

    QObject *appObjet() const;
    void setApp(QObject *app);
    void setApp(AppState *app);
    bool visible() const { return m_visible; }
    QString lecture() const;
    QString libelleLecture() const;

    // Shows the dial and restarts its fade-out.
    Q_INVOKABLE void reveiller();
    Q_INVOKABLE void zoomer(double facteur);
    // Scale 1, the offset kept.
    Q_INVOKABLE void revenirA100();
    Q_INVOKABLE void recadrer();
    // Opens the recipe editor on the current scene.
    Q_INVOKABLE void sauverRecette();

signals:
    void appChanged();
    void visibleChanged();
    void cameraLue();

private:
    void cameraChangee();

    QPointer<AppState> m_app;
    QMetaObject::Connection m_lien;
    std::optional<ZoomCanvas::Camera> m_vue;
    bool m_visible = false;
    std::unique_ptr<Echeance> m_extinction;
};
