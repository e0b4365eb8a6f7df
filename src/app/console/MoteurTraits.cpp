#include "console/MoteurTraits.h"

#include "console/AncreOrbeMicro.h"
#include "console/TraceCausalite.h"
#include "kit/temps/Horloge.h"
#include "kit/temps/HorlogeRalentie.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"

#include <QProcessEnvironment>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Read at every event, so a test can switch it on and off.
void tracer(const QString &ligne)
{
    if (QProcessEnvironment::systemEnvironment().value(QStringLiteral("WX_TRACE_FX")) != u"1")
        return;
    std::fputs(("[FX] " + ligne + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

QString decimal(double x)
{
    QString t = QString::number(x, 'g', 15);
    if (!t.contains(u'.') && !t.contains(u'e') && !t.contains(u'n') && !t.contains(u'i'))
        t += QStringLiteral(".0");
    return t;
}

QString point(QPointF p) { return u'(' + decimal(p.x()) + QStringLiteral(", ") + decimal(p.y()) + u')'; }

QString majuscules(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

} // namespace

MoteurTraits::MoteurTraits(QObject *parent) : QObject(parent) {}

MoteurTraits::MoteurTraits(Horloge &horloge, double secondeChance, QObject *parent)
    : QObject(parent), m_horloge(&horloge), m_secondeChance(secondeChance)
{
}

MoteurTraits::~MoteurTraits() = default;

void MoteurTraits::brancher(FXVocalBus *bus, Centre centre, VersEcran versEcran, Inventaire inventaire)
{
    m_centre = std::move(centre);
    m_versEcran = std::move(versEcran);
    m_inventaire = std::move(inventaire);
    if (!bus || bus == m_bus)
        return;
    QObject::disconnect(m_abonnement);
    m_bus = bus;
    m_abonnement = connect(bus, &FXVocalBus::traitsChanged, this, [this] {
        if (m_bus)
            accueillir(m_bus->traits());
    });
    accueillir(bus->traits());
}

void MoteurTraits::accueillir(const QList<FXVocalBus::Trait> &traits)
{
    for (const FXVocalBus::Trait &t : traits) {
        if (m_enCharge.contains(t.id))
            continue;
        m_enCharge.insert(t.id);
        prendreEnCharge(t, false);
    }
}

void MoteurTraits::prendreEnCharge(const FXVocalBus::Trait &trait, bool deuxiemeEssai)
{
    if (!m_enCharge.contains(trait.id))
        return;
    if (const auto p = m_centre ? m_centre(trait.cible) : std::nullopt) {
        tracer((deuxiemeEssai ? QStringLiteral("vol (2e chance) cible=") : QStringLiteral("vol cible=")) + trait.cible +
               QStringLiteral(" centre=") + point(*p));
        voler(trait, *p);
        return;
    }
    if (!deuxiemeEssai) {
        planifier(trait.id, m_secondeChance, [this, trait] { prendreEnCharge(trait, true); });
        return;
    }
    if (trait.centreSecoursMonde) {
        const QPointF p = m_versEcran ? m_versEcran(*trait.centreSecoursMonde) : *trait.centreSecoursMonde;
        tracer(QStringLiteral("vol (secours) cible=") + trait.cible + QStringLiteral(" centre=") + point(p));
        voler(trait, p);
        return;
    }
    QStringList ids;
    for (const QString &id : m_inventaire ? m_inventaire() : QStringList())
        ids << u'"' + id + u'"';
    tracer(QStringLiteral("SANS-FRAME cible=") + trait.cible + QStringLiteral(" — retiré sans dessin (positions: [") +
           ids.join(QStringLiteral(", ")) + QStringLiteral("])"));
    retirer(trait.id);
}

void MoteurTraits::voler(const FXVocalBus::Trait &trait, QPointF p)
{
    m_vols.insert(trait.id, Vol{trait.id, trait.source, p, trait.inverse, trait.delai, maintenant()});
    emit volsChanged();
    const QUuid id = trait.id;
    planifier(id, trait.delai + (trait.inverse ? dureeRetour : dureeAller), [this, id] { retirer(id); });
}

void MoteurTraits::planifier(const QUuid &id, double secondes, std::function<void()> action)
{
    if (!m_horloge)
        return;
    const auto ms = std::chrono::milliseconds(qRound64(std::max(0.0, secondes) * 1000));
    m_attentes[id] = m_horloge->apres(ms, [this, id, action = std::move(action)] {
        // The handle leaves first: the action may plan the next wait under the same id.
        std::unique_ptr<Echeance> garde;
        if (const auto it = m_attentes.find(id); it != m_attentes.end()) {
            garde = std::move(it->second);
            m_attentes.erase(it);
        }
        action();
    });
}

void MoteurTraits::retirer(const QUuid &id)
{
    if (!m_enCharge.remove(id))
        return;
    if (m_vols.remove(id))
        emit volsChanged();
    if (m_bus)
        m_bus->retirerTrait(id.toString(QUuid::WithoutBraces));
    tracer(QStringLiteral("retiré id=") + majuscules(id));
}

QList<MoteurTraits::Vol> MoteurTraits::volsTries() const
{
    QList<Vol> l = m_vols.values();
    std::stable_sort(l.begin(), l.end(), [](const Vol &a, const Vol &b) {
        if (a.depart != b.depart)
            return a.depart < b.depart;
        return majuscules(a.id) < majuscules(b.id);
    });
    return l;
}

QDateTime MoteurTraits::maintenant() const
{
    return m_horloge ? m_horloge->maintenant() : QDateTime::currentDateTimeUtc();
}

double MoteurTraits::ralenti() const { return m_horlogeRalentie ? facteurRalenti("WX_FX_RALENTI") : 1; }

QObject *MoteurTraits::appObjet() const { return m_app.data(); }

void MoteurTraits::setApp(QObject *objet)
{
    auto *app = qobject_cast<AppState *>(objet);
    if (app == m_app)
        return;
    m_app = app;
    if (app) {
        if (!m_horlogeRalentie)
            m_horlogeRalentie = horlogeRalentieSelon("WX_FX_RALENTI");
        m_horloge = m_horlogeRalentie ? m_horlogeRalentie.get() : &app->horloge();
        QPointer<AppState> a(app);
        // Read at each call, so pans and zooms need no new wiring.
        brancher(
            &app->fxVocal(),
            [a](const QString &id) -> std::optional<QPointF> {
                if (!a)
                    return std::nullopt;
                const LayoutStore &geo = a->geo();
                const auto it = geo.positions().constFind(id);
                if (it == geo.positions().cend())
                    return std::nullopt;
                return *it * geo.canvasScale() + geo.canvasOffset();
            },
            [a](QPointF p) { return a ? p * a->geo().canvasScale() + a->geo().canvasOffset() : p; },
            [a] { return a ? a->geo().positions().keys() : QStringList(); });
    }
    emit appChanged();
}

QVariantList MoteurTraits::volsVue() const
{
    QVariantList l;
    for (const Vol &v : volsTries())
        l.append(QVariantMap{{QStringLiteral("id"), v.id.toString(QUuid::WithoutBraces)},
                             {QStringLiteral("source"), int(v.source)},
                             {QStringLiteral("x"), v.cible.x()},
                             {QStringLiteral("y"), v.cible.y()},
                             {QStringLiteral("inverse"), v.inverse},
                             {QStringLiteral("delai"), v.delai},
                             {QStringLiteral("depart"), double(v.depart.toMSecsSinceEpoch())}});
    return l;
}

QVariantMap MoteurTraits::courbe(const QVariantMap &vol, QPointF origine, QSizeF viewport) const
{
    const auto c = TraceCausalite::courbe(FXVocalBus::SourceTrait(vol.value(QStringLiteral("source")).toInt()),
                                          QPointF(vol.value(QStringLiteral("x")).toDouble(), vol.value(QStringLiteral("y")).toDouble()),
                                          vol.value(QStringLiteral("inverse")).toBool(), origine, viewport,
                                          AncreOrbeMicro::point());
    return {{QStringLiteral("dx"), c.debut.x()},    {QStringLiteral("dy"), c.debut.y()},
            {QStringLiteral("fx"), c.fin.x()},      {QStringLiteral("fy"), c.fin.y()},
            {QStringLiteral("cx"), c.controle.x()}, {QStringLiteral("cy"), c.controle.y()}};
}
