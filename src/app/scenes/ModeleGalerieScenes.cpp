#include "scenes/ModeleGalerieScenes.h"

#include "scenes/ApercuScene.h"
#include "scenes/LayoutStore.h"
#include "scenes/NavigationScenes.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/SessionTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetreAgent.h"
#include "windows/FenetresStore.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>

namespace GalerieScenes {

QStringList idsCourants(const QList<SessionTerminal> &sessions, const QSet<QString> &masquees,
                        const QList<FenetreAgent> &fenetres)
{
    QList<const SessionTerminal *> terms;
    for (const SessionTerminal &s : sessions)
        if (!masquees.contains(s.sessionId))
            terms.append(&s);
    std::stable_sort(terms.begin(), terms.end(), [](auto *a, auto *b) { return a->rang < b->rang; });
    QList<const FenetreAgent *> agents;
    for (const FenetreAgent &f : fenetres)
        agents.append(&f);
    std::stable_sort(agents.begin(), agents.end(), [](auto *a, auto *b) { return a->rang < b->rang; });
    QStringList ids;
    for (const SessionTerminal *s : terms)
        ids.append(s->sessionId);
    for (const FenetreAgent *f : agents)
        ids.append(toRaw(f->kind));
    return ids;
}

QString sousTitre(const SceneWorkspace &scene, const QString &home)
{
    if (!scene.dossier || scene.dossier->isEmpty())
        return L(QStringLiteral("sans dossier"));
    if (scene.hote)
        return *scene.dossier;
    return ApercuScene::cheminCourt(SceneWorkspace::normaliserDossier(*scene.dossier), home);
}

Carte carte(const SceneWorkspace &scene, const QString &sceneActive, const QString &home, double maintenant,
            const QStringList &idsCourantsVivants, PlanFenetres planCourant)
{
    Carte c;
    c.id = scene.id;
    c.titre = scene.libelle();
    c.distant = scene.hote.has_value();
    c.courante = scene.id == sceneActive;
    c.sousTitre = sousTitre(scene, home);
    c.age = ApercuScene::depuis(scene.vueLe, maintenant);
    c.etiquette = c.courante ? Lf(QStringLiteral("%@ — scène courante"), c.titre)
                             : Lf(QStringLiteral("Aller à la scène %@"), c.titre);
    if (c.courante) {
        c.ids = idsCourantsVivants;
        c.plan = planCourant;
    } else {
        c.ids = scene.terminaux + scene.agents;
        c.plan = scene.plan;
    }
    return c;
}

QString compte(qsizetype scenes)
{
    if (scenes == 1)
        return L(QStringLiteral("une scène · un dossier, un espace de travail"));
    return Lf(QStringLiteral("%lld scènes · cliquez pour y entrer"), qlonglong(scenes));
}

} // namespace GalerieScenes

QList<QMetaObject::Connection> ModeleGalerieScenes::brancher(AppState &app)
{
    // The live canvas only matters to the current card while the board is shown.
    const auto siVisible = [this] {
        if (visible())
            emit change();
    };
    return {connect(&app.geo(), &LayoutStore::galerieVisibleChanged, this, &ModeleGalerieScenes::change),
            connect(&app.terminaux(), &TerminauxStore::sessionsChanged, this, siVisible),
            connect(&app.fenetres(), &FenetresStore::fenetresChanged, this, siVisible),
            connect(&app.fenetres(), &FenetresStore::masqueesChanged, this, siVisible),
            connect(&app.fenetres(), &FenetresStore::planChanged, this, siVisible)};
}

bool ModeleGalerieScenes::visible() const { return m_app && m_app->geo().galerieVisible(); }

QString ModeleGalerieScenes::compte() const
{
    return GalerieScenes::compte(m_app ? m_app->geo().scenes().size() : 0);
}

QList<GalerieScenes::Carte> ModeleGalerieScenes::cartesDetail() const
{
    if (!m_app)
        return {};
    const LayoutStore &geo = m_app->geo();
    const FenetresStore &f = m_app->fenetres();
    const QStringList vivants = GalerieScenes::idsCourants(m_app->terminaux().sessions(), f.masquees(), f.fenetres());
    const double maintenant = m_app->horloge().maintenant().toMSecsSinceEpoch() / 1000.0;
    QList<GalerieScenes::Carte> liste;
    for (const SceneWorkspace &s : geo.scenes())
        liste.append(GalerieScenes::carte(s, geo.sceneActive(), QDir::homePath(), maintenant, vivants, f.plan()));
    return liste;
}

QVariantList ModeleGalerieScenes::cartes() const
{
    QVariantList liste;
    for (const GalerieScenes::Carte &c : cartesDetail())
        liste.append(QVariantMap{{QStringLiteral("id"), c.id},
                                 {QStringLiteral("titre"), c.titre},
                                 {QStringLiteral("distant"), c.distant},
                                 {QStringLiteral("courante"), c.courante},
                                 {QStringLiteral("sousTitre"), c.sousTitre},
                                 {QStringLiteral("age"), c.age},
                                 {QStringLiteral("etiquette"), c.etiquette}});
    return liste;
}

QVariantList ModeleGalerieScenes::cadres(const QString &sceneId, double largeur, double hauteur) const
{
    QVariantList liste;
    for (const GalerieScenes::Carte &c : cartesDetail()) {
        if (c.id != sceneId)
            continue;
        for (const QRectF &r : ApercuScene::cadres(c.ids, c.plan, QSizeF(largeur, hauteur), 5))
            liste.append(QVariantMap{{QStringLiteral("x"), r.x()},
                                     {QStringLiteral("y"), r.y()},
                                     {QStringLiteral("width"), r.width()},
                                     {QStringLiteral("height"), r.height()}});
        break;
    }
    return liste;
}

void ModeleGalerieScenes::survoler(const QString &sceneId, bool dedans)
{
    QString suivant = m_survolee;
    if (dedans)
        suivant = sceneId;
    else if (m_survolee == sceneId)
        suivant.clear();
    if (suivant == m_survolee)
        return;
    m_survolee = suivant;
    emit survoleeChanged();
}

void ModeleGalerieScenes::entrer(const QString &sceneId)
{
    if (m_app)
        NavigationScenes::de(*m_app).entrerDepuisLaGalerie(sceneId);
}

void ModeleGalerieScenes::nouvelleScene()
{
    if (!m_app)
        return;
    NavigationScenes &n = NavigationScenes::de(*m_app);
    n.cacherGalerie();
    n.nouvelleSceneDossier();
}

void ModeleGalerieScenes::fermer()
{
    if (m_app)
        NavigationScenes::de(*m_app).cacherGalerie();
}
