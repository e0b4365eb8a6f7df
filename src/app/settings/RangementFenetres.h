#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Whether the canvas re-tiles its windows when one opens or closes. Read from the user
// defaults at each call; on unless stored as the Boolean false.
namespace RangementFenetres {

inline constexpr auto cleOuverture = "harlune.rangerOuverture.v1";
inline constexpr auto cleFermeture = "harlune.rangerFermeture.v1";

bool aLOuverture();
bool aLaFermeture();
// The close button's tooltip, which says what holding Ctrl does with this setting.
QString libelleFermer(bool reglage);

} // namespace RangementFenetres

// When a requested tidy runs: 0.28 s after the request, and never before the rest date.
namespace CoalescenceRangement {

inline constexpr qint64 delaiMs = 280;

QDateTime echeance(const QDateTime &demande, const std::optional<QDateTime> &reposJusqua);

} // namespace CoalescenceRangement
