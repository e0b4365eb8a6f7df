#pragma once

#include <QDBusConnection>
#include <QString>

// Shows a file selected in the user's file manager: the freedesktop FileManager1 service on
// the session bus, else the file's folder opened with the default application.
namespace RevelerFichier {

void reveler(const QString &chemin);
// The same, asking the file manager on `bus`.
void reveler(const QString &chemin, const QDBusConnection &bus);

} // namespace RevelerFichier
