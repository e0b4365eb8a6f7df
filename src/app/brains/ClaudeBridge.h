#pragma once

#include "brains/BrainTask.h"

#include <QString>

#include <optional>

// The claude command-line tool as a brain. For now only the system prompt of each task, which
// every brain sends.
namespace ClaudeBridge {

QString systemPrompt(BrainTask tache, const std::optional<QString> &customerLanguage,
                     const std::optional<QString> &operatorLanguage = std::nullopt);

} // namespace ClaudeBridge
