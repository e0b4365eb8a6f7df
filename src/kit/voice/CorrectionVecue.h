#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A spoken disavowal ("non", "annule ça") heard shortly after a voice action marks that
// action as disavowed in the history.
namespace CorrectionVecue {

inline constexpr double fenetre = 20.0; // seconds

const QStringList &tournures();

// The whole phrase, normalised, is one of the phrases.
bool estUnDesaveu(const QString &phrase);
// The history mark, when `dit` disavows a non-empty last action at most `fenetre`
// seconds old.
std::optional<QString> marque(const QString &dit, const std::optional<QString> &derniere, double depuis);

} // namespace CorrectionVecue
