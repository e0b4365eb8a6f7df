#include "hold/CargoSoute.h"

#include "cardspec/BindingEvaluator.h"
#include "hold/CargoHeader.h"
#include "hold/CargoLookup.h"
#include "hold/ColumnFamily.h"
#include "kit/texte/Pliage.h"

#include <algorithm>
#include <cmath>

namespace {

QString plie(const QString &texte) { return Pliage::rognerEspaces(Pliage::plier(texte)); }

// Either text holds the other.
bool seRecouvrent(const QString &a, const QString &b) { return a.contains(b) || b.contains(a); }

bool choisie(const CargoTable &t, const QString &fichier, const std::optional<QString> &feuille)
{
    if (!fichier.isEmpty() && !seRecouvrent(plie(t.fichier), fichier))
        return false;
    if (feuille && !feuille->isEmpty()) {
        const QString nom = plie(t.feuille);
        if (nom.isEmpty() || !seRecouvrent(nom, *feuille))
            return false;
    }
    return true;
}

} // namespace

namespace CargoSoute {

std::optional<int> resolveColumn(const QString &requete, const CargoTable &table)
{
    const QString r = plie(requete);
    if (r.isEmpty())
        return std::nullopt;
    QStringList entetes;
    for (const QString &c : table.colonnes)
        entetes << plie(c);
    for (int i = 0; i < entetes.size(); ++i)
        if (entetes[i] == r)
            return i;
    for (int i = 0; i < entetes.size(); ++i)
        if (!entetes[i].isEmpty() && seRecouvrent(entetes[i], r))
            return i;
    // A family word ("montant") finds its column by the headers that announce it, when only
    // one does.
    if (const auto famille = family(r)) {
        const ColumnMatch trouvee = CargoLookup::resolveColumn(*famille, table);
        if (const auto *une = std::get_if<ColumnMatchOne>(&trouvee))
            return une->colonne;
    }
    return std::nullopt;
}

std::optional<QString> aggregate(const SouteBinding &binding, const QList<CargoTable> &tables)
{
    const QString fichier = plie(binding.fichier);
    const std::optional<QString> feuille = binding.feuille ? std::optional(plie(*binding.feuille)) : std::nullopt;
    QList<const CargoTable *> choisies;
    for (const CargoTable &t : tables)
        if (choisie(t, fichier, feuille))
            choisies.append(&t);
    if (choisies.isEmpty())
        return std::nullopt;

    if (binding.agg == SouteAgg::count) {
        qint64 n = 0;
        for (const CargoTable *t : choisies) {
            const auto colonne = resolveColumn(binding.colonne, *t);
            if (!colonne) {
                n += t->lignes.size();
                continue;
            }
            n += std::count_if(t->lignes.begin(), t->lignes.end(), [&](const QStringList &l) {
                return *colonne < l.size() && !Pliage::rognerEspaces(l.at(*colonne)).isEmpty();
            });
        }
        return QString::number(n);
    }

    QList<double> valeurs;
    for (const CargoTable *t : choisies) {
        const auto colonne = resolveColumn(binding.colonne, *t);
        if (!colonne)
            continue;
        for (const QStringList &l : t->lignes)
            if (*colonne < l.size())
                if (const auto v = CargoHeader::number(l.at(*colonne)))
                    valeurs.append(*v);
    }
    if (valeurs.isEmpty())
        return std::nullopt;
    double resultat = 0;
    switch (binding.agg) {
    case SouteAgg::sum:
        for (const double v : valeurs)
            resultat += v;
        break;
    case SouteAgg::min: resultat = *std::min_element(valeurs.begin(), valeurs.end()); break;
    case SouteAgg::max: resultat = *std::max_element(valeurs.begin(), valeurs.end()); break;
    case SouteAgg::count: break;
    }
    // Finite cells can still add up past the largest double: no figure rather than "inf".
    if (!std::isfinite(resultat))
        return std::nullopt;
    return BindingEvaluator::format(resultat);
}

} // namespace CargoSoute
