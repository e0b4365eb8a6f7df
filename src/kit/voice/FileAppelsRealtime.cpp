#include "kit/voice/FileAppelsRealtime.h"

QString FileAppelsRealtime::sortieAbandon()
{
    return QStringLiteral("interrompu — n'attends pas ce résultat, réponds à ce qui vient d'être dit.");
}

std::optional<FileAppelsRealtime::Appel> FileAppelsRealtime::enfiler(const Appel &appel)
{
    if (courant) {
        attente.append(appel);
        return std::nullopt;
    }
    courant = appel;
    return courant;
}

std::optional<FileAppelsRealtime::Appel> FileAppelsRealtime::terminer()
{
    if (!courant)
        return std::nullopt;
    ++executes;
    if (attente.isEmpty())
        courant.reset();
    else
        courant = attente.takeFirst();
    return courant;
}

void FileAppelsRealtime::vider()
{
    courant.reset();
    attente.clear();
    executes = 0;
}

QStringList FileAppelsRealtime::callIDsEnVol() const
{
    QStringList ids;
    if (courant)
        ids.append(courant->callID);
    for (const Appel &appel : attente)
        ids.append(appel.callID);
    return ids;
}
