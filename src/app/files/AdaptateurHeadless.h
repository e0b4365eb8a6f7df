#pragma once

#include "files/ToucheFichier.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The files the tool calls of one headless stream-json line read or modified.
namespace AdaptateurHeadless {

QList<ToucheFichier> touches(const QString &ligne, const QDateTime &date, std::optional<qint64> tour);

} // namespace AdaptateurHeadless
