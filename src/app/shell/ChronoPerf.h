#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

// Latency trace of a few interactive paths, one JSON line per measure on stderr, only when
// WX_PERF is "1". Measuring points test actif() before reading any clock, so the trace costs
// one Boolean test when it is off. Main thread only.
namespace ChronoPerf {

bool actif();
bool actifPour(const QProcessEnvironment &env);

// Monotonic clock, in nanoseconds.
std::uint64_t maintenant();

// Start stamps of the measures that span two points; 0 when none is under way.
inline std::uint64_t t0FrappeTUI = 0;
inline std::uint64_t t0Palette = 0;
inline std::uint64_t t0Scene = 0;

// {"t":<ms, 1 decimal>,"e":"<event>"[,"ms":<2 decimals>][,extras in key order]}
QByteArray ligne(double tMs, const QString &evenement, std::optional<double> ms, const QVariantMap &extra);
// Builds the line for now and writes it to stderr in one write; does not test actif().
void ecrire(const QString &evenement, std::optional<double> ms = std::nullopt, const QVariantMap &extra = {});

} // namespace ChronoPerf
