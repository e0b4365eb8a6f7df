#include "canvas/TaillesCartes.h"

#include "canvas/Choregraphe.h"
#include "canvas/KindNoeud.h"
#include "kit/texte/Graphemes.h"
#include "scenes/LayoutStore.h"
#include "shell/AgentFeedStore.h"
#include "state/AppState.h"

#include <algorithm>
#include <cmath>

namespace {

// The counts of the growing cards are taken as at least one.
double auMoinsUn(int n)
{
    return std::max(n, 1);
}

QSizeF carteOutil(const SourcesCanvas &s, const QString &id)
{
    const auto modele = s.carteOutil ? s.carteOutil(id.mid(5)) : std::nullopt;
    if (!modele)
        return {380, 150};
    if (modele->toolQualified.startsWith(QLatin1StringView("ledgrim.")))
        return {620, 460};
    return {380, TaillesCartes::toolCardHeight(modele->summary)};
}

double carteForge(const SourcesCanvas &s)
{
    const auto forge =
        SourcesCanvas::lire<std::optional<SourcesCanvas::CarteForge>>(s.forgeMissionCard, std::nullopt);
    if (!forge)
        return 280;
    switch (forge->etat) {
    case SourcesCanvas::CarteForge::Etat::livraison:
        return std::min(86 * auMoinsUn(forge->nombre) + 96, 520.0);
    case SourcesCanvas::CarteForge::Etat::echec:
        return 220;
    case SourcesCanvas::CarteForge::Etat::feuVert:
        return 20 * std::min(auMoinsUn(forge->nombre), 6.0) + 230;
    case SourcesCanvas::CarteForge::Etat::execution:
        break;
    }
    return 340;
}

} // namespace

namespace TaillesCartes {

QSizeF tailleRangee(const AppState &app, const QString &id)
{
    if (const auto stockee = app.geo().size(id))
        return *stockee;
    if (id.startsWith(QLatin1StringView("agent.")))
        if (const auto kind = agentKindFromRaw(id.mid(6)))
            return agentAutoSize(app, *kind);
    return defaultSize(app, id);
}

QSizeF defaultSize(const AppState &app, const QString &id)
{
    const SourcesCanvas &s = app.choregraphe().sources;
    const auto commence = [&id](const char *prefixe) { return id.startsWith(QLatin1StringView(prefixe)); };
    const auto egal = [&id](const char *autre) { return id == QLatin1StringView(autre); };

    if (commence("headless-"))
        return {340, 190};
    if (commence("mission.")) {
        const auto taches = s.tachesMission ? s.tachesMission(id.mid(8)) : std::nullopt;
        return {380, std::min(28 * auMoinsUn(taches.value_or(1)) + 104, 440.0)};
    }
    if (commence("note."))
        return {260, 150};
    if (commence("mem."))
        return {420, 320};
    if (egal("card.pagereading"))
        return {360, 300};
    if (egal("card.soute"))
        return {420, 320};
    if (commence("classeur."))
        return {560, 320};
    if (commence("gen."))
        return {430, 380};
    if (egal("card.jobs"))
        return {380, std::min(54 * auMoinsUn(SourcesCanvas::lire<int>(s.jobs, 0)) + 80, 360.0)};
    if (commence("tool."))
        return carteOutil(s, id);
    if (commence("agent."))
        return {300, 220};
    if (KindsNoeud::pour(id))
        return {700, 450};
    if (egal("card.capacites"))
        return {520, 360};
    if (commence("resp."))
        return {340, 300};
    if (egal("card.mcp.pending"))
        return {360, 250};
    if (egal(Choregraphe::clarifyCardId)) {
        const auto champs = SourcesCanvas::lire<std::optional<QList<bool>>>(s.pendingForm, std::nullopt);
        return {360, champs ? clarifyFormHeight(*champs) : 260};
    }
    if (egal(Choregraphe::forgeMissionCardId))
        return {360, carteForge(s)};
    if (egal("card.approbations"))
        return {380, std::min(46 * auMoinsUn(SourcesCanvas::lire<int>(s.approbations, 0)) + 96, 420.0)};
    if (egal("card.veille.rapport")) {
        const int n = SourcesCanvas::lire<std::optional<int>>(s.rapportNuit, std::nullopt).value_or(0);
        return {380, std::min(34 * auMoinsUn(n) + 150, 400.0)};
    }
    if (egal("card.relais")) {
        // The width of the cards' column it stands in, with the windows beside it: any wider
        // and it runs past the window's left edge and under them.
        const SourcesCanvas::Relais r = SourcesCanvas::lire<SourcesCanvas::Relais>(s.relais, {});
        return {320, std::min(34 * auMoinsUn(r.armes + std::min(r.autres, 4)) + 72, 320.0)};
    }
    if (egal("noeud-taches")) {
        const int n = SourcesCanvas::lire<SourcesCanvas::TachesPorte>(s.tachesPorte, {}).nombre;
        return {360, std::min(42 * auMoinsUn(n) + 64, 430.0)};
    }
    if (egal("card.page.pending"))
        return {360, 190};
    if (commence("wait."))
        return {300, 116};
    if (commence("esc."))
        return {300, 120};
    return {300, 200};
}

QSizeF agentAutoSize(const AppState &app, AgentKind kind)
{
    const auto index = app.agentIndex(kind);
    if (!index)
        return {300, 220};
    const AgentPanel &panneau = app.agentFeed().agents()[*index];
    if (panneau.status == AgentStatus::Idle && panneau.logs.isEmpty())
        return {280, 52};
    const auto lignes = std::min<qsizetype>(panneau.logs.size(), 6);
    return {280, std::min(std::max(30.0 * double(lignes) + 64, 120.0), 220.0)};
}

bool isRoosted(const AppState &app, AgentKind kind)
{
    const auto index = app.agentIndex(kind);
    if (!index || app.agentFeed().agents()[*index].status != AgentStatus::Idle)
        return false;
    const std::optional<QString> &dernier = app.choregraphe().lastActiveAgentId;
    return !dernier || *dernier != QStringLiteral("agent.") + toRaw(kind);
}

void setSize(AppState &app, const QString &id, QSizeF taille)
{
    app.geo().setSize(
        id, QSizeF(std::clamp(taille.width(), 260.0, 2400.0), std::clamp(taille.height(), 160.0, 2000.0)));
}

double toolCardHeight(const std::optional<QString> &summary)
{
    if (!summary || summary->isEmpty())
        return 116;
    // Characters as drawn: an emoji or an accent written apart is one.
    const double lignes = std::max(std::ceil(double(Graphemes::compter(*summary)) / 38.0), 1.0);
    return std::clamp(lignes * 22 + 24 + 42 + 42, 130.0, 320.0);
}

double clarifyFormHeight(const QList<bool> &champsMultiLignes)
{
    double hauteur = 118;
    for (bool multi : champsMultiLignes)
        hauteur += multi ? 110 : 64;
    return std::min(hauteur, 520.0);
}

} // namespace TaillesCartes
