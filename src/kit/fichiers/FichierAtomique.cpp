#include "kit/fichiers/FichierAtomique.h"

#include <QSaveFile>

namespace FichierAtomique {

bool ouvrir(QSaveFile &fichier, QIODevice::OpenMode mode)
{
    return fichier.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered);
}

} // namespace FichierAtomique
