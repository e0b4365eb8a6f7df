#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The window order rules of the canvas. Pure functions.
namespace FenetreLayout {

// `ids` without the hidden ones, order kept.
QStringList visibles(const QStringList &ids, const QSet<QString> &masquees);
// The featured id first when it is there; otherwise a utility surface never leads while
// another node is there.
QStringList ordonner(const QStringList &ids, const std::optional<QString> &focus);
// A browser or a page reading is among the ids.
bool aUnApercu(const QStringList &ids);

} // namespace FenetreLayout
