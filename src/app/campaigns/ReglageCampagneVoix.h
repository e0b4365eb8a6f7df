#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// Where the voice campaign reads its plan and writes its reports, and whether it quits.
namespace ReglageCampagneVoix {

// WX_VOIX_CAMPAGNE trimmed; nothing when empty.
std::optional<QString> chemin(const QProcessEnvironment &env);
// False only for "0", "false" or "non" in WX_VOIX_CAMPAGNE_QUITTER.
bool quitter(const QProcessEnvironment &env);

// WX_VOIX_CAMPAGNE_RAPPORTS as written, else the state directory's "campagnes" folder.
QString dossierRapports(const QProcessEnvironment &env);
// The first "campagne-voix-<fournisseur>-<n>.md" of the folder that does not exist yet
// (the folder is created when missing).
QString prochainRapport(const QString &dossier, const QString &fournisseur);

} // namespace ReglageCampagneVoix
