#pragma once

#include <QString>

// An audio input device as the voice settings offer it.
struct Micro {
    QString uid;
    QString nom;
    bool operator==(const Micro &) const = default;

    // The entry that stands for the system's default input.
    static Micro defautSysteme();
};
