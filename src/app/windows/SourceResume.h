#pragma once

#include <QString>

#include <optional>

// Which producer wrote a window's live title and summary.
enum class SourceResume { aucune, deterministe, cascade, local };

namespace SourcesResume {
QString toRaw(SourceResume source);
std::optional<SourceResume> fromRaw(const QString &raw); // exact raw value only
} // namespace SourcesResume
