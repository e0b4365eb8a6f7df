#pragma once

#include <QLatin1StringView>

// Names of the app-wide notifications. Each is posted on BusWx with at most one object (a text)
// or a small map, never both; the names never leave the process.
namespace NomsWx {

inline constexpr QLatin1StringView wxReloadConnections("wx.reloadConnections");
inline constexpr QLatin1StringView wxNouvelleSceneDistante("wx.nouvelleSceneDistante"); // object: host name
inline constexpr QLatin1StringView wxSetTheme("wx.setTheme");       // object: "nuit", "rpg" or "nomme:<id>"
inline constexpr QLatin1StringView wxSetBrain("wx.setBrain");       // object: "auto" or a brain id
inline constexpr QLatin1StringView wxSetTTS("wx.setTTS");           // object: "system" or "grok"
inline constexpr QLatin1StringView wxToggleRealtime("wx.toggleRealtime");
inline constexpr QLatin1StringView wxRealtimeIndisponible("wx.realtimeIndisponible");
inline constexpr QLatin1StringView wxBasculerConversation("wx.basculerConversation");
inline constexpr QLatin1StringView wxToggleFocus("wx.toggleFocus");
inline constexpr QLatin1StringView wxToggleVoliere("wx.toggleVoliere");
inline constexpr QLatin1StringView wxRangerLaGrille("wx.rangerLaGrille");
inline constexpr QLatin1StringView wxBasculerStage("wx.basculerStage");
inline constexpr QLatin1StringView wxTogglePorte("wx.togglePorte");
inline constexpr QLatin1StringView wxToggleAppeaux("wx.toggleAppeaux");
inline constexpr QLatin1StringView wxVeilleuseSeuilChanged("wx.veilleuseSeuilChanged");
inline constexpr QLatin1StringView wxToggleVeilleuse("wx.toggleVeilleuse");
inline constexpr QLatin1StringView wxToggleHandsFree("wx.toggleHandsFree");
inline constexpr QLatin1StringView wxToutVoir("wx.toutVoir");
inline constexpr QLatin1StringView wxZoomAvant("wx.zoomAvant");
inline constexpr QLatin1StringView wxZoomArriere("wx.zoomArriere");
inline constexpr QLatin1StringView wxBasculerAimant("wx.basculerAimant");
inline constexpr QLatin1StringView wxGalerieScenes("wx.galerieScenes");
inline constexpr QLatin1StringView wxSceneSuivante("wx.sceneSuivante");
inline constexpr QLatin1StringView wxNouveauTerminal("wx.nouveauTerminal");
inline constexpr QLatin1StringView wxDupliquer("wx.dupliquer");
inline constexpr QLatin1StringView wxFermerNoeud("wx.fermerNoeud");
inline constexpr QLatin1StringView wxMCPStatus("wx.mcpStatus");               // map: "statuses"
inline constexpr QLatin1StringView wxMCPStatusRequest("wx.mcpStatusRequest");

// Same family, owned elsewhere; listed so that no name is reused.
inline constexpr QLatin1StringView appLanguageChanged("wx.appLanguageChanged");
inline constexpr QLatin1StringView wxSignaler("wx.signaler"); // object: a sentence shown to the user
inline constexpr QLatin1StringView wxOuvrirReglages("wx.ouvrirReglages"); // object: optional section
inline constexpr QLatin1StringView wxOuvrirEnTexte("wx.ouvrirEnTexte");   // object: a file's path
inline constexpr QLatin1StringView wxOAuthResult("wx.oauthResult");
inline constexpr QLatin1StringView wxThemeCouleurs("wx.themeCouleurs");

} // namespace NomsWx
