#include "scenes/LayoutStore.h"

namespace {

// The ids `apres` gives or changes over `avant`; none when it drops some of `avant`'s.
template <typename H> std::optional<QStringList> difference(const H &avant, const H &apres)
{
    QStringList ids;
    qsizetype communs = 0;
    for (auto it = apres.cbegin(); it != apres.cend(); ++it) {
        const auto a = avant.constFind(it.key());
        if (a == avant.cend()) {
            ids.append(it.key());
            continue;
        }
        ++communs;
        if (!(*a == *it))
            ids.append(it.key());
    }
    if (communs < avant.size())
        return std::nullopt;
    return ids;
}

} // namespace

LayoutStore::LayoutStore(QObject *parent) : QObject(parent) {}

void LayoutStore::setCamera(QPointF offset, double scale, std::optional<AnimationLayout> anim)
{
    if (offset == m_offset && scale == m_scale)
        return;
    m_offset = offset;
    m_scale = scale;
    m_animationCamera = animation(anim);
    emit cameraChanged();
}

void LayoutStore::setCanvasOffset(QPointF offset, std::optional<AnimationLayout> anim)
{
    setCamera(offset, m_scale, anim);
}

std::optional<QPointF> LayoutStore::position(const QString &id) const
{
    const auto it = m_positions.constFind(id);
    return it == m_positions.cend() ? std::nullopt : std::optional(*it);
}

void LayoutStore::setPositions(Positions positions, std::optional<AnimationLayout> anim)
{
    std::optional<QStringList> touches = difference(m_positions, positions);
    if (touches && touches->isEmpty())
        return;
    m_positions = std::move(positions);
    m_animationPositions = animation(anim);
    m_touches = std::move(touches);
    ++m_version;
    emit positionsChanged();
    m_touches.reset();
}

void LayoutStore::setPosition(const QString &id, QPointF centre, std::optional<AnimationLayout> anim)
{
    const auto it = m_positions.constFind(id);
    if (it != m_positions.cend() && *it == centre)
        return;
    m_positions.insert(id, centre);
    m_animationPositions = animation(anim);
    m_touches = QStringList{id};
    ++m_version;
    emit positionsChanged();
    m_touches.reset();
}

void LayoutStore::changerPositions(const Positions &valeurs, std::optional<AnimationLayout> anim)
{
    QStringList touches;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        const auto avant = m_positions.constFind(it.key());
        if (avant != m_positions.cend() && *avant == *it)
            continue;
        m_positions.insert(it.key(), *it);
        touches.append(it.key());
    }
    if (touches.isEmpty())
        return;
    m_animationPositions = animation(anim);
    m_touches = std::move(touches);
    ++m_version;
    emit positionsChanged();
    m_touches.reset();
}

void LayoutStore::retirerPosition(const QString &id)
{
    if (m_positions.remove(id)) {
        m_animationPositions = AnimationLayout::aucune();
        ++m_version;
        emit positionsChanged();
    }
}

std::optional<QSizeF> LayoutStore::size(const QString &id) const
{
    const auto it = m_sizes.constFind(id);
    return it == m_sizes.cend() ? std::nullopt : std::optional(*it);
}

void LayoutStore::setSizes(Tailles sizes)
{
    std::optional<QStringList> touches = difference(m_sizes, sizes);
    if (touches && touches->isEmpty())
        return;
    m_sizes = std::move(sizes);
    m_touches = std::move(touches);
    ++m_version;
    emit sizesChanged();
    m_touches.reset();
}

void LayoutStore::setSize(const QString &id, QSizeF taille)
{
    const auto it = m_sizes.constFind(id);
    if (it != m_sizes.cend() && *it == taille)
        return;
    m_sizes.insert(id, taille);
    m_touches = QStringList{id};
    ++m_version;
    emit sizesChanged();
    m_touches.reset();
}

void LayoutStore::changerTailles(const Tailles &valeurs)
{
    QStringList touches;
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it) {
        const auto avant = m_sizes.constFind(it.key());
        if (avant != m_sizes.cend() && *avant == *it)
            continue;
        m_sizes.insert(it.key(), *it);
        touches.append(it.key());
    }
    if (touches.isEmpty())
        return;
    m_touches = std::move(touches);
    ++m_version;
    emit sizesChanged();
    m_touches.reset();
}

void LayoutStore::retirerSize(const QString &id)
{
    if (m_sizes.remove(id)) {
        ++m_version;
        emit sizesChanged();
    }
}

void LayoutStore::setSlotJitter(Tailles valeur)
{
    if (valeur == m_slotJitter)
        return;
    m_slotJitter = std::move(valeur);
    emit slotJitterChanged();
}

void LayoutStore::setScenes(QList<SceneWorkspace> scenes)
{
    // A session saved in another language named the main scene in that language.
    for (SceneWorkspace &s : scenes)
        SceneWorkspace::nommerDansLaLangue(s);
    if (scenes == m_scenes)
        return;
    m_scenes = std::move(scenes);
    emit scenesChanged();
}

void LayoutStore::renommerDansLaLangue()
{
    bool change = false;
    for (SceneWorkspace &s : m_scenes)
        change |= SceneWorkspace::nommerDansLaLangue(s);
    if (change)
        emit scenesChanged();
}

void LayoutStore::setSceneActive(const QString &id)
{
    if (id == m_sceneActive)
        return;
    m_sceneActive = id;
    emit sceneActiveChanged();
}

void LayoutStore::setGalerieVisible(bool valeur)
{
    if (valeur == m_galerieVisible)
        return;
    m_galerieVisible = valeur;
    emit galerieVisibleChanged();
}

SceneWorkspace LayoutStore::sceneCourante() const
{
    for (const SceneWorkspace &s : m_scenes)
        if (s.id == m_sceneActive)
            return s;
    return SceneWorkspace::principale();
}

std::optional<QString> LayoutStore::dossierDeSceneCourante() const
{
    const SceneWorkspace scene = sceneCourante();
    if (scene.hote || !scene.dossier)
        return std::nullopt;
    return SceneWorkspace::normaliserDossier(*scene.dossier);
}

std::optional<HoteSSH> LayoutStore::hoteDeSceneCourante(const QList<HoteSSH> &hotes) const
{
    const SceneWorkspace scene = sceneCourante();
    if (!scene.hote)
        return std::nullopt;
    for (const HoteSSH &h : hotes)
        if (h.nom == *scene.hote)
            return h;
    return std::nullopt;
}

QVariantList LayoutStore::scenesPourVue() const
{
    QVariantList liste;
    for (const SceneWorkspace &s : m_scenes)
        liste.append(QVariantMap{{QStringLiteral("id"), s.id},
                                 {QStringLiteral("nom"), s.nom},
                                 {QStringLiteral("libelle"), s.libelle()}});
    return liste;
}

LayoutStore::Ambiance::Ambiance(LayoutStore &store, AnimationLayout animation)
    : m_store(store), m_avant(store.m_ambiante)
{
    store.m_ambiante = animation;
}

LayoutStore::Ambiance::~Ambiance()
{
    m_store.m_ambiante = m_avant;
}
