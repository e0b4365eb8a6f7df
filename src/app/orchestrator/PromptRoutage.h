#pragma once

#include <QString>

// The fixed English instructions that put a language model in the orchestrator's seat: the crew,
// the guards against stale data and injected text, and the strict JSON reply.
namespace PromptRoutage {

// The instructions up to their last non-empty line (the request's message follows them after
// one blank line).
const QString &instructions();

} // namespace PromptRoutage
