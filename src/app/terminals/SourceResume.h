#pragma once

// Where a terminal's live title and summary came from.
enum class SourceResume { aucune, deterministe, cascade, local };
