#pragma once

#include "background/VeilleuseOverride.h"

#include <QList>
#include <QString>

#include <optional>

// How long the user must be away before the night starts; raw values are minutes, and the
// cases come in the order of the settings picker.
enum class VeilleuseSeuil { vingtMinutes = 20, uneHeure = 60, deuxHeures = 120, jamais = 0 };

namespace VeilleusesSeuils {
inline constexpr VeilleuseSeuil tous[] = {VeilleuseSeuil::vingtMinutes, VeilleuseSeuil::uneHeure,
                                          VeilleuseSeuil::deuxHeures, VeilleuseSeuil::jamais};
// Any stored value but 0, 60 or 120 is twenty minutes.
VeilleuseSeuil depuisMinutes(std::optional<qint64> minutes);
// The user-defaults key "veilleuseSeuilMinutes".
VeilleuseSeuil courant();
double secondes(VeilleuseSeuil seuil);
QString libelle(VeilleuseSeuil seuil);
} // namespace VeilleusesSeuils

namespace VeilleuseTuning {
// WX_VEILLEUSE_FAST=1 exactly, read once: the night comes after 60 s whatever the setting.
bool fastTest();
} // namespace VeilleuseTuning

enum class VeilleuseCommand { veille, resteEveille };

namespace VeilleuseCommande {
std::optional<VeilleuseCommand> detect(const QString &texte);
// « Raconte-moi la nuit », « résumé de la nuit ».
bool isNightReportQuery(const QString &texte);
// The same two, given the text already folded by the kit (`Pliage::plier`).
std::optional<VeilleuseCommand> detectPlie(const QString &plie);
bool isNightReportQueryPlie(const QString &plie);
} // namespace VeilleuseCommande

namespace VeilleuseLogic {
// Whether the night is wanted: both idle times at or past the threshold, unless overridden.
bool decide(double idleSeconds, double voiceIdleSeconds, VeilleuseOverride override, double threshold);
// 60 s under the test switch, else the threshold of the setting.
double seuilParDefaut();
} // namespace VeilleuseLogic
