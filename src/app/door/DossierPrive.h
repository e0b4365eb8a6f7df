#pragma once

#include <QString>

// The folders that hold the door's token (the endpoint file, the agents' MCP
// configurations) are readable by their owner alone.
namespace DossierPrive {

// Creates the folder and its missing parents, then makes the folder itself 0700.
// False when it does not exist afterwards.
bool assurer(const QString &dossier);

} // namespace DossierPrive
