#include "scenes/ScenesDistantes.h"

#include "scenes/OperationsScenes.h"

#include "hosts/HotesStore.h"
#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HotesSSH.h"
#include "kit/texte/Pliage.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/StoreSurvivants.h"
#include "terminals/Survivants.h"
#include "terminals/TerminauxStore.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <variant>

namespace {

QString plierHote(const QString &nom)
{
    return Pliage::plier(nom).trimmed();
}

std::optional<QString> dossierDemande(const std::optional<QString> &dossier)
{
    if (!dossier)
        return std::nullopt;
    const QString normal = SceneWorkspace::normaliserDossierDistant(*dossier);
    if (normal.isEmpty())
        return std::nullopt;
    return normal;
}

} // namespace

ScenesDistantes &ScenesDistantes::de(AppState &app)
{
    if (auto *s = app.findChild<ScenesDistantes *>(QString(), Qt::FindDirectChildrenOnly))
        return *s;
    return *new ScenesDistantes(app);
}

ScenesDistantes::ScenesDistantes(AppState &app) : QObject(&app), m_app(app)
{
    crochets.capturerSceneCourante = [&app] { OperationsScenes::capturerSceneCourante(app); };
    crochets.basculerScene = [&app](const QString &id) { OperationsScenes::basculerScene(app, id); };
}

std::optional<qsizetype> ScenesDistantes::indexDeScene(const QList<SceneWorkspace> &scenes,
                                                       const QString &hote,
                                                       const std::optional<QString> &dossier)
{
    const QString cle = plierHote(hote);
    const std::optional<QString> voulu = dossierDemande(dossier);
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        const SceneWorkspace &s = scenes[i];
        if (!s.hote || plierHote(*s.hote) != cle)
            continue;
        if (dossierDemande(s.dossier) == voulu)
            return i;
    }
    return std::nullopt;
}

std::optional<HoteSSH> ScenesDistantes::hoteDeLaScene(const QList<HoteSSH> &hotes, const QString &nom)
{
    const QString cle = HotesSSH::replier(nom);
    for (const HoteSSH &h : hotes)
        if (HotesSSH::replier(h.nom) == cle)
            return h;
    return std::nullopt;
}

QString ScenesDistantes::assurerSceneDistante(const QString &hote, const std::optional<QString> &dossier)
{
    LayoutStore &geo = m_app.geo();
    if (const auto i = indexDeScene(geo.scenes(), hote, dossier))
        return geo.scenes()[*i].id;

    crochets.capturerSceneCourante();
    SceneWorkspace scene;
    scene.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    scene.dossier = dossierDemande(dossier);
    const QString nomDossier =
        scene.dossier ? SceneWorkspace::nomDeDossierDistant(*scene.dossier) : QString();
    scene.nom = nomDossier.isEmpty() ? hote : nomDossier;
    scene.hote = hote;
    geo.setScenes(geo.scenes() + QList<SceneWorkspace>{scene});
    m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Scène distante créée : %@"), scene.libelle()));
    return scene.id;
}

bool ScenesDistantes::nouvelleSceneDistante(const QString &hote, const std::optional<QString> &dossier)
{
    HotesStore &hotes = m_app.hotes();
    const std::optional<QString> nom = HotesSSH::resoudre(hote, hotes.noms());
    if (!nom || !hotes.hote(*nom)) {
        m_app.showToast(Lf(QStringLiteral("Aucun hôte « %@ » dans la table."), hote));
        m_app.say(Lf(QStringLiteral("Je ne connais pas de machine %@."), hote));
        return false;
    }
    const QString id = assurerSceneDistante(*nom, dossier);
    if (id != m_app.geo().sceneActive()) {
        crochets.basculerScene(id);
        return true;
    }
    m_app.showToast(Lf(QStringLiteral("Déjà sur %@."), m_app.geo().sceneCourante().libelle()));
    return true;
}

QString ScenesDistantes::entreeAutreHote(const QString &hote, const QString &tmux)
{
    return hote + u':' + tmux;
}

std::optional<ScenesDistantes::EntreeDistante> ScenesDistantes::lireEntree(const QString &entree)
{
    // tmux takes no ":" in a session name: the last one ends the host's.
    const qsizetype deux = entree.lastIndexOf(u':');
    if (deux <= 0 || deux + 1 >= entree.size())
        return std::nullopt;
    return EntreeDistante{entree.left(deux), entree.mid(deux + 1)};
}

void ScenesDistantes::rebrancherSceneDistante(const QString &id)
{
    const LayoutStore &geo = m_app.geo();
    const auto it = std::find_if(geo.scenes().cbegin(), geo.scenes().cend(),
                                 [&](const SceneWorkspace &s) { return s.id == id; });
    if (it == geo.scenes().cend())
        return;
    const SceneWorkspace scene = *it;
    // Its own host's first: the verdict reads whether any of the scene's terminals is open.
    if (scene.hote)
        rebrancherHoteDeLaScene(scene);
    rebrancherAutresHotes(scene);
}

void ScenesDistantes::rebrancherAutresHotes(const SceneWorkspace &scene)
{
    HotesStore &hotes = m_app.hotes();
    QStringList ordre; // hosts in the order of their first session
    QHash<QString, int> rouvertes;
    QSet<QString> dits;
    bool sonde = false;
    for (const QString &brut : scene.tmuxDistants) {
        const auto entree = lireEntree(brut);
        const auto decode = entree ? NomTmux::decoder(entree->tmux) : std::nullopt;
        const auto cli = decode ? AgentCLI::parId(decode->cli) : std::nullopt;
        if (!cli)
            continue;
        if (!sonde && !scene.hote) {
            hotes.sonder(m_app.horloge().maintenant());
            sonde = true;
        }
        const std::optional<HoteSSH> record = hoteDeLaScene(hotes.hotes(), entree->hote);
        if (!record) {
            if (!dits.contains(entree->hote)) {
                dits.insert(entree->hote);
                m_app.showToast(Lf(
                    QStringLiteral("%@ n'est plus dans la table des hôtes — ses sessions ne reviennent pas."),
                    entree->hote));
                m_app.addHistory(QStringLiteral("✕"),
                                 Lf(QStringLiteral("Scène distante : hôte inconnu — %@"), entree->hote));
            }
            continue;
        }
        if (hotes.tmuxOuverts.contains(record->nom + u':' + entree->tmux))
            continue;
        if (hotes.joignable(record->nom) == false) {
            if (!dits.contains(record->nom)) {
                dits.insert(record->nom);
                m_app.showToast(
                    Lf(QStringLiteral("%@ ne répond pas — fenêtres non rouvertes. Réessayez plus tard."),
                       record->nom));
                m_app.addHistory(QStringLiteral("✕"),
                                 Lf(QStringLiteral("Scène distante : %@ injoignable"), record->nom));
            }
            continue;
        }
        m_app.posteTerminaux().ouvrirTerminal(*cli, {.hote = record,
                                                     .tmuxImpose = entree->tmux,
                                                     .reason = QStringLiteral("scene-distante-rebranche")});
        m_app.posteTerminaux().survivants().retirer(entreeAutreHote(record->nom, entree->tmux));
        if (!rouvertes.contains(record->nom))
            ordre.append(record->nom);
        ++rouvertes[record->nom];
    }
    for (const QString &nom : ordre)
        m_app.addHistory(QStringLiteral("•"),
                         Lf(QStringLiteral("Scène distante rebranchée : %lld session(s) sur %@"),
                            qint64(rouvertes.value(nom)), nom));
}

void ScenesDistantes::rebrancherHoteDeLaScene(const SceneWorkspace &scene)
{
    HotesStore &hotes = m_app.hotes();
    // The verdict goes by what the last probe said; this one is for the next time.
    hotes.sonder(m_app.horloge().maintenant());

    // The table may write the name in another case or with other accents than the scene: the
    // record is found the way the verdict counts the host as known.
    const std::optional<HoteSSH> record = hoteDeLaScene(hotes.hotes(), *scene.hote);
    QSet<QString> vivants;
    for (const SessionTerminal &s : m_app.terminaux().sessions())
        vivants.insert(s.sessionId);
    const auto verdict = RebranchementScene::decider(
        scene, hotes.noms(), hotes.joignable(record ? record->nom : *scene.hote), vivants);

    namespace V = RebranchementScene::Verdicts;
    if (const auto *inconnu = std::get_if<V::HoteInconnu>(&verdict)) {
        m_app.showToast(Lf(QStringLiteral("%@ n'est plus dans la table des hôtes — la scène reste, vide."),
                           inconnu->hote));
        m_app.addHistory(QStringLiteral("✕"),
                         Lf(QStringLiteral("Scène distante : hôte inconnu — %@"), inconnu->hote));
        return;
    }
    if (const auto *injoignable = std::get_if<V::Injoignable>(&verdict)) {
        m_app.showToast(Lf(QStringLiteral("%@ ne répond pas — fenêtres non rouvertes. Réessayez plus tard."),
                           injoignable->hote));
        m_app.addHistory(QStringLiteral("✕"),
                         Lf(QStringLiteral("Scène distante : %@ injoignable"), injoignable->hote));
        return;
    }
    const auto *rebrancher = std::get_if<V::Rebrancher>(&verdict);
    if (!rebrancher || !record)
        return;
    for (const QString &tmux : rebrancher->noms) {
        const auto decode = NomTmux::decoder(tmux);
        const auto cli = decode ? AgentCLI::parId(decode->cli) : std::nullopt;
        if (!cli)
            continue;
        // The call sign the session kept, as the host's listing of survivors read it.
        std::optional<QString> indicatif;
        for (const Survivant &s : m_app.posteTerminaux().survivants().survivants())
            if (s.hote == record->nom && s.nom == tmux && !s.indicatif.isEmpty())
                indicatif = s.indicatif;
        m_app.posteTerminaux().ouvrirTerminal(*cli, {.hote = record,
                                                     .tmuxImpose = tmux,
                                                     .reason = QStringLiteral("scene-distante-rebranche"),
                                                     .indicatif = indicatif});
        m_app.posteTerminaux().survivants().retirer(entreeAutreHote(record->nom, tmux));
    }
    m_app.addHistory(QStringLiteral("•"),
                     Lf(QStringLiteral("Scène distante rebranchée : %lld session(s) sur %@"),
                        qint64(rebrancher->noms.size()), record->nom));
}
