#pragma once

#include <QString>

// One hit of the memory search, as far as prompts read it.
struct MemoireHit {
    QString sourceId;
    QString artefact;
    bool operator==(const MemoireHit &) const = default;
};
