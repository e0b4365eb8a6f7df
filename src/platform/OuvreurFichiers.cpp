#include "platform/OuvreurFichiers.h"

#include <QProcess>

namespace OuvreurFichiers {

namespace {

Ouvreur &courant()
{
    static Ouvreur o;
    return o;
}

} // namespace

bool ouvrir(const QString &chemin)
{
    if (courant())
        return courant()(chemin);
    return QProcess::startDetached(QStringLiteral("xdg-open"), {chemin});
}

void remplacer(Ouvreur ouvreur) { courant() = std::move(ouvreur); }

} // namespace OuvreurFichiers
