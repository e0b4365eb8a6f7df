#pragma once

#include "shell/Crochet.h"
#include "windows/MiniCarteSpatiale.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class Echeance;

// What the canvas minimap draws and when: the windows shown (the staged or maximised one
// alone), the drawings and the visible part of the canvas fitted into its 96 × 54 area; it
// shows for 4 seconds after that picture last changed, or while the pointer is over it, on a
// half-second clock. Made by the minimap view with the application state; GUI thread only.
class ModeleMiniCarte : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setAppObjet NOTIFY appChanged)
    Q_PROPERTY(bool presente READ presente NOTIFY projectionChanged)
    // A card lies under the minimap's corner: the minimap steps aside, drawn nowhere and
    // taking no pointer, so that the card's buttons stay seen and reachable.
    Q_PROPERTY(bool recouvre READ recouvre NOTIFY projectionChanged)
    Q_PROPERTY(bool montree READ montree NOTIFY montreeChanged)
    Q_PROPERTY(bool survol READ survol WRITE setSurvol NOTIFY montreeChanged)
    // {id, x, y, width, height, focus} in the area's points, in display order.
    Q_PROPERTY(QVariantList fenetres READ fenetresPourVue NOTIFY projectionChanged)
    Q_PROPERTY(QVariantList dessins READ dessinsPourVue NOTIFY projectionChanged)
    Q_PROPERTY(QRectF cadreVisible READ cadreVisiblePourVue NOTIFY projectionChanged)
    Q_PROPERTY(bool sceneDistante READ sceneDistante NOTIFY projectionChanged)
    Q_PROPERTY(QString libelle READ libelle NOTIFY projectionChanged)
public:
    static constexpr QSizeF zone{96, 54};
    static constexpr std::chrono::milliseconds periodePouls{500};
    static constexpr std::chrono::milliseconds dureeVisible{4000};
    static constexpr double echelleMin = 0.01;

    explicit ModeleMiniCarte(QObject *parent = nullptr);
    ~ModeleMiniCarte() override;

    void setApp(AppState *app);

    // The windows drawn: the staged one alone, else those not hidden, the maximised one alone.
    static QStringList montrees(const QStringList &ordonnes, const std::optional<QString> &stage,
                                const QSet<QString> &masquees, const std::optional<QString> &agrandie);
    // The visible part of the canvas, in canvas coordinates.
    static QRectF cadreVisible(double echelle, QPointF decalage, QSizeF viewport);
    static bool visible(bool survol, const QDateTime &maintenant, const QDateTime &dernierChangement);
    // Where the root view anchors the minimap in the canvas's viewport: 18 from the right
    // edge, 74 above the bottom one.
    static QRectF place(QSizeF viewport);

    bool presente() const { return (!m_ids.isEmpty() || !m_projection.dessins.isEmpty()) && !m_recouvre; }
    bool recouvre() const { return m_recouvre; }
    bool montree() const { return visible(m_survol, m_maintenant, m_dernierChangement); }
    bool survol() const { return m_survol; }
    void setSurvol(bool valeur);
    const QStringList &ids() const { return m_ids; }
    const MiniCarteSpatiale::Projection &projection() const { return m_projection; }
    bool sceneDistante() const;
    QString libelle() const;
    const QDateTime &dernierChangement() const { return m_dernierChangement; }
    const QDateTime &maintenant() const { return m_maintenant; }
    QVariantList fenetresPourVue() const;

    // A click on a window's rectangle focuses that window.
    Q_INVOKABLE void cliquer(const QString &id);

    // The drawn shapes' frames in canvas coordinates.
    Crochet<QList<QRectF>()> dessins{"ModeleMiniCarte::dessins"};

signals:
    void appChanged();
    void projectionChanged();
    void montreeChanged();

private:
    QObject *appObjet() const;
    void setAppObjet(QObject *app);
    QVariantList dessinsPourVue() const;
    QRectF cadreVisiblePourVue() const { return m_projection.viewport; }
    void recalculer();
    void armerPouls();
    QRectF rectFenetre(const QString &id) const;

    QPointer<AppState> m_app;
    QStringList m_ids;
    MiniCarteSpatiale::Projection m_projection;
    QDateTime m_dernierChangement;
    QDateTime m_maintenant;
    bool m_survol = false;
    bool m_recouvre = false;
    std::unique_ptr<Echeance> m_pouls;
    QList<QMetaObject::Connection> m_connexions;
};
