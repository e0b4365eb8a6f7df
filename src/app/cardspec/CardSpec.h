#pragma once

#include "aviary/ClarifyForm.h"
#include "cardspec/Liaisons.h"
#include "cardspec/Series.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The content of one generated card: a title, an optional subtitle and its blocks.

enum class Tone { neutral, ok, warn, danger, accent };
QString toRaw(Tone t);
std::optional<Tone> toneFromRaw(const QString &raw);

enum class ChartKind { line, area, bars };
QString toRaw(ChartKind k);
std::optional<ChartKind> chartKindFromRaw(const QString &raw);
QList<ChartKind> allChartKinds();

struct GenAction {
    enum class Verb { mission, linearComment, linearState, open, mcp };
    Verb verb = Verb::mission;
    std::optional<QString> issueId;
    std::optional<QString> text;
    std::optional<QString> state;
    std::optional<QString> target;
    std::optional<QString> tool;
    std::optional<QString> argsJSON;
    bool operator==(const GenAction &) const = default;
};
QString toRaw(GenAction::Verb v);
std::optional<GenAction::Verb> verbFromRaw(const QString &raw);
QList<GenAction::Verb> allVerbs();

struct TableBinding {
    SourceID source;
    QList<FilterClause> filter;
    QStringList fields;
    std::optional<QString> sort;
    bool sortDescending = true;
    int limit = 8;
    std::optional<QString> rowActionLabel;
    std::optional<QString> rowActionIntent;
    std::optional<GenAction> rowAction;
    bool operator==(const TableBinding &) const = default;
};

struct KPIItem {
    QString label;
    QString value;
    Tone tone = Tone::neutral;
    std::optional<ValueBinding> binding;
    std::optional<SeriesBinding> spark;
    std::optional<Series> sparkResolved;
    bool operator==(const KPIItem &) const = default;
};

struct TableRow {
    QStringList cells;
    std::optional<QString> actionLabel;
    std::optional<QString> actionIntent;
    std::optional<GenAction> action;
    bool operator==(const TableRow &) const = default;
};

struct TableBlock {
    QStringList columns;
    QList<TableRow> rows;
    std::optional<TableBinding> binding;
    bool operator==(const TableBlock &) const = default;
};

struct BarItem {
    QString label;
    double value = 0;
    double max = 1;
    std::optional<QString> display;
    std::optional<ValueBinding> valueBinding;
    std::optional<ValueBinding> maxBinding;
    bool operator==(const BarItem &) const = default;
};

struct GenActionButton {
    QString label;
    QString intent;
    Tone tone = Tone::accent;
    std::optional<GenAction> action;
    bool operator==(const GenActionButton &) const = default;
};

struct GenFormBlock {
    QString title;
    QList<ClarifyForm::Field> fields;
    QString submitLabel;
    QString intentTemplate;
    bool operator==(const GenFormBlock &) const = default;
};

struct ChartSeries {
    QString label;
    SeriesBinding binding;
    std::optional<Series> resolved;
    bool operator==(const ChartSeries &) const = default;
};

struct ChartBlock {
    std::optional<QString> title;
    ChartKind kind = ChartKind::line;
    QList<ChartSeries> series;
    bool operator==(const ChartBlock &) const = default;
};

// Payload wrappers so that two list-carrying cases stay distinct types.
struct KpisBlock {
    QList<KPIItem> items;
    bool operator==(const KpisBlock &) const = default;
};
struct BarsBlock {
    QList<BarItem> items;
    bool operator==(const BarsBlock &) const = default;
};
struct TextBlock {
    QString text;
    bool operator==(const TextBlock &) const = default;
};
struct ButtonsBlock {
    QList<GenActionButton> items;
    bool operator==(const ButtonsBlock &) const = default;
};

using CardBlock = std::variant<KpisBlock, TableBlock, BarsBlock, TextBlock, ButtonsBlock, GenFormBlock, ChartBlock>;

struct CardSpec {
    QString title;
    std::optional<QString> subtitle;
    QList<CardBlock> blocks;
    bool operator==(const CardSpec &) const = default;

    // Whether a refresh must gather local rows: a local figure or bar, or any bound table.
    bool hasLocalBindings() const;
    // Whether a figure or a bar reads the cargo hold.
    bool hasSouteBindings() const;
};
