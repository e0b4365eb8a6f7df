#pragma once

#include "campaigns/EtatObserve.h"
#include "campaigns/PlanProduit.h"

#include <QSet>
#include <QString>

#include <optional>

// Whether a played scenario reached its expected truth, judged on two photographs.
namespace VerificateurProduit {

// The 36 genres of check a plan may name.
const QSet<QString> &genresConnus();

// Case, diacritics and width folded; runs of white space and line breaks made single spaces.
QString plier(const QString &texte);
// Whether the folded text holds the folded pattern; never for an empty pattern.
bool contient(const QString &texte, const QString &motif);

// A text made one line for a detail: line feeds as spaces, spaces and tabs trimmed, cut past
// 120 characters with an ellipsis.
QString extrait(const QString &texte);

// What keeps `verite` from being checked at all — a required number missing or not a number —
// as a French sentence; nothing when it can be checked. The plan reader reports it with its line.
std::optional<QString> defautParametres(const VeriteProduit &verite);

// Nothing when the truth is reached; else one French sentence saying what is missing.
std::optional<QString> verifier(const VeriteProduit &verite, const EtatObserve &avant,
                                const EtatObserve &apres);

} // namespace VerificateurProduit
