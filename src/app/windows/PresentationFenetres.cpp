#include "windows/PresentationFenetres.h"

#include "canvas/KindNoeud.h"
#include "missions/AttentionCalcul.h"
#include "missions/MissionStore.h"
#include "shell/AgentFeedStore.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

namespace PresentationFenetres {

namespace {

std::optional<AgentPanel> panneau(const AppState &app, AgentKind kind)
{
    const auto i = app.agentIndex(kind);
    return i ? std::optional<AgentPanel>(app.agentFeed().agents().value(*i)) : std::nullopt;
}

} // namespace

QString titreFenetre(const AppState &app, AgentKind kind)
{
    const auto fenetre = app.fenetres().fenetre(kind);
    return fenetre && !fenetre->titre.isEmpty() ? fenetre->titre : AgentKinds::title(kind);
}

QString resumeFenetre(const AppState &app, AgentKind kind)
{
    const auto fenetre = app.fenetres().fenetre(kind);
    if (fenetre && !fenetre->resume.isEmpty())
        return fenetre->resume;
    const auto p = panneau(app, kind);
    return repliDeterministe ? repliDeterministe(p ? p->logs : QList<LogLine>()) : QString();
}

FenetreEtat etatFenetre(const AppState &app, AgentKind kind)
{
    const auto p = panneau(app, kind);
    const AgentStatus statut = p ? p->status : AgentStatus::Idle;
    const Attention attention = AttentionCalcul::agent(kind, statut, app.missionStore().missions());
    if (statut == AgentStatus::Listening || attention == Attention::BesoinDeVous)
        return FenetreEtat::besoinDeVous;
    return statut == AgentStatus::Working ? FenetreEtat::travaille : FenetreEtat::idle;
}

QList<SurfaceUtilitaire> voliereUtilitaires(const AppState &app)
{
    const QHash<QString, double> ouvertes = app.fenetres().rangsDe(KindNoeud::utilitaire);
    QList<SurfaceUtilitaire> l;
    for (SurfaceUtilitaire s : SurfacesUtilitaires::tous)
        if (ouvertes.contains(SurfacesUtilitaires::cardId(s)))
            l.append(s);
    return l;
}

QList<AgentPanel> voliereAgents(const AppState &app)
{
    QList<AgentPanel> l;
    for (const AgentPanel &p : app.agentFeed().agents())
        if (app.fenetres().estOuverte(p.kind) || p.status != AgentStatus::Idle)
            l.append(p);
    return l;
}

QList<SessionTerminal> voliereTerminaux(const AppState &app)
{
    QList<SessionTerminal> l;
    for (const SessionTerminal &s : app.terminaux().sessions())
        if (!app.fenetres().masquees().contains(s.sessionId))
            l.append(s);
    return l;
}

} // namespace PresentationFenetres
