#pragma once

#include "voice/FXVocalBus.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>

class AppState;
class Echeance;
class Horloge;

// The causality traces' engine: it takes each stroke the voice-effects bus posts, places it on
// the card it targets, keeps one flight per stroke for exactly as long as its animation lasts,
// then takes flight and stroke away. A target with no place yet gets a second chance a moment
// later, then the stroke's fallback centre, else it goes without being drawn. Draws nothing;
// GUI thread only.
class MoteurTraits : public QObject {
    Q_OBJECT
    // Set by the canvas view: the state's bus and its canvas geometry.
    Q_PROPERTY(QObject *app READ appObjet WRITE setApp NOTIFY appChanged)
    // The flights, earliest first: id, source, x, y (view points), inverse, delai (s), depart (ms since the epoch).
    Q_PROPERTY(QVariantList vols READ volsVue NOTIFY volsChanged)
    // How many times slower than the wall the traces run (1 but under WX_FX_RALENTI).
    Q_PROPERTY(double ralenti READ ralenti NOTIFY appChanged)
public:
    struct Vol {
        QUuid id;
        FXVocalBus::SourceTrait source = FXVocalBus::SourceTrait::barreCommande;
        QPointF cible;
        bool inverse = false;
        double delai = 0;
        QDateTime depart;
        bool operator==(const Vol &) const = default;
    };
    using Centre = std::function<std::optional<QPointF>(const QString &id)>;
    using VersEcran = std::function<QPointF(QPointF)>;
    using Inventaire = std::function<QStringList()>;

    // How long a drawn trace lasts after its delay: a comet then a ring forward; backward,
    // the ring and the comet together.
    static constexpr double dureeAller = 0.75;
    static constexpr double dureeRetour = 0.4;

    explicit MoteurTraits(QObject *parent = nullptr);
    MoteurTraits(Horloge &horloge, double secondeChance, QObject *parent = nullptr);
    ~MoteurTraits() override;

    // The position functions are replaced at each call; the bus is subscribed to once.
    void brancher(FXVocalBus *bus, Centre centre, VersEcran versEcran, Inventaire inventaire);

    QList<Vol> volsTries() const;
    bool enVol() const { return !m_vols.isEmpty(); }
    double ralenti() const;
    // The time the flights are drawn at: the engine's clock.
    QDateTime maintenant() const;
    Q_INVOKABLE double maintenantMs() const { return double(maintenant().toMSecsSinceEpoch()); }
    const QSet<QUuid> &enCharge() const { return m_enCharge; }

    QObject *appObjet() const;
    void setApp(QObject *app);
    QVariantList volsVue() const;
    // A flight of `vols` as the layer draws it: the start, end and control point of its curve
    // (dx, dy, fx, fy, cx, cy), for a layer at `origine` in the window, of that size.
    Q_INVOKABLE QVariantMap courbe(const QVariantMap &vol, QPointF origine, QSizeF viewport) const;

signals:
    void appChanged();
    void volsChanged();

private:
    void accueillir(const QList<FXVocalBus::Trait> &traits);
    void prendreEnCharge(const FXVocalBus::Trait &trait, bool deuxiemeEssai);
    void voler(const FXVocalBus::Trait &trait, QPointF p);
    void planifier(const QUuid &id, double secondes, std::function<void()> action);
    void retirer(const QUuid &id);

    Horloge *m_horloge = nullptr;
    // WX_FX_RALENTI=k: the application's traces k times slower, so a test sees a comet in flight.
    std::unique_ptr<Horloge> m_horlogeRalentie;
    double m_secondeChance = 0.2;
    QPointer<AppState> m_app;
    QPointer<FXVocalBus> m_bus;
    QMetaObject::Connection m_abonnement;
    Centre m_centre = [](const QString &) { return std::optional<QPointF>(); };
    VersEcran m_versEcran = [](QPointF p) { return p; };
    Inventaire m_inventaire = [] { return QStringList(); };
    QHash<QUuid, Vol> m_vols;
    QSet<QUuid> m_enCharge;
    // The pending delays; dropped with the engine, so none acts on a gone engine.
    std::map<QUuid, std::unique_ptr<Echeance>> m_attentes;
};
