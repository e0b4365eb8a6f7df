#pragma once

#include "transcripts/EvenementRollout.h"

#include <QByteArray>

#include <optional>

// grok's session updates (the agent protocol's notifications) as journal events. No state:
// any thread.
namespace LecteurGrok {

// Where grok keeps its own description of a tool call inside an update's "_meta".
inline const QString cleOutilVendeur = QStringLiteral("x.ai/tool");

EvenementsJournal lire(const QByteArray &ligne);
QString genrePour(const std::optional<QString> &acp, const std::optional<QString> &xai,
                  const std::optional<QString> &nom);

} // namespace LecteurGrok
