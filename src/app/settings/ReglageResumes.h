#pragma once

#include <QList>
#include <QString>

#include <optional>

// Whether every agent gets a live title and summary, and how often.
namespace ReglageResumes {

inline constexpr auto cleActifs = "resumes.actifs";
inline constexpr auto cleCadence = "resumes.cadence";

// On unless stored as the Boolean false.
bool actifs();

enum class Cadence { eco, normale, vive };
// The three cadences, in the order the page lists them.
QList<Cadence> toutes();
QString toRaw(Cadence c);
std::optional<Cadence> fromRaw(const QString &raw);
// The stored cadence; none when absent or not one of the three raw values.
std::optional<Cadence> cadence();
QString titre(Cadence c);

} // namespace ReglageResumes
