#include "windows/FenetresStore.h"

#include "scenes/LayoutStore.h"
#include "windows/FenetreLayout.h"

#include <algorithm>

namespace {

// `avant` runs between the change and its signal.
template <typename T, typename Signal, typename Avant = decltype([] {})>
bool changer(T &champ, T valeur, FenetresStore *store, Signal signal, Avant avant = {})
{
    if (champ == valeur)
        return false;
    champ = std::move(valeur);
    avant();
    emit(store->*signal)();
    return true;
}

} // namespace

FenetresStore::FenetresStore(QObject *parent) : QObject(parent) {}

void FenetresStore::setFenetres(QList<FenetreAgent> valeur)
{
    if (changer(m_fenetres, std::move(valeur), this, &FenetresStore::fenetresChanged, [this] { m_ordre.reset(); }))
        emit ordreChanged();
}

void FenetresStore::setDocs(QList<FenetreDoc> valeur)
{
    changer(m_docs, std::move(valeur), this, &FenetresStore::docsChanged);
}

void FenetresStore::setFocusId(std::optional<QString> valeur)
{
    changer(m_focusId, std::move(valeur), this, &FenetresStore::focusIdChanged);
}

void FenetresStore::setVedetteId(std::optional<QString> valeur)
{
    if (changer(m_vedetteId, std::move(valeur), this, &FenetresStore::vedetteIdChanged, [this] { m_ordre.reset(); }))
        emit ordreChanged();
}

void FenetresStore::setVoliereVisible(bool valeur)
{
    changer(m_voliereVisible, valeur, this, &FenetresStore::voliereVisibleChanged);
}

void FenetresStore::setAgrandieId(std::optional<QString> valeur)
{
    changer(m_agrandieId, std::move(valeur), this, &FenetresStore::agrandieIdChanged);
}

void FenetresStore::setStageId(std::optional<QString> valeur)
{
    changer(m_stageId, std::move(valeur), this, &FenetresStore::stageIdChanged);
}

void FenetresStore::setRangs(QHash<QString, double> valeur)
{
    if (changer(m_rangs, std::move(valeur), this, &FenetresStore::rangsChanged, [this] { m_ordre.reset(); }))
        emit ordreChanged();
}

void FenetresStore::setMasquees(QSet<QString> valeur)
{
    if (changer(m_masquees, std::move(valeur), this, &FenetresStore::masqueesChanged, [this] { m_ordre.reset(); }))
        emit ordreChanged();
}

void FenetresStore::setPlan(PlanFenetres valeur)
{
    changer(m_plan, valeur, this, &FenetresStore::planChanged);
}

void FenetresStore::setPlanAuto(bool valeur)
{
    changer(m_planAuto, valeur, this, &FenetresStore::planAutoChanged);
}

void FenetresStore::setSelecteurPlanVisible(bool valeur)
{
    changer(m_selecteurPlanVisible, valeur, this, &FenetresStore::selecteurPlanVisibleChanged);
}

QList<NoeudCanvas> FenetresStore::noeuds() const { return ordre().noeuds; }

QStringList FenetresStore::idsOrdonnes() const { return ordre().ids; }

std::optional<qsizetype> FenetresStore::placeOrdonnee(const QString &id) const
{
    const auto &places = ordre().places;
    const auto it = places.constFind(id);
    return it == places.cend() ? std::nullopt : std::optional(*it);
}

const FenetresStore::Ordre &FenetresStore::ordre() const
{
    if (m_ordre)
        return *m_ordre;
    QList<NoeudCanvas> liste;
    liste.reserve(m_fenetres.size() + m_rangs.size());
    const QSizeF tailleFlux = KindsNoeud::tailleSouhaitee(KindNoeud::flux);
    for (const FenetreAgent &f : m_fenetres)
        liste.append({f.id(), KindNoeud::flux, f.rang, tailleFlux});
    for (auto it = m_rangs.cbegin(); it != m_rangs.cend(); ++it) {
        if (const auto kind = KindsNoeud::pour(it.key()))
            liste.append({it.key(), *kind, it.value(), KindsNoeud::tailleSouhaitee(*kind)});
    }
    Ordre o;
    o.noeuds = NoeudCanvas::ordonnes(std::move(liste));
    QStringList ids;
    ids.reserve(o.noeuds.size());
    for (const NoeudCanvas &n : std::as_const(o.noeuds))
        ids.append(n.id);
    o.ids = FenetreLayout::ordonner(FenetreLayout::visibles(ids, m_masquees), m_vedetteId);
    o.places.reserve(o.ids.size());
    for (qsizetype i = 0; i < o.ids.size(); ++i)
        o.places.insert(o.ids[i], i);
    return m_ordre.emplace(std::move(o));
}

double FenetresStore::prochainRang() const
{
    std::optional<double> plusGrand;
    for (const FenetreAgent &f : m_fenetres)
        plusGrand = std::max(plusGrand.value_or(f.rang), f.rang);
    for (auto it = m_rangs.cbegin(); it != m_rangs.cend(); ++it)
        if (KindsNoeud::pour(it.key()))
            plusGrand = std::max(plusGrand.value_or(it.value()), it.value());
    return plusGrand ? *plusGrand + 1 : 1;
}

PlanFenetres FenetresStore::planPour(int n) const
{
    if (!m_planAuto)
        return m_plan;
    if (n == 3)
        return FenetreLayout::aUnApercu(idsOrdonnes()) ? PlanFenetres::PreviewAgents : PlanFenetres::Grille;
    return n == 2 ? PlanFenetres::Colonnes : PlanFenetres::Grille;
}

bool FenetresStore::aDesSurfacesDeTravail() const
{
    const QStringList ids = idsOrdonnes();
    return std::any_of(ids.begin(), ids.end(),
                       [](const QString &id) { return KindsNoeud::pour(id) != KindNoeud::agent; });
}

std::optional<FenetreAgent> FenetresStore::fenetre(AgentKind kind) const
{
    for (const FenetreAgent &f : m_fenetres)
        if (f.kind == kind)
            return f;
    return std::nullopt;
}

std::optional<AgentKind> FenetresStore::focus() const
{
    const QString prefixe = QStringLiteral("fen.");
    if (!m_focusId || !m_focusId->startsWith(prefixe))
        return std::nullopt;
    return agentKindFromRaw(m_focusId->mid(prefixe.size()));
}

void FenetresStore::setFocus(std::optional<AgentKind> kind)
{
    setFocusId(kind ? std::optional(FenetreAgent::idPour(*kind)) : std::nullopt);
}

QHash<QString, double> FenetresStore::rangsDe(KindNoeud kind) const
{
    QHash<QString, double> resultat;
    for (auto it = m_rangs.cbegin(); it != m_rangs.cend(); ++it)
        if (KindsNoeud::pour(it.key()) == kind)
            resultat.insert(it.key(), it.value());
    return resultat;
}

void FenetresStore::poser(KindNoeud kind, const QHash<QString, double> &rangs)
{
    QHash<QString, double> nouveaux;
    for (auto it = m_rangs.cbegin(); it != m_rangs.cend(); ++it)
        if (KindsNoeud::pour(it.key()) != kind)
            nouveaux.insert(it.key(), it.value());
    for (auto it = rangs.cbegin(); it != rangs.cend(); ++it)
        nouveaux.insert(it.key(), it.value());
    setRangs(std::move(nouveaux));
}

void FenetresStore::oublierLaVedetteDisparue(LayoutStore &geo)
{
    if (!m_vedetteId || idsOrdonnes().contains(*m_vedetteId))
        return;
    QList<SceneWorkspace> scenes = geo.scenes();
    for (SceneWorkspace &s : scenes) {
        if (s.id == geo.sceneActive()) {
            s.planAuto = true;
            geo.setScenes(std::move(scenes));
            break;
        }
    }
    setPlanAuto(true);
    setVedetteId(std::nullopt);
}
