#pragma once

#include "kit/door/EndpointPorte.h"

#include <QString>

#include <expected>
#include <optional>

// Several cockpits may run side by side, each on its own state directory, while the
// companions read one endpoint file. So each cockpit also keeps its own endpoint, owner-only,
// in the "portes" folder beside that file, under its process id. The shared file names the
// most recently started cockpit; one that stops hands it to the newest cockpit still alive,
// or deletes it when none is.
namespace EndpointsPorte {

QString dossier();
QString cheminPropre(qint64 pid);

// Writes this cockpit's own file, then the shared one.
std::expected<void, QString> publier(const EndpointPorte &endpoint);
// Withdraws what of `endpoint` is still in place (another door of the same process, or
// another cockpit, may have replaced it since): the own file, and the shared file, which is
// then re-pointed at the newest live cockpit. Files of cockpits that died are cleared.
void retirer(const EndpointPorte &endpoint);
// The endpoint this process published, to equip its own agents: never another cockpit's.
std::optional<EndpointPorte> propre();

} // namespace EndpointsPorte
