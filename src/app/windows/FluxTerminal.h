#pragma once

#include "shell/LogLine.h"

#include <QList>
#include <QString>
#include <QUuid>

// The styles of an agent's activity stream.
enum class StyleFlux { raisonnement, outil, sortie, erreur, info };

namespace StylesFlux {
QString toRaw(StyleFlux style);
} // namespace StylesFlux

// One line of the stream, from one log line of the agent's panel.
struct LigneFlux {
    QUuid id;
    QString glyphe;
    QString texte;
    StyleFlux style = StyleFlux::info;
    QString heure; // "HH:mm:ss"
    bool operator==(const LigneFlux &) const = default;
};

// An agent panel's log read as an activity stream: each line styled by its glyph, else by
// its wording.
namespace FluxTerminal {

StyleFlux style(const QString &glyphe, const QString &texte);
// The last `max` lines (all of them when max is 0 or less, or not below their number).
QList<LigneFlux> lignes(const QList<LogLine> &logs, int max);

} // namespace FluxTerminal
