#include "session/SessionCockpit.h"

#include "background/JobsStore.h"
#include "background/RelaisStore.h"
#include "background/VeilleStore.h"
#include "hermes/PosteChatHermes.h"
#include "missions/MissionStore.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/EcrituresEnAttente.h"
#include "workshop/AtelierStore.h"

#include <QUuid>

#include <algorithm>

namespace {

const QString attenteSession = QStringLiteral("session");

} // namespace

SessionCockpit::SessionCockpit(AppState &app, SauvegardeSession::Dossier dossier)
    : app(app), sauvegarde_(app.horloge(), std::move(dossier), [this] { return sessionSnapshot(); })
{
    // A snapshot the disk refused is saved again until it is taken; the next one replaces it.
    sauvegarde_.quandEcriture = [this](bool ecrit) {
        EcrituresEnAttente &attentes = this->app.ecrituresEnAttente();
        if (ecrit) {
            attentes.reussie(attenteSession);
            return;
        }
        attentes.echouee(
            attenteSession,
            L(QStringLiteral("La session n'a pas pu être enregistrée sur le disque : elle le sera dès "
                             "que possible.")),
            [this] {
                sauvegarde_.persistSession();
                return false;
            },
            L(QStringLiteral("Session enregistrée.")), L(QStringLiteral("la session")));
    };
}

SessionCockpit::~SessionCockpit()
{
    sauvegarde_.quandEcriture = nullptr;
    app.ecrituresEnAttente().oublier(attenteSession);
}

void SessionCockpit::restoreSession()
{
    if (const auto lu = sauvegarde_.restoreSession())
        appliquer(*lu);
    else
        direLecture();
}

void SessionCockpit::direLecture()
{
    if (lectureDite_)
        return;
    lectureDite_ = true;
    if (const QString &a = sauvegarde_.avertissementLecture(); !a.isEmpty()) {
        app.addHistory(QStringLiteral("✕"), a);
        // A file that could not be read is a failure, drawn as one.
        app.showFailureToast(a);
    }
}

std::optional<SessionData> SessionCockpit::sessionSnapshot() const
{
    // Every save holds the active scene as the canvas shows it.
    OperationsScenes::capturerSceneCourante(app);
    if (app.demoSeed)
        return std::nullopt;
    SessionData d = conserves;
    d.activeZoneId.reset();
    d.cardZone.reset();
    d.history.clear();
    for (const HistoryEntry &e : app.history())
        d.history.append({e.glyph, e.text, e.time});
    d.notes = app.notes();
    d.etiquettes = app.etiquettes();
    // Lists the file always holds, empty when nothing was ever saved in them.
    d.missions = app.missionStore().missions();
    d.jobs = app.jobs().versJson();
    d.relais = app.relaisStore().versJson();
    const auto &nuit = app.veille().nightLog;
    d.nightLog = nuit ? std::optional(nuit->versJson()) : std::nullopt;
    QJsonArray scenes;
    for (const SceneWorkspace &s : app.geo().scenes())
        scenes.append(s.versJson());
    d.scenes = scenes;
    d.sceneActive = app.geo().sceneActive();
    // The preview card is not the user's: the cards read at start stay as they were.
    if (!AtelierStore::genPreview())
        d.genCards = AtelierStore::de(app).serializedCards();
    if (!d.genCards)
        d.genCards = QList<SessionData::GenCardDTO>{};
    d.chatsHermes = PosteChatHermes::de(app).aSauver();
    return d;
}

void SessionCockpit::appliquer(const SessionData &d)
{
    QList<HistoryEntry> lignes;
    lignes.reserve(d.history.size());
    for (const auto &h : d.history)
        lignes.append({QUuid::createUuid(), h.glyph, h.text, h.time});
    app.setHistory(std::move(lignes));
    // Before what the sections below say about their own parts.
    direLecture();
    app.setNotes(d.notes.value_or(QList<NoteItem>{}));
    app.setEtiquettes(d.etiquettes.value_or(QMap<QString, QString>{}));
    app.missionStore().restaurer(d.missions.value_or(QList<Mission>{}));
    conserves = SessionData{};
    conserves.inconnues = d.inconnues;
    conserves.genCards = d.genCards;
    AtelierStore::de(app).restoreCards(d.genCards, [this] { return sauvegarde_.garderOriginal(); });
    const QDateTime lecture = app.horloge().maintenant();
    app.veille().nightLog = d.nightLog ? std::optional(NightLog::depuisJson(*d.nightLog, lecture)) : std::nullopt;
    app.jobs().setJobs(JobsStore::depuisJson(d.jobs.value_or(QJsonArray{}), lecture));
    QList<Relais> relais = RelaisStore::depuisJson(d.relais.value_or(QJsonArray{}), lecture);
    if (const qsizetype enTrop = RelaisStore::borner(relais); enTrop > 0)
        app.addHistory(QStringLiteral("✕"),
                       Lf(QStringLiteral("%lld relais armés mis de côté au chargement : %lld au plus par source, les "
                                         "premiers gardés."),
                          qint64(enTrop), qint64(RelaisStore::maxParSource)));
    app.relaisStore().setFile(std::move(relais));
    appliquerScenes(d);
    app.chatsARessusciter = d.chatsHermes.value_or(QList<ChatHermesDTO>{});
}

void SessionCockpit::appliquerScenes(const SessionData &d)
{
    // What did not read is not silently dropped: the file goes aside before the next save.
    if (d.scenesIllisibles > 0) {
        const QString texte = Lf(QStringLiteral("Scènes illisibles dans session.json : %lld ignorée(s) ; le fichier "
                                                "d'origine est gardé à part."),
                                 qlonglong(d.scenesIllisibles));
        app.addHistory(QStringLiteral("✕"), texte);
        app.showToast(texte);
    }
    // Scenes replace the constructed ones only when the file holds at least one.
    QList<SceneWorkspace> scenes;
    for (const QJsonValue &v : d.scenes.value_or(QJsonArray{}))
        if (auto scene = SceneWorkspace::depuisJson(v))
            scenes.append(std::move(*scene));
    if (scenes.isEmpty())
        return;
    // Session ids do not outlive the process that drew them.
    for (SceneWorkspace &s : scenes)
        s.terminaux.clear();
    const bool connue =
        d.sceneActive && std::any_of(scenes.begin(), scenes.end(),
                                     [&d](const SceneWorkspace &s) { return s.id == *d.sceneActive; });
    const QString active = connue ? *d.sceneActive : scenes.first().id;
    LayoutStore &geo = app.geo();
    geo.setScenes(std::move(scenes));
    geo.setSceneActive(active);
    OperationsScenes::reposerSceneActive(app);
}
