#pragma once

#include <QRect>

#include <optional>

// Keeps the main window on its screen. Pure rules on rectangles; AppDelegate applies them.
namespace CadrageFenetre {

// After a move: nothing when the frame is inside the visible area; a frame that fits is slid
// back in with its size kept; a larger one is cut to its overlap with the visible area when
// that overlap is still a usable window (over 700 × 450), else left alone.
std::optional<QRect> ramener(const QRect &visible, const QRect &cadre);

// Shortly after launch: snap to the visible area when the screen changed by more than 40 in
// width or height in the meantime.
std::optional<QRect> reajusterTard(const QRect &visible, const QRect &cadre);

} // namespace CadrageFenetre
