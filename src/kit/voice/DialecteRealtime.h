#pragma once

#include <QString>

#include <array>
#include <optional>

// The wire dialect of a realtime provider: the two standard event protocols and the
// live-session protocol.
enum class DialecteRealtime { openai, xai, live };

inline constexpr std::array<DialecteRealtime, 3> tousLesDialectes{
    DialecteRealtime::openai, DialecteRealtime::xai, DialecteRealtime::live};

QString toRaw(DialecteRealtime dialecte);
// Exactly "openai", "xai" or "live", case-sensitive.
std::optional<DialecteRealtime> dialecteFromRaw(const QString &raw);
