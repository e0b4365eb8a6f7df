#pragma once

#include "kit/theme/SegmentTrace.h"

#include <QList>
#include <QString>

#include <optional>

// Reader of SVG path data (the d attribute) into moves, lines, cubic curves and closes,
// every coordinate absolute. All or nothing: a malformed text gives nothing, never a part.
namespace TraceSVG {

// An empty text, or one of separators only, is an empty list, not a failure.
std::optional<QList<SegmentTrace>> segments(const QString &texte);

} // namespace TraceSVG
