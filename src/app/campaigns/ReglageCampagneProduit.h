#pragma once

#include <QProcessEnvironment>
#include <QSet>
#include <QString>

#include <optional>

// The product campaign's launch switches, read from the process environment.
namespace ReglageCampagneProduit {

// WX_VOIX_PRODUIT trimmed: the plan file; nothing, no campaign.
std::optional<QString> chemin(const QProcessEnvironment &env);
// WX_VOIX_PRODUIT_QUITTER: false only for "0", "false" or "non" (trimmed, any case).
bool quitter(const QProcessEnvironment &env);
// WX_VOIX_PRODUIT_CORPUS trimmed, else "scratchpad/corpus-campagne".
QString corpus(const QProcessEnvironment &env);
// WX_VOIX_PRODUIT_IDS cut at ",", each piece trimmed, empty ones dropped; empty: every scenario.
QSet<QString> ids(const QProcessEnvironment &env);

} // namespace ReglageCampagneProduit
