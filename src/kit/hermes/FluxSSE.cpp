#include "kit/hermes/FluxSSE.h"

#include "kit/texte/Pliage.h"

namespace FluxSSE {

Ligne lire(const QString &ligne)
{
    if (!ligne.startsWith(QLatin1String("data:")))
        return Ignorer{};
    const QString reste = Pliage::rognerEspaces(ligne.mid(5));
    if (reste.isEmpty())
        return Ignorer{};
    if (reste == QLatin1String("[DONE]"))
        return Fin{};
    return Charge{reste};
}

namespace {

QString ligneDe(QByteArray octets)
{
    if (octets.endsWith('\r'))
        octets.chop(1);
    return QString::fromUtf8(octets);
}

} // namespace

QList<QString> Decoupeur::ajouter(const QByteArray &morceau)
{
    // What waits holds no line feed: only the new bytes are searched, so a long line that
    // arrives a few bytes at a time is scanned once, not once per piece.
    const qsizetype vus = tampon.size();
    tampon += morceau;
    QList<QString> lignes;
    qsizetype debut = 0;
    for (qsizetype fin = tampon.indexOf('\n', vus); fin >= 0; fin = tampon.indexOf('\n', debut)) {
        lignes.append(ligneDe(tampon.sliced(debut, fin - debut)));
        debut = fin + 1;
    }
    tampon.remove(0, debut);
    return lignes;
}

QList<QString> Decoupeur::terminer()
{
    if (tampon.isEmpty())
        return {};
    QList<QString> lignes{ligneDe(tampon)};
    tampon.clear();
    return lignes;
}

} // namespace FluxSSE
