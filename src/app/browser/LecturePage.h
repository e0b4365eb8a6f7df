#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A reading of the open page: the fields and summary a language model drew from its text, or,
// without them, the beginning of the text itself. With the prompts and the readers of the
// models' answers, for the reading and for locating an element of the page.
struct ExtractedField {
    QString label;
    QString value;
    // Rows with the same label and value are one row.
    QString identite() const { return label + QChar(0x0001) + value; }
    bool operator==(const ExtractedField &) const = default;
};

struct ExtractionResult {
    QList<ExtractedField> fields;
    QString summary;
    bool operator==(const ExtractionResult &) const = default;
};

struct PageReading {
    QUuid id;
    QString host;
    QString request;
    std::optional<ExtractionResult> result;
    QString rawExcerpt; // empty with a result
    // Two readings are the same reading when their ids are.
    bool operator==(const PageReading &autre) const { return id == autre.id; }
    QString spoken() const;
};

namespace ExtractionPrompt {
QString make(const QString &request, const QString &pageText);
}

namespace ExtractionParser {
// The first complete JSON object of `texte`, braces inside strings not counted; none when the
// first one never closes.
std::optional<QString> jsonObjectSubstring(const QString &texte);
std::optional<ExtractionResult> parse(const QString &reponse);
} // namespace ExtractionParser

namespace PageLocatePrompt {
QString make(const QString &request, const QString &inventory);
}

namespace PageLocateParser {
// {"index": N} with N a number, not a Boolean, not below zero; its whole part.
std::optional<int> parse(const QString &reponse);
} // namespace PageLocateParser
