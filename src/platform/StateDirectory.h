#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the cockpit keeps its files. Recomputed at every call so that a test or a child
// that changes the environment is followed; the folder itself is created by the instance lock.
namespace StateDirectory {

// WX_SUPPORT_DIR when it holds more than blanks (a leading "~" means the home folder),
// else "Wexmoor" under the user's data folder, into which a former "Orlavane" folder is moved.
QString url();
QString url(const QProcessEnvironment &env);

// The user's data folder: $XDG_DATA_HOME when absolute, else ~/.local/share.
QString dossierDonnees(const QProcessEnvironment &env);

} // namespace StateDirectory
