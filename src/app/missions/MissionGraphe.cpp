#include "missions/MissionGraphe.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <utility>
#include <vector>

namespace MissionGraphe {

namespace {

// Position of the first task of each id.
QHash<QString, qsizetype> index(const QList<TacheCrew> &taches)
{
    QHash<QString, qsizetype> positions;
    for (qsizetype i = taches.size() - 1; i >= 0; --i)
        positions.insert(taches[i].id, i);
    return positions;
}

bool premiere(const QHash<QString, qsizetype> &positions, const QList<TacheCrew> &taches, qsizetype i)
{
    return positions.value(taches[i].id, -1) == i;
}

} // namespace

std::optional<QStringList> cycle(const QList<TacheCrew> &taches)
{
    const auto positions = index(taches);
    enum Marque : char { aucune = 0, enCours = 1, faite = 2 };
    QHash<QString, Marque> marques;
    QStringList chemin;
    // Depth-first, with an explicit stack so that a long chain cannot exhaust the call stack.
    struct Cadre {
        QString id;
        qsizetype suivante = 0;
    };
    for (qsizetype depart = 0; depart < taches.size(); ++depart) {
        if (!premiere(positions, taches, depart) || marques.value(taches[depart].id) != aucune)
            continue;
        std::vector<Cadre> pile;
        pile.push_back({taches[depart].id});
        marques[taches[depart].id] = enCours;
        chemin.append(taches[depart].id);
        while (!pile.empty()) {
            Cadre &cadre = pile.back();
            const QStringList &deps = taches[positions.value(cadre.id)].dependsOn;
            if (cadre.suivante >= deps.size()) {
                marques[cadre.id] = faite;
                chemin.removeLast();
                pile.pop_back();
                continue;
            }
            const QString dep = deps[cadre.suivante++];
            if (!positions.contains(dep))
                continue;
            const Marque m = marques.value(dep);
            if (m == enCours) {
                QStringList trouve = chemin.mid(chemin.indexOf(dep));
                trouve.append(dep);
                return trouve;
            }
            if (m == aucune) {
                marques[dep] = enCours;
                chemin.append(dep);
                pile.push_back({dep});
            }
        }
    }
    return std::nullopt;
}

Coupure casserLesCycles(QList<TacheCrew> taches)
{
    Coupure c;
    for (int n = 0; n < coupuresMax; ++n) {
        const auto trouve = cycle(taches);
        if (!trouve)
            break;
        const QString fermante = trouve->at(trouve->size() - 2);
        const QString dependance = trouve->last();
        auto it = std::find_if(taches.begin(), taches.end(), [&](const TacheCrew &t) { return t.id == fermante; });
        if (it == taches.end())
            break;
        it->dependsOn.removeAll(dependance);
        c.retirees.append({fermante, dependance});
    }
    c.taches = std::move(taches);
    return c;
}

QList<QStringList> vagues(const QList<TacheCrew> &taches)
{
    if (cycle(taches))
        return {};
    const auto positions = index(taches);
    QStringList restantes;
    for (qsizetype i = 0; i < taches.size(); ++i)
        if (premiere(positions, taches, i))
            restantes.append(taches[i].id);
    QSet<QString> placees;
    QList<QStringList> sortie;
    for (int n = 0; n < vaguesMax && !restantes.isEmpty(); ++n) {
        QStringList vague;
        for (const QString &id : std::as_const(restantes)) {
            const QStringList &deps = taches[positions.value(id)].dependsOn;
            const bool libre = std::all_of(deps.begin(), deps.end(), [&](const QString &d) {
                return !positions.contains(d) || placees.contains(d);
            });
            if (libre)
                vague.append(id);
        }
        if (vague.isEmpty())
            break;
        for (const QString &id : std::as_const(vague)) {
            placees.insert(id);
            restantes.removeOne(id);
        }
        sortie.append(std::move(vague));
    }
    return sortie;
}

QList<TacheCrew> pretes(const QList<TacheCrew> &taches)
{
    const auto positions = index(taches);
    QSet<QString> finies;
    for (qsizetype i = 0; i < taches.size(); ++i)
        if (premiere(positions, taches, i) && taches[i].etat == EtatTache::Terminee)
            finies.insert(taches[i].id);
    QList<TacheCrew> sortie;
    for (qsizetype i = 0; i < taches.size(); ++i) {
        const TacheCrew &t = taches[i];
        if (!premiere(positions, taches, i) || t.etat != EtatTache::EnAttente)
            continue;
        const bool libre = std::all_of(t.dependsOn.begin(), t.dependsOn.end(), [&](const QString &d) {
            return !positions.contains(d) || finies.contains(d);
        });
        if (libre)
            sortie.append(t);
    }
    return sortie;
}

QStringList bloquees(const QList<TacheCrew> &taches)
{
    const auto positions = index(taches);
    QSet<QString> annulees;
    for (qsizetype i = 0; i < taches.size(); ++i)
        if (premiere(positions, taches, i) && taches[i].etat == EtatTache::Annulee)
            annulees.insert(taches[i].id);
    if (annulees.isEmpty())
        return {};
    QSet<QString> bloque = annulees;
    for (int passe = 0; passe < passesBlocageMax; ++passe) {
        bool ajout = false;
        for (qsizetype i = 0; i < taches.size(); ++i) {
            const TacheCrew &t = taches[i];
            if (!premiere(positions, taches, i) || bloque.contains(t.id))
                continue;
            if (std::any_of(t.dependsOn.begin(), t.dependsOn.end(), [&](const QString &d) { return bloque.contains(d); })) {
                bloque.insert(t.id);
                ajout = true;
            }
        }
        if (!ajout)
            break;
    }
    QStringList sortie;
    for (qsizetype i = 0; i < taches.size(); ++i)
        if (premiere(positions, taches, i) && bloque.contains(taches[i].id) && !annulees.contains(taches[i].id))
            sortie.append(taches[i].id);
    return sortie;
}

} // namespace MissionGraphe
