#pragma once

#include <QProcessEnvironment>

#include <cstdint>

// The palette's stall probe: while tracing, a timer every 8 ms reports on stderr any gap above
// 40 ms in the main thread's service, and each redraw of the suggestions may say what it cost.
namespace SondePalette {

// WX_TRACE_PALETTE exactly "1", else the general performance trace; read once.
bool actif();
bool actifPour(const QProcessEnvironment &env, bool traceGenerale);
// Starts the repeating probe when tracing (never stopped).
void demarrer();
// The line for one gap, or nothing when the gap is short.
QByteArray ligneTenue(double ecartMs);
// One redraw of the list: its row count and the start in nanoseconds (0: not measured).
void body(int rangees, std::uint64_t depuis);

} // namespace SondePalette
