#pragma once

// The size of a terminal in character cells.
struct GrilleTerminal {
    int cols = 0;
    int rows = 0;

    bool operator==(const GrilleTerminal &) const = default;
};
