#pragma once

#include <QString>

// A model's realtime prices, in US dollars per million tokens, one per kind of token.
struct TarifRealtime {
    double texteEntree = 0;
    double audioEntree = 0;
    double entreeCachee = 0;
    double texteSortie = 0;
    double audioSortie = 0;

    bool operator==(const TarifRealtime &) const = default;

    // Prices of a model that matches no entry of the table.
    static TarifRealtime defaut();
    // The exact entry for the trimmed, lower-cased id; else the longest entry the id begins
    // with (a dated snapshot of a model); else the default prices.
    static TarifRealtime pour(const QString &model);
};
