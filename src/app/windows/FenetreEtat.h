#pragma once

#include <QString>

#include <optional>

// What a window on the canvas is doing, as the rest of the cockpit sees it.
enum class FenetreEtat { travaille, besoinDeVous, idle };

namespace FenetreEtats {
inline constexpr FenetreEtat tous[] = {FenetreEtat::travaille, FenetreEtat::besoinDeVous, FenetreEtat::idle};
QString toRaw(FenetreEtat etat);
std::optional<FenetreEtat> fromRaw(const QString &raw); // exact raw value only
QString libelle(FenetreEtat etat);                      // in the interface language, at each call
} // namespace FenetreEtats
