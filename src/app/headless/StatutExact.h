#pragma once

#include <QList>
#include <QString>

#include <optional>

// What an agent's own hooks say it is doing; written as its raw value in the status files.
enum class StatutExact { demarre, travaille, besoinDeVous, fini };

// "demarre", "travaille", "besoin", "fini".
QString toRaw(StatutExact statut);
// Exactly one of the four raw values, case included; nothing else.
std::optional<StatutExact> statutExactFromRaw(QStringView brut);

namespace StatutsExact {
// The four cases in their order.
const QList<StatutExact> &tous();
} // namespace StatutsExact
