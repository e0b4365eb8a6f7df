#pragma once

#include "hold/ColumnFamily.h"
#include "hold/CargoTable.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// A line question put to the hold: an order by its number, what a person paid, a product's price.
struct CargoLineQuery {
    struct Reference {
        qint64 numero = 0;
        bool operator==(const Reference &) const = default;
    };
    struct Person {
        QString nom; // normalised
        bool operator==(const Person &) const = default;
    };
    struct Product {
        QString mots; // normalised
        bool operator==(const Product &) const = default;
    };
    using Kind = std::variant<Reference, Person, Product>;

    Kind kind;
    // What the question is about: none for a reference, the client for a person, the amount
    // for a product. Carried along; the answer does not depend on it.
    std::optional<ColumnFamily> asked;
    bool operator==(const CargoLineQuery &) const = default;
};

// The rows of one table that answer, and the line said about them.
struct CargoLineHit {
    CargoTable table;
    QList<int> rows; // body rows, ascending, never empty
    QString answer;
    bool operator==(const CargoLineHit &) const = default;
};

// The four outcomes of a line question, each with a sentence ready to show and speak.
struct CargoLineResult {
    struct Hit {
        CargoLineHit hit;
        bool operator==(const Hit &) const = default;
    };
    // Several different persons match: all their rows, and a request to be more precise.
    struct Disambiguate {
        CargoLineHit hit;
        bool operator==(const Disambiguate &) const = default;
    };
    // A table has several columns that could answer; the text asks which.
    struct NeedColumn {
        QString message;
        bool operator==(const NeedColumn &) const = default;
    };
    struct Miss {
        QString message;
        bool operator==(const Miss &) const = default;
    };
    std::variant<Hit, Disambiguate, NeedColumn, Miss> cas;
    bool operator==(const CargoLineResult &) const = default;
};
