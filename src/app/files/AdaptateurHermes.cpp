#include "files/AdaptateurHermes.h"

#include "files/FichiersTouches.h"

namespace AdaptateurHermes {

namespace {

std::optional<NatureTouche> nature(const QString &outil)
{
    if (FichiersTouches::outilsModifiants.contains(outil))
        return NatureTouche::modifie;
    if (FichiersTouches::outilsLus.contains(outil))
        return NatureTouche::lu;
    const QString bas = outil.toLower();
    const auto commence = [&bas](const QStringList &prefixes) {
        return std::any_of(prefixes.cbegin(), prefixes.cend(), [&bas](const QString &p) { return bas.startsWith(p); });
    };
    if (commence(prefixesModifiants))
        return NatureTouche::modifie;
    if (commence(prefixesLus))
        return NatureTouche::lu;
    return std::nullopt;
}

// The tool events that name a file, with what was done to it.
template<typename F>
void parcourir(const QList<EvenementGateway::Evenement> &evenements, F &&f)
{
    for (const auto &e : evenements) {
        const auto *o = std::get_if<EvenementGateway::Outil>(&e);
        if (!o || !o->chemin || o->chemin->isEmpty())
            continue;
        if (const auto n = nature(o->nom))
            f(*o->chemin, *n);
    }
}

} // namespace

QList<ToucheFichier> touches(const QList<EvenementGateway::Evenement> &evenements, const QDateTime &date,
                             std::optional<qint64> tour)
{
    QList<ToucheFichier> resultat;
    parcourir(evenements, [&](const QString &chemin, NatureTouche n) {
        resultat.append({.chemin = chemin, .nature = n, .ajouts = {}, .retraits = {}, .date = date, .tour = tour});
    });
    return resultat;
}

bool saitLire(const QList<EvenementGateway::Evenement> &evenements)
{
    bool lu = false;
    parcourir(evenements, [&](const QString &, NatureTouche n) { lu = lu || n == NatureTouche::lu; });
    return lu;
}

} // namespace AdaptateurHermes
