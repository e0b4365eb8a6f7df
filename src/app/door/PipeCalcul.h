#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Which terminal a finished/blocked signal speaks for, and its note on one line.
namespace PipeCalcul {

// The id of the session `dit` designates among (id, call sign) pairs: an exact id first
// (what an agent sends from its own terminal), then a call sign without regard to case
// or accents.
std::optional<QString> session(const QString &dit, const QList<std::pair<QString, QString>> &sessions);

// Line breaks and tabs made single spaces, runs of spaces collapsed, at most 500
// characters followed by "…".
QString raisonNette(const QString &texte);

} // namespace PipeCalcul
