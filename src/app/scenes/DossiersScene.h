#pragma once

#include <QString>
#include <QStringList>

// Where a folder named by voice may be: the name as a path, else beside the last folder used,
// one level up, in the home folder and in the usual project folders. Text only; the disk is
// not asked.
namespace DossiersScene {

QStringList candidats(const QString &nom, const QString &base, const QString &home);

} // namespace DossiersScene
