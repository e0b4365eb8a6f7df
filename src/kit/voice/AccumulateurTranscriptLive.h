#pragma once

#include <QString>

#include <optional>

// Gathers the pieces of the operator's live transcript into whole utterances: a silence of
// more than `ecartMs` between two pieces starts a new one.
struct AccumulateurTranscriptLive {
    static constexpr qint64 ecartMs = 1200;

    QString tampon{};
    std::optional<qint64> finMs{};

    bool operator==(const AccumulateurTranscriptLive &) const = default;

    const QString &enCours() const { return tampon; }
    // Adds a piece; returns the finished utterance when this piece begins a new one.
    std::optional<QString> entree(const QString &delta, std::optional<qint64> debutMs,
                                  std::optional<qint64> finMsMorceau);
    // The utterance in progress, trimmed, when it is not blank; empties the accumulator.
    std::optional<QString> clore();
};
