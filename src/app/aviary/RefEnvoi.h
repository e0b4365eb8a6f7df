#pragma once

#include <QString>

// One objective of the focused document to deliver to a terminal.
struct RefEnvoi {
    QString nom;  // the terminal's call sign
    int rang = 1; // the objective's number, from 1
    bool operator==(const RefEnvoi &) const = default;
};
