#pragma once

#include "hold/CargoTable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One workbook card on the canvas: rows of one hold table, with the line that answers.
struct ClasseurCardModel {
    QUuid id;
    QString query; // the request that made the card; not shown
    CargoTable table;
    QString answer;
    QList<int> rowIndices; // into table.lignes, in display order
    std::optional<QString> title; // the file's name when absent
    bool compact = false;
    QDateTime time;

    bool operator==(const ClasseurCardModel &) const = default;
};
