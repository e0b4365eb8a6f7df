#pragma once

#include "cardspec/Liaisons.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The rule-based recognisers of phrases about generated cards: a request for a new card, a
// wish that it stay live, an order about a live card.

namespace ComposeIntent {
// The phrase trimmed, capitals kept, when it asks for a new card.
std::optional<QString> parse(const QString &phrase);
} // namespace ComposeIntent

namespace InstrumentIntent {
bool wantsLive(const QString &request);
std::optional<int> spokenSmallNumber(const QString &mot);
} // namespace InstrumentIntent

// An order about a live card; each case keeps the phrase as received.
struct InstrumentCommand {
    struct Pause {
        QString phrase;
        bool operator==(const Pause &) const = default;
    };
    struct Resume {
        QString phrase;
        bool operator==(const Resume &) const = default;
    };
    struct Refresh {
        QString phrase;
        bool operator==(const Refresh &) const = default;
    };
    struct Seuil {
        QString phrase;
        FilterOp op = FilterOp::gt;
        double value = 0;
        bool operator==(const Seuil &) const = default;
    };
    std::variant<Pause, Resume, Refresh, Seuil> commande;
    bool operator==(const InstrumentCommand &) const = default;

    static std::optional<InstrumentCommand> parse(const QString &phrase);
    // On the normalised phrase: the first number (signed, with a comma or a point, or spoken)
    // and the direction, above winning when both are said.
    static std::optional<std::pair<FilterOp, double>> thresholdExpr(const QString &normalise);
};

namespace DemandesCartes {
// Lower-cased, diacritics folded.
QString normaliser(const QString &phrase);
} // namespace DemandesCartes

// A phrase that asks to change an existing card; the phrase trimmed.
namespace EditIntent {
std::optional<QString> parse(const QString &phrase);
}

// A phrase that asks to share a card, and how.
namespace ShareIntent {
enum class Kind { slack, image, copy };
struct Partage {
    Kind kind = Kind::copy;
    QString target;
    bool operator==(const Partage &) const = default;
};
std::optional<Partage> parse(const QString &phrase);
} // namespace ShareIntent
