#pragma once

#include <QSettings>
#include <QStringView>
#include <QVariant>

// Two switches in the user defaults, both on unless a Boolean says otherwise: whether the
// control door runs, and whether agent terminals are given its address.
namespace ReglagePorte {

inline constexpr QStringView cle = u"porteControleActive";

// The stored value when it is a Boolean, otherwise true.
bool depuis(const QVariant &stocke);
bool actif(const QSettings &reglages);
// From the user defaults.
bool actif();

} // namespace ReglagePorte

namespace ReglagePorteInjection {

inline constexpr QStringView cle = u"injecterPorteDansAgents";

bool actif(const QSettings &reglages);
// From the user defaults.
bool actif();

} // namespace ReglagePorteInjection
