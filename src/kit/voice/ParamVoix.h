#pragma once

#include <QString>

#include <optional>

// One parameter of a tool that a language model (or a door client) may call.
struct ParamVoix {
    // The JSON type of the value; the raw values are the JSON-schema type names.
    enum class Genre { texte, booleen };

    QString nom;
    Genre genre = Genre::texte;
    QString description;
    bool requis = false;

    bool operator==(const ParamVoix &) const = default;
};

QString toRaw(ParamVoix::Genre genre);
// Exactly "string" or "boolean"; nothing for any other text.
std::optional<ParamVoix::Genre> genreFromRaw(const QString &raw);
