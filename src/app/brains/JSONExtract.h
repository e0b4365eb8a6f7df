#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Takes the JSON a language model was asked for out of the text it actually wrote (prose around
// it, code fences, an envelope with a "result"). Never fails: nothing found is no value.
// Positions count user-visible characters, and quotes and braces compare as whole characters.
namespace JSONExtract {

// The first span from the first `ouvrant` outside a string to the one that balances it.
std::optional<QString> firstBalanced(const QString &texte, const QString &ouvrant, const QString &fermant);
// The first span starting at some "{" (tried in order) that parses as an object.
std::optional<QJsonObject> firstObject(const QString &texte);
// The same with "[" for an array.
std::optional<QJsonArray> firstArray(const QString &texte);
// The string "result" of the whole text's object, else of its first object.
std::optional<QString> resultField(const QString &texte);

} // namespace JSONExtract
