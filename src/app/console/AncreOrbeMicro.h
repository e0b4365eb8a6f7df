#pragma once

#include <QPointF>

#include <optional>

class QQuickItem;

// Where the control that ends the voice console bar stands: the centre, in window
// coordinates, of the microphone button or of the companion, whichever is shown. That
// control names itself when it comes on screen; its centre is read where it stands at each
// reading, however the bar around it has moved, and the last one read stays once the control
// is gone. The trace of a spoken gesture starts there. GUI thread only.
namespace AncreOrbeMicro {
std::optional<QPointF> point();
void suivre(QQuickItem *controle);
} // namespace AncreOrbeMicro
