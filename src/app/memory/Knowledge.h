#pragma once

#include "memory/KnowledgeDoc.h"

#include <QList>

// The knowledge sources of the crew.
namespace Knowledge {

// Every source, built once: the markdown folder ~/brelvo/knowledge as "markdown-local".
const QList<KnowledgeProviderPtr> &all();
// The sources that have something to offer now: a folder holding at least one ".md" entry.
QList<KnowledgeProviderPtr> configured();

} // namespace Knowledge
