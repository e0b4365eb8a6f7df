#pragma once

#include "campaigns/EtatObserve.h"
#include "campaigns/VerdictProduit.h"

#include <QString>

// Turns the facts of a played scenario into its verdict.
namespace JugeProduit {

// The verdict before any expected failure is taken into account.
VerdictProduit brut(const FaitsScenario &faits, bool dependCerveau);
// An expected failure confirms only the exact failure it names; one that did not happen is a
// discrepancy of its own, and a scenario that failed otherwise keeps that other failure.
VerdictProduit juger(const FaitsScenario &faits, const QString &attenduEchec, bool dependCerveau);

} // namespace JugeProduit
