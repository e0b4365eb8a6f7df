#include "windows/FenetresStore.h"

#include "scenes/LayoutStore.h"
#include "windows/FenetreLayout.h"
#include "windows/SurfaceUtilitaire.h"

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
    if (changer(m_fenetres, std::move(valeur), this, &FenetresStore::fenetresChanged,
                [this] { m_ordre.reset(); }))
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
    if (changer(m_vedetteId, std::move(valeur), this, &FenetresStore::vedetteIdChanged,
                [this] { m_ordre.reset(); }))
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
    if (changer(m_rangs, std::move(valeur), this, &FenetresStore::rangsChanged, [this] {
            m_ordre.reset();
            ++m_versionRangs;
        }))
        emit ordreChanged();
}

void FenetresStore::changerRangs(const QList<std::pair<QString, double>> &ajouts, const QStringList &retraits)
{
    bool change = false;
    for (const QString &id : retraits)
        change |= m_rangs.remove(id);
    QList<std::pair<QString, double>> nouveaux;
    for (const auto &[id, rang] : ajouts) {
        const auto it = m_rangs.constFind(id);
        if (it != m_rangs.cend() && *it == rang)
            continue;
        if (it != m_rangs.cend())
            change = true; // a rank that moves reorders the nodes
        m_rangs.insert(id, rang);
        nouveaux.append({id, rang});
    }
    if (nouveaux.isEmpty() && !change)
        return;
    if (change || !prolongerOrdre(nouveaux))
        m_ordre.reset();
    ++m_versionRangs;
    emit rangsChanged();
    emit ordreChanged();
}

// The order as it stands, extended by nodes that come after every one of it; false when the
// order must be worked out again (the new nodes would not all go last, or change its head).
bool FenetresStore::prolongerOrdre(const QList<std::pair<QString, double>> &ajouts)
{
    if (!m_ordre || m_ordre->ids.isEmpty())
        return false;
    Ordre &o = *m_ordre;
    // The head stays: the featured node already leads, or a node that is no utility surface does.
    const QString &tete = o.ids.first();
    if (SurfacesUtilitaires::depuis(tete) && tete != m_vedetteId)
        return false;
    QList<NoeudCanvas> venus;
    for (const auto &[id, rang] : ajouts) {
        const auto kind = KindsNoeud::pour(id);
        if (!kind)
            continue;
        if (id == m_vedetteId || (!o.noeuds.isEmpty() && !(rang > o.noeuds.last().rang)))
            return false;
        venus.append({id, *kind, rang, KindsNoeud::tailleSouhaitee(*kind)});
    }
    for (NoeudCanvas &n : NoeudCanvas::ordonnes(std::move(venus))) {
        if (!m_masquees.contains(n.id)) {
            o.places.insert(n.id, o.ids.size());
            o.ids.append(n.id);
        }
        o.noeuds.append(std::move(n));
    }
    return true;
}

void FenetresStore::setMasquees(QSet<QString> valeur)
{
    if (changer(m_masquees, std::move(valeur), this, &FenetresStore::masqueesChanged,
                [this] { m_ordre.reset(); }))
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

QList<NoeudCanvas> FenetresStore::noeuds() const
{
    return ordre().noeuds;
}

QStringList FenetresStore::idsOrdonnes() const
{
    return ordre().ids;
}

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
    // The nodes are those ranks, kept sorted: the largest is the last.
    const QList<NoeudCanvas> &noeuds = ordre().noeuds;
    return noeuds.isEmpty() ? 1 : noeuds.last().rang + 1;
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
