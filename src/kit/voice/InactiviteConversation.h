#pragma once

#include <QString>

// When nobody has spoken for a while: first forget the provider-side history, later hang up.
namespace InactiviteConversation {

inline constexpr double videHistoriqueApres = 300; // seconds
inline constexpr double raccrocheApres = 900;
QString phraseRaccroche();

enum class Geste { rien, viderHistorique, raccrocher };

Geste geste(double silenceDepuis, bool historiqueVide, bool reponseActive, bool appelEnCours);

} // namespace InactiviteConversation
