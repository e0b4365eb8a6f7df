#pragma once

#include "cardspec/CardSpec.h"

// Reads a composer's answer while it streams: each call gets the whole answer so far and
// reports what became complete since the last call (title, subtitle, block objects).
struct StreamingSpecAssembler {
    struct Delta {
        std::optional<QString> title;
        std::optional<QString> subtitle;
        QList<CardBlock> blocks;
        bool operator==(const Delta &) const = default;
    };

    bool titleEmitted = false;
    bool subtitleEmitted = false;
    int consumedBlocks = 0;

    Delta ingest(const QString &soFar);
};

// The scans the assembler runs over a prefix of JSON.
namespace AssemblageFlux {
qsizetype indexOfSubsequence(QStringView aiguille, QStringView texte);
QString stripBlocksArray(QStringView texte);
std::optional<QString> completeStringValue(const QString &cle, QStringView texte);
QList<QStringView> completeBlockObjects(QStringView texte);
} // namespace AssemblageFlux
