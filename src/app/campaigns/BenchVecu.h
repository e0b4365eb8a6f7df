#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One real request that went wrong in daily use, as a line of ~/brelvo/bench-vecu.jsonl.
struct BenchVecuEntry {
    QDateTime date{};
    QString phrase{};
    std::optional<QString> agent{};
    std::optional<QString> intent{};
    std::optional<QString> tool{}; // server "." tool name
    std::optional<QString> args{}; // sanitised
    QString signal{};              // clarificationAbandoned, greenLightCancelled, mcpError, incompris
    std::optional<QString> context{};

    bool operator==(const BenchVecuEntry &) const = default;
};

// The bench's rules, free of any file: reading and writing its lines, comparing phrases,
// merging a new line in, and stripping tool arguments of what must not be kept.
namespace BenchVecu {

// Argument keys whose values are never kept, whatever they hold.
const QSet<QString> &sensitiveKeys();

// The arguments of a tool call as the bench keeps them: none for no or empty arguments,
// "(args)" for text that is not a JSON object, else the object with its free texts, long
// strings and anything that looks like a credential replaced by "…", cut to 300 characters.
std::optional<QString> sanitizeArgs(const std::optional<QString> &argsJSON);

// The comparison key of a phrase: folded, single-spaced, without punctuation at its ends.
QString normalize(const QString &phrase);

// The readable lines of a bench file, in file order; the others are dropped.
QList<BenchVecuEntry> load(const QString &texte);

// The list with `adding` last and any earlier line of the same phrase gone, cut from the
// front to `cap` entries when `cap` is positive.
QList<BenchVecuEntry> merge(QList<BenchVecuEntry> existing, const BenchVecuEntry &adding, int cap);

// One line of the file (no line feed): compact, keys sorted, absent fields left out; none
// for an entry that cannot be written (no valid date).
std::optional<QByteArray> encode(const BenchVecuEntry &entree);
std::optional<BenchVecuEntry> decode(const QByteArray &ligne);

// The whole file: one line per entry that encodes, each ended by a line feed.
QByteArray texteFichier(const QList<BenchVecuEntry> &entrees);

} // namespace BenchVecu
