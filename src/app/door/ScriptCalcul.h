#pragma once

#include <QSet>
#include <QString>

// Which command runs a project's tests or installs its dependencies, from its manifests.
namespace ScriptCalcul {

// "test" or "install" (case and accents ignored, a few other words accepted); empty otherwise.
QString genreNet(const QString &genre);
// The command for the kind among the folder's file names; empty when none fits.
QString commande(const QString &genre, const QSet<QString> &fichiers);

} // namespace ScriptCalcul
