#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class AppState;

// The markers on the viewport's edges that point at nodes lying wholly off screen, recomputed
// from the camera and the layout each time either changes.
namespace RevealBord {

enum class Bord { haut, bas, gauche, droite };
QString toRaw(Bord bord);

struct Rappel {
    QString id;
    Bord bord = Bord::haut;
    QPointF ancre; // the marker's centre, in viewport points
    bool operator==(const Rappel &) const = default;
};

struct Camera {
    QSizeF viewport;
    QPointF decalage;
    double echelle = 1;
};

// Half a marker: anchors keep this far inside every edge.
inline constexpr double retrait = 26;

// One reminder per candidate (each id once) that has a centre and whose on-screen frame misses
// the viewport; nothing before the viewport is measured or at a scale of zero or less.
QList<Rappel> rappels(const QStringList &candidats, const QHash<QString, QPointF> &centres,
                      const std::function<QSizeF(const QString &)> &tailleMonde, const Camera &camera);

// The same from the cockpit: the layout's cards and the visible windows under its camera.
QList<Rappel> rappels(const AppState &app);

} // namespace RevealBord

// What the edge layer draws, a row per reminder: a node's row stays while it is off screen, so
// its marker glides along the edge instead of being drawn anew. The tap brings one in.
class ModeleRappelsBord : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, BordRole, XRole, YRole };

    explicit ModeleRappelsBord(QObject *parent = nullptr);

    QObject *appObjet() const;
    void setApp(QObject *app);

    Q_INVOKABLE void amener(const QString &id);
    Q_INVOKABLE void recalculer();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void appChanged();

private:
    QPointer<AppState> m_app;
    QList<QMetaObject::Connection> m_liens;
    QList<RevealBord::Rappel> m_rappels;
};
