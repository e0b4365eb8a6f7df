#include "windows/ModeleSelecteurScene.h"

#include "hosts/HotesStore.h"
#include "scenes/LayoutStore.h"
#include "scenes/NavigationScenes.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace SelecteurScene {

Face face(const SceneWorkspace &active)
{
    Face f;
    f.libelle = active.libelle();
    f.distant = active.hote.has_value() && !active.hote->isEmpty();
    if (f.distant) {
        f.etiquette = Lf(QStringLiteral("Scène courante — %@, sur %@"), active.nom, *active.hote);
        const QString dossier = active.dossier && !active.dossier->isEmpty()
                                    ? QStringLiteral(" · ") + *active.dossier
                                    : QString();
        f.aide = Lf(QStringLiteral("Scène distante sur %@%@ — tout terminal ouvert ici y naît"), *active.hote, dossier);
    } else {
        f.etiquette = L(QStringLiteral("Scène courante"));
        f.aide = L(QStringLiteral("Changer d'espace de travail — chaque scène a ses fenêtres et son arrangement"));
    }
    return f;
}

QList<Entree> entrees(const QList<SceneWorkspace> &scenes, const QString &sceneActive)
{
    QList<Entree> liste;
    for (const SceneWorkspace &s : scenes) {
        const QString symbole = s.id == sceneActive ? QStringLiteral("checkmark")
                                : s.hote        ? QStringLiteral("network")
                                : s.dossier     ? QStringLiteral("folder")
                                                : QStringLiteral("rectangle.3.group");
        liste.append({s.id, s.libelle(), symbole});
    }
    return liste;
}

std::optional<QString> fermer(const QList<SceneWorkspace> &scenes, const SceneWorkspace &active)
{
    if (scenes.size() < 2)
        return std::nullopt;
    return Lf(QStringLiteral("Fermer « %@ »"), active.nom);
}

} // namespace SelecteurScene

QList<QMetaObject::Connection> ModeleSelecteurScene::brancher(AppState &app)
{
    return {connect(&app.hotes(), &HotesStore::hotesChanged, this, &ModeleSelecteurScene::change)};
}

SelecteurScene::Face ModeleSelecteurScene::face() const
{
    return m_app ? SelecteurScene::face(m_app->geo().sceneCourante()) : SelecteurScene::Face{};
}

QVariantList ModeleSelecteurScene::entreesPourVue() const
{
    QVariantList liste;
    if (!m_app)
        return liste;
    for (const auto &e : SelecteurScene::entrees(m_app->geo().scenes(), m_app->geo().sceneActive()))
        liste.append(QVariantMap{{QStringLiteral("id"), e.id},
                                 {QStringLiteral("libelle"), e.libelle},
                                 {QStringLiteral("symbole"), e.symbole}});
    return liste;
}

QStringList ModeleSelecteurScene::hotes() const
{
    QStringList noms;
    if (m_app)
        for (const HoteSSH &h : m_app->hotes().hotes())
            noms.append(h.nom);
    return noms;
}

QString ModeleSelecteurScene::libelleFermer() const
{
    if (!m_app)
        return {};
    return SelecteurScene::fermer(m_app->geo().scenes(), m_app->geo().sceneCourante()).value_or(QString());
}

void ModeleSelecteurScene::aller(const QString &sceneId)
{
    if (m_app)
        NavigationScenes::de(*m_app).basculerScene(sceneId);
}

void ModeleSelecteurScene::toutesLesScenes()
{
    if (m_app)
        NavigationScenes::de(*m_app).montrerGalerie();
}

void ModeleSelecteurScene::nouvelleScene()
{
    if (m_app)
        NavigationScenes::de(*m_app).nouvelleSceneDossier();
}

void ModeleSelecteurScene::nouvelleSurHote(const QString &hote)
{
    if (!m_app)
        return;
    if (const auto &f = NavigationScenes::de(*m_app).crochets.nouvelleSceneDistante)
        f(hote, std::nullopt);
}

void ModeleSelecteurScene::fermerActive()
{
    if (!m_app)
        return;
    if (const auto &f = NavigationScenes::de(*m_app).crochets.fermerScene)
        f(m_app->geo().sceneActive());
}
