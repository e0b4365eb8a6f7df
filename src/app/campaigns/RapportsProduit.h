#pragma once

#include "campaigns/RapportProduit.h"

#include <QProcessEnvironment>
#include <QString>

// Where a product-campaign pass keeps its reports.
namespace ReglageCampagneProduit {

// WX_SUPPORT_DIR + "/campagnes-produit" (a leading "~" is the home folder); without it, the
// same folder under the cockpit's state directory.
QString dossierRapports(const QProcessEnvironment &env);

// The first "campagne-produit-<mode>-<n>.md" of `dossier` that does not exist yet, n from 1,
// the folder created on the way. Numbers go on past 999 so no pass overwrites another.
QString prochainRapport(const QString &dossier, const QString &mode);

} // namespace ReglageCampagneProduit

namespace LanceurCampagneProduit {

// Writes the Markdown report and its JSON Lines twin, each replaced atomically, and returns the
// Markdown file's location. A file that cannot be written is left out: the pass's line is
// printed all the same.
QString ecrireRapport(const RapportProduit &rapport, const QProcessEnvironment &env);

} // namespace LanceurCampagneProduit
