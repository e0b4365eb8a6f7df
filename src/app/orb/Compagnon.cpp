#include "orb/Compagnon.h"

#include "background/VeilleStore.h"
#include "mcp/CockpitMCP.h"
#include "orchestrator/Orchestrator.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/TerminauxStore.h"
#include "voice/VoiceEngine.h"

namespace Compagnon {

RegimeCompagnon regime(bool animationsPaused, bool appActive)
{
    if (animationsPaused)
        return RegimeCompagnon::fige;
    return appActive ? RegimeCompagnon::devant : RegimeCompagnon::arrierePlan;
}

QString toRaw(RegimeCompagnon r)
{
    switch (r) {
    case RegimeCompagnon::devant: return QStringLiteral("devant");
    case RegimeCompagnon::arrierePlan: return QStringLiteral("arrierePlan");
    case RegimeCompagnon::fige: return QStringLiteral("fige");
    }
    return {};
}

std::optional<RegimeCompagnon> regimeFromRaw(const QString &brut)
{
    for (RegimeCompagnon r : {RegimeCompagnon::devant, RegimeCompagnon::arrierePlan, RegimeCompagnon::fige})
        if (toRaw(r) == brut)
            return r;
    return std::nullopt;
}

Orbe orbe(HumeurCompagnon humeur, double taille, bool reduireMouvement, RegimeCompagnon r)
{
    using enum HumeurCompagnon;
    // The desktop's standard colours for a dark appearance.
    const QColor rouge(255, 69, 58), orange(255, 159, 10), cyan(100, 210, 255), violet(191, 90, 242),
        menthe(102, 212, 207), indigo(94, 92, 230);
    Orbe o;
    switch (humeur) {
    case souci: o.etat = OrbState::solving, o.teinte = rouge; break;
    case attente: o.etat = OrbState::searching, o.teinte = orange; break;
    case ecoute: o.etat = OrbState::listening, o.teinte = cyan; break;
    case reflexion: o.etat = OrbState::composing, o.teinte = violet; break;
    case travail: o.etat = OrbState::working, o.teinte = menthe; break;
    case repos: o.etat = OrbState::breathing, o.teinte = menthe; break;
    case somnolence: o.etat = OrbState::breathing, o.teinte = indigo; break;
    case sommeil: o.etat = OrbState::shaping, o.teinte = indigo; break;
    }
    o.taille = taille <= 20 ? OrbSize::px20 : OrbSize::px64;
    const bool calme = humeur == repos || humeur == somnolence || humeur == sommeil;
    // A calm orb moves its dots by at most about a pixel in a tenth of a second: ten frames a
    // second look as smooth as twenty and cost half, and at rest is where the cockpit spends
    // its day. Behind another application it is never livelier than in front.
    constexpr double auRepos = 0.1;
    switch (r) {
    case RegimeCompagnon::devant: o.intervalle = calme ? auRepos : 1.0 / 30; break;
    case RegimeCompagnon::arrierePlan: o.intervalle = calme ? auRepos : 1.0 / 12; break;
    case RegimeCompagnon::fige: o.intervalle = 1; break;
    }
    o.pause = reduireMouvement || r == RegimeCompagnon::fige;
    return o;
}

QString libelleAccessible(HumeurCompagnon humeur)
{
    return L(QStringLiteral("Compagnon")) + QStringLiteral(" — ") + Humeurs::enonce(humeur);
}

SignauxCompagnon signauxCompagnon(const AppState &app)
{
    SignauxCompagnon s;
    bool besoin = false;
    const TerminauxStore &t = app.terminaux();
    for (const SessionTerminal &session : t.sessions()) {
        switch (t.etatTerminal(session.sessionId, app.horloge().maintenant())) {
        case FenetreEtat::travaille: ++s.agentsActifs; break;
        case FenetreEtat::besoinDeVous: besoin = true; break;
        case FenetreEtat::idle: break;
        }
    }
    const auto *voix = dynamic_cast<const VoiceEngine *>(&app.parole());
    s.ecoute = voix && voix->isRecording();
    s.conversation = voix && (voix->conversationActive() || voix->enConversation());
    s.orchestrateurOccupe = app.orchestratorBusy();
    s.attenteHumain = besoin || app.mcpCockpit().pendingTool().has_value() ||
                      (app.orchestratorSiPresent() && app.orchestratorSiPresent()->pendingForm().has_value());
    s.dernierEchec = app.veille().dernierEchec;
    s.veilleuse = app.veilleuse();
    s.inactifDepuis = 0;
    return s;
}

} // namespace Compagnon
