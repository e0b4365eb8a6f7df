#pragma once

#include "cardspec/CardSpec.h"

#include <QJsonObject>
#include <QJsonValue>

#include <expected>

// A card as JSON: what a composer writes (read tolerantly, item by item) and what the session
// keeps (written in the shape the reader reads back).

namespace CardSpecParser {
// The first JSON object of the text; no card without a title or without a block that reads.
std::optional<CardSpec> parse(const QString &texte, const SourceCatalogue &catalog);

// A spec this program wrote and saved: the whole text is one JSON object, read once. What a
// card may cost to read back is bounded, so a damaged or hostile saved session cannot hold the
// start: past `tailleEnregistreeMax` characters or `profondeurEnregistreeMax` nested arrays and
// objects it is refused before any parse.
inline constexpr qsizetype tailleEnregistreeMax = 64 * 1024;
inline constexpr int profondeurEnregistreeMax = 32;
enum class RefusEnregistree { tropGrande, tropProfonde, illisible };
std::expected<CardSpec, RefusEnregistree> parseEnregistree(const QString &texte, const SourceCatalogue &catalog);
std::optional<CardBlock> parseBlock(const QJsonObject &bloc, const SourceCatalogue &catalog);
std::optional<GenAction> parseAction(const QJsonValue &json);
} // namespace CardSpecParser

namespace CardSpecEncoder {
QString encode(const CardSpec &spec);
QJsonObject encodeAction(const GenAction &action);
} // namespace CardSpecEncoder

// The number readings every reader of composer JSON shares.
namespace LectureJSON {
// A text as a composer writes a value: numbers, booleans as "oui"/"non".
std::optional<QString> scalarText(const QJsonValue &v);
// A number, or a text holding one (decimal comma accepted); only finite values read.
std::optional<double> real(const QString &texte);
// The same with nothing trimmed: a text with a space around the number is not one.
std::optional<double> exact(const QString &texte);
std::optional<double> real(const QJsonValue &v);
// The shortest decimal text that reads back to the same double; whole values without a point.
QString shortest(double d);
} // namespace LectureJSON
