#pragma once

#include <QtGlobal>

#include <optional>

// The cockpit's keys are named by their physical position, as the macOS virtual key codes
// name them (a US layout's names). This is the one table from the keys the desktop reports
// to those codes, shared by every keyboard monitor, so Ctrl+1 … 9 and Ctrl+[ ] sit where they
// are on any layout (AZERTY included).
namespace ClavierMac {

inline constexpr int toucheA = 0;
inline constexpr int toucheD = 2;
inline constexpr int toucheF = 3;
inline constexpr int toucheG = 5;
inline constexpr int toucheW = 13;
inline constexpr int toucheE = 14;
inline constexpr int toucheT = 17;
inline constexpr int toucheEgal = 24;
inline constexpr int toucheMoins = 27;
inline constexpr int toucheCrochetFermant = 30;
inline constexpr int toucheO = 31;
inline constexpr int toucheCrochetOuvrant = 33;
inline constexpr int toucheRetour = 36;
inline constexpr int toucheL = 37;
inline constexpr int toucheK = 40;
inline constexpr int toucheSlash = 44;
inline constexpr int toucheTab = 48;
inline constexpr int toucheEffacer = 51;
inline constexpr int toucheEchap = 53;
inline constexpr int toucheMenu = 110;
inline constexpr int toucheSuppr = 117;
inline constexpr int toucheGauche = 123;
inline constexpr int toucheDroite = 124;
inline constexpr int toucheBas = 125;
inline constexpr int toucheHaut = 126;

// The code of an X11 key (the keycode the X server sends, 8 above the evdev code).
std::optional<int> depuisX11(quint32 keycodeX);
// When the platform gives no keycode (off screen, in tests): from Qt's key, US positions.
std::optional<int> depuisToucheQt(int toucheQt);
// The keycode when there is one, else Qt's key.
std::optional<int> code(quint32 keycodeX, int toucheQt);

} // namespace ClavierMac
