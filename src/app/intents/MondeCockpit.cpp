#include "intents/MondeCockpit.h"

#include "intents/CrewName.h"
#include "intents/SourcesMonde.h"
#include "kit/ssh/HotesSSH.h"
#include "shell/AgentFeedStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"

#include <QDir>
#include <QFile>

#include <array>
#include <functional>
#include <optional>

namespace MondeCockpit {

namespace {

QList<SceneWorkspace> scenes(const SourcesMonde &sources)
{
    return sources.scenes ? sources.scenes() : QList<SceneWorkspace>{SceneWorkspace::principale()};
}

QString sceneActiveId(const SourcesMonde &sources)
{
    return sources.sceneActiveId ? sources.sceneActiveId() : SceneWorkspace::principale().id;
}

SceneWorkspace sceneActiveParmi(const QList<SceneWorkspace> &scenes, const QString &id)
{
    for (const SceneWorkspace &s : scenes) {
        if (s.id == id)
            return s;
    }
    return SceneWorkspace::principale();
}

QString motEtat(FenetreEtat etat)
{
    switch (etat) {
    case FenetreEtat::travaille:
        return L(QStringLiteral("travaille"));
    case FenetreEtat::besoinDeVous:
        return L(QStringLiteral("attend une réponse"));
    case FenetreEtat::idle:
        break;
    }
    return L(QStringLiteral("au repos"));
}

QList<AgentKind> voliereAgents(const AppState &etat, const SourcesMonde &sources)
{
    if (sources.voliereAgents)
        return sources.voliereAgents();
    QList<AgentKind> roles;
    for (const AgentPanel &panneau : etat.agentFeed().agents()) {
        if (panneau.status != AgentStatus::Idle)
            roles.append(panneau.kind);
    }
    return roles;
}

QByteArray contenu(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}


// `etatDe` gives the window state of the store's session at an index, asked only of those in view.
MondeVoix construire(const AppState &etat, bool hotes, const std::function<FenetreEtat(qsizetype)> &etatDe)
{
    const SourcesMonde &sources = etat.sourcesMonde();

    const QSet<QString> masquees = sources.masquees ? sources.masquees() : QSet<QString>{};
    const QList<SessionTerminal> &sessions = etat.terminaux().sessions();
    const QList<SourcesMonde::CarteChat> cartes =
        sources.cartesChat ? sources.cartesChat() : QList<SourcesMonde::CarteChat>{};
    const QList<SceneWorkspace> toutes = scenes(sources);
    const SceneWorkspace active = sceneActiveParmi(toutes, sceneActiveId(sources));

    MondeVoix monde;
    monde.sceneActive = active.libelle();

    // Each word looked up once a call: each lookup reads the language setting.
    std::array<std::optional<QString>, 3> mots;
    const auto mot = [&](FenetreEtat e) -> const QString & {
        std::optional<QString> &m = mots[size_t(e)];
        if (!m)
            m = motEtat(e);
        return *m;
    };
    monde.agentsEnScene.reserve(sessions.size() + cartes.size());
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const SessionTerminal &s = sessions[i];
        // An ended tool is said to have ended, never to be at rest.
        if (!masquees.contains(s.sessionId))
            monde.agentsEnScene.append({s.nom, CycleTerminal::estFini(s.vie)
                                                   ? CycleTerminal::libelle(s.vie)
                                                   : mot(etatDe(i))});
    }
    for (const SourcesMonde::CarteChat &c : cartes) {
        if (!masquees.contains(c.id))
            monde.agentsEnScene.append(
                {c.nom, L(c.enVol ? QStringLiteral("répond") : QStringLiteral("en conversation"))});
    }

    for (const SceneWorkspace &s : toutes) {
        if (s.id != active.id)
            monde.autresScenes.append(s.libelle());
    }

    // Looked up only when an agent is elsewhere: each lookup reads the language setting.
    std::optional<QString> ailleurs;
    const auto motAilleurs = [&] {
        if (!ailleurs)
            ailleurs = L(QStringLiteral("ailleurs"));
        return *ailleurs;
    };
    for (const SessionTerminal &s : sessions) {
        if (!masquees.contains(s.sessionId))
            continue;
        std::optional<QString> scene;
        for (const SceneWorkspace &w : toutes) {
            if (w.terminaux.contains(s.sessionId)) {
                scene = w.libelle();
                break;
            }
        }
        monde.agentsAilleurs.append({s.nom, scene ? *scene : motAilleurs()});
    }
    for (const SourcesMonde::CarteChat &c : cartes) {
        if (masquees.contains(c.id))
            monde.agentsAilleurs.append({c.nom, motAilleurs()});
    }

    for (AgentKind role : voliereAgents(etat, sources))
        monde.crew.append(crewName(role));
    if (hotes)
        monde.hotes = sources.hotes ? sources.hotes() : nomsHotes(QDir::homePath());
    return monde;
}

} // namespace

MondeVoix mondeVoix(const AppState &etat, bool hotes)
{
    const QDateTime maintenant = etat.horloge().maintenant();
    const QList<SessionTerminal> &sessions = etat.terminaux().sessions();
    return construire(etat, hotes,
                      [&](qsizetype i) { return etat.terminaux().etatTerminal(sessions[i].sessionId, maintenant); });
}

MondeVoix mondeVoix(const AppState &etat, bool hotes, const QList<FenetreEtat> &etats)
{
    return construire(etat, hotes, [&](qsizetype i) { return i < etats.size() ? etats[i] : FenetreEtat::idle; });
}

QStringList libellesScenes(const AppState &etat)
{
    QStringList libelles;
    for (const SceneWorkspace &s : scenes(etat.sourcesMonde()))
        libelles.append(s.libelle());
    return libelles;
}

QStringList nomsHotes(const QString &home)
{
    // Read only: writing the template of a missing hosts file is the hosts store's job.
    const QList<HoteSSH> hotes = HotesSSH::fusionner(HotesSSH::lireJSON(contenu(HotesSSH::fichier(home))),
                                                     HotesSSH::lireSSHConfig(home).hotes);
    QStringList noms;
    for (const HoteSSH &h : hotes)
        noms.append(h.nom);
    return noms;
}

} // namespace MondeCockpit
