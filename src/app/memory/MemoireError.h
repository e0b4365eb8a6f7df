#pragma once

#include <QString>

// A failure of the memory database, with SQLite's own message.
struct MemoireError {
    enum class Cas { open, prepare, step, exec };
    Cas cas;
    QString message;

    // A fixed French prefix, then the message.
    QString description() const;
    bool operator==(const MemoireError &) const = default;
};
