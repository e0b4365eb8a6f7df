#pragma once

#include "memory/MemoireHit.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One memory card on the canvas: what was looked up and the hits as they were found then.
struct MemoireCardModel {
    QUuid id;
    QString query;
    QList<MemoireHit> hits;
    QDateTime time;

    bool operator==(const MemoireCardModel &) const = default;
};
