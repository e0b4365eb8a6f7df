#pragma once

#include <QString>

#include <optional>

// A terminal's state put into words for the voice.
namespace ResumeParle {

// The title, else the summary, cut back to the last space within `max` characters and
// followed by "…" when longer.
QString court(const QString &titre, const QString &resume, int max);

// "<name>, <title>. <summary>", or what the last lines of content of the screen say (the
// agent tool `cli`'s own chrome left out).
QString enonce(const QString &nom, const QString &titre, const QString &resume,
               const std::optional<QString> &repliTampon, const QString &cli);

} // namespace ResumeParle
