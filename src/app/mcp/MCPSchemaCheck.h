#pragma once

#include <QString>
#include <QStringList>

// The gross faults a language model makes in a tool's arguments, checked against the tool's
// input schema: a required argument missing, one the schema refuses, an object where a scalar
// belongs or the reverse. Each fault is one short French line for the repair prompt. Not a
// JSON Schema validator: it accepts on purpose what a server would coerce (a number for a text).
namespace MCPSchemaCheck {

struct Verdict {
    enum class Kind { valid, invalid, unknown };
    Kind kind = Kind::unknown;
    QStringList problems; // only when invalid
    bool operator==(const Verdict &) const = default;
};

// unknown: the schema is unreadable or constrains nothing. Arguments that are not a JSON
// object count as an empty one.
Verdict verdict(const QString &schema, const QString &argsJSON);

// The server's error text speaks of bad arguments.
bool looksLikeSchemaError(const QString &texte);

} // namespace MCPSchemaCheck
