#include "kit/ssh/VueSSH.h"

#include "kit/ssh/HotesSSH.h"

namespace VueSSH {

CommandeSSH::Arguments arguments(const HoteSSH &hote)
{
    if (!HotesSSH::destinationSure(hote.destination))
        return std::unexpected(HotesSSH::refusDestination(hote.destination));
    return QStringList(hote.options) << QStringLiteral("-G") << hote.destination;
}

std::optional<Vue> lire(const QByteArray &sortie)
{
    Vue vue;
    for (const QByteArray &ligne : sortie.split('\n')) {
        const qsizetype espace = ligne.indexOf(' ');
        if (espace <= 0)
            continue;
        const QByteArray cle = ligne.left(espace);
        const QString valeur = QString::fromUtf8(ligne.mid(espace + 1)).trimmed();
        // ssh prints each option once; the first line of a key is kept all the same.
        QString *champ = cle == "hostname" ? &vue.machine
                         : cle == "user"   ? &vue.utilisateur
                         : cle == "port"   ? &vue.port
                                           : nullptr;
        if (champ && champ->isEmpty())
            *champ = valeur;
    }
    if (vue.machine.isEmpty())
        return std::nullopt;
    return vue;
}

QString texte(const Vue &vue)
{
    const bool autrePort = !vue.port.isEmpty() && vue.port != QLatin1String("22");
    // An IPv6 address takes brackets before a port, as ssh writes it.
    const QString machine = autrePort && vue.machine.contains(u':') ? u'[' + vue.machine + u']' : vue.machine;
    QString t = vue.utilisateur.isEmpty() ? machine : vue.utilisateur + u'@' + machine;
    if (autrePort)
        t += u':' + vue.port;
    return t;
}

QString raison(const QByteArray &erreurs)
{
    for (const QByteArray &ligne : erreurs.split('\n')) {
        const QString l = QString::fromUtf8(ligne).trimmed();
        // ssh says this of every run without a terminal; it is never the reason.
        if (!l.isEmpty() && !l.startsWith(QLatin1String("Pseudo-terminal will not be allocated")))
            return l;
    }
    return {};
}

} // namespace VueSSH
