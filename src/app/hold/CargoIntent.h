#pragma once

#include "hold/CargoLigne.h"

#include <QString>

#include <optional>
#include <variant>

// What a request asks of the hold: one workbook, the hold itself, a line, or nothing.
struct CargoIntent {
    struct MontreFichier {
        QString indice; // the file the request names, as a hint
        bool operator==(const MontreFichier &) const = default;
    };
    struct Ligne {
        CargoLineQuery query;
        bool operator==(const Ligne &) const = default;
    };
    struct ListeSoute {
        bool operator==(const ListeSoute &) const = default;
    };
    struct Aucune {
        bool operator==(const Aucune &) const = default;
    };
    std::variant<Aucune, MontreFichier, Ligne, ListeSoute> cas;
    bool operator==(const CargoIntent &) const = default;

    // A request that names the hold shows it, even when it also asks a line question.
    static CargoIntent classify(const QString &requete);
    // The same, given the request's folding (`Pliage::plier`) already made.
    static CargoIntent classify(const QString &requete, const QString &plie);
    // The workbook a request names: a file name as written, else the words after « classeur »
    // and its kin, folded.
    static std::optional<QString> fileToken(const QString &requete);
    static std::optional<QString> fileToken(const QString &requete, const QString &plie);
};
