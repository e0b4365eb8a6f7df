#include "files/ArbreTouche.h"

#include "kit/fichiers/CheminStandard.h"
#include "shell/Traduction.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace {

// The root as the tree carries it: standardised, "/" (or nothing) as the empty root.
QString racineStandard(const QString &racine)
{
    if (racine.isEmpty())
        return {};
    const QString r = CheminStandard::standardiser(racine);
    return r == u"/" ? QString() : r;
}

// Plain string order by Unicode scalar values; QString compares UTF-16 units, which put
// characters beyond U+FFFF before U+E000–U+FFFF.
bool avantParCodes(const QString &a, const QString &b)
{
    const QList<uint> ca = a.toUcs4();
    const QList<uint> cb = b.toUcs4();
    return std::lexicographical_compare(ca.cbegin(), ca.cend(), cb.cbegin(), cb.cend());
}

std::optional<qint64> somme(const QList<std::optional<qint64>> &valeurs)
{
    std::optional<qint64> total;
    for (const auto &v : valeurs)
        if (v)
            total = total.value_or(0) + *v;
    return total;
}

template<typename T>
std::optional<T> plusGrand(const std::optional<T> &a, const std::optional<T> &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return *b > *a ? b : a;
}

struct Bourgeon {
    QString nom;
    QHash<QString, std::shared_ptr<Bourgeon>> enfants;
    QStringList ordre;
    std::optional<ToucheFichier> feuille;

    Bourgeon &enfant(const QString &n)
    {
        auto &b = enfants[n];
        if (!b) {
            b = std::make_shared<Bourgeon>();
            b->nom = n;
            ordre.append(n);
        }
        return *b;
    }
};

// A folder chain without files of its own becomes one row "src/app".
std::shared_ptr<Bourgeon> replier(std::shared_ptr<Bourgeon> b)
{
    while (!b->feuille && b->ordre.size() == 1) {
        std::shared_ptr<Bourgeon> seul = b->enfants.value(b->ordre.first());
        if (seul->feuille)
            break;
        seul->nom = b->nom + u'/' + seul->nom;
        b = seul;
    }
    QHash<QString, std::shared_ptr<Bourgeon>> enfants;
    QStringList ordre;
    for (const QString &n : std::as_const(b->ordre)) {
        auto plie = replier(b->enfants.value(n));
        ordre.append(plie->nom);
        enfants.insert(plie->nom, plie);
    }
    b->enfants = enfants;
    b->ordre = ordre;
    return b;
}

NoeudTouche dossierDe(QString nom, QString chemin, QList<NoeudTouche> enfants)
{
    NoeudTouche n;
    n.nom = std::move(nom);
    n.chemin = std::move(chemin);
    n.dossier = true;
    QList<std::optional<qint64>> ajouts, retraits;
    for (const NoeudTouche &e : enfants) {
        ajouts.append(e.ajouts);
        retraits.append(e.retraits);
        n.date = plusGrand(n.date, e.date);
        n.tour = plusGrand(n.tour, e.tour);
    }
    n.ajouts = somme(ajouts);
    n.retraits = somme(retraits);
    n.enfants = ArbreTouche::trier(std::move(enfants));
    return n;
}

NoeudTouche fichierDe(const QString &nom, const QString &chemin, const ToucheFichier &t)
{
    return NoeudTouche{.nom = nom,
                       .chemin = chemin,
                       .dossier = false,
                       .nature = t.nature,
                       .ajouts = t.ajouts,
                       .retraits = t.retraits,
                       .date = t.date,
                       .tour = t.tour,
                       .enfants = {}};
}

NoeudTouche convertir(const Bourgeon &b, const QString &prefixe)
{
    const QString chemin = prefixe.isEmpty() ? b.nom : prefixe + u'/' + b.nom;
    if (b.feuille && b.ordre.isEmpty())
        return fichierDe(b.nom, chemin, *b.feuille);
    QList<NoeudTouche> enfants;
    for (const QString &n : b.ordre)
        enfants.append(convertir(*b.enfants.value(n), chemin));
    return dossierDe(b.nom, chemin, std::move(enfants));
}

} // namespace

QString ArbreTouche::chapeau() const
{
    QStringList parts;
    if (modifies >= 1)
        parts.append(QString::number(modifies) + u' ' + L(modifies == 1 ? QStringLiteral("modifié") : QStringLiteral("modifiés")));
    if (neufs >= 1)
        parts.append(QString::number(neufs) + u' ' + L(neufs == 1 ? QStringLiteral("neuf") : QStringLiteral("neufs")));
    if (saitLire && lus >= 1)
        parts.append(QString::number(lus) + u' ' + L(lus == 1 ? QStringLiteral("lu") : QStringLiteral("lus")));
    return parts.join(QStringLiteral(" · "));
}

ArbreTouche ArbreTouche::fusionner(const QList<SourceTouches> &sources, const std::optional<QString> &racine)
{
    const QString r = racine ? *racine : (sources.isEmpty() ? QString() : sources.first().racine);
    bool saitLire = false;
    QList<ToucheFichier> touches;
    for (const SourceTouches &s : sources) {
        saitLire = saitLire || s.saitLire;
        touches.append(s.touches);
    }
    return plier(r, touches, saitLire);
}

ArbreTouche ArbreTouche::plier(const QString &racine, const QList<ToucheFichier> &touches, bool saitLire)
{
    ArbreTouche arbre;
    arbre.racine = racineStandard(racine);
    arbre.saitLire = saitLire;
    QList<ToucheFichier> touchees, lues;
    for (const ToucheFichier &t : condenser(touches)) {
        if (t.nature == NatureTouche::lu) {
            if (!saitLire)
                continue;
            lues.append(t);
            ++arbre.lus;
        } else {
            touchees.append(t);
            ++(t.nature == NatureTouche::modifie ? arbre.modifies : arbre.neufs);
        }
    }
    if (!touchees.isEmpty())
        arbre.sections.append(
            {.genre = SectionArbre::touche, .noeuds = noeuds(touchees, arbre.racine), .compte = touchees.size()});
    if (saitLire && !lues.isEmpty())
        arbre.sections.append({.genre = SectionArbre::lu, .noeuds = noeuds(lues, arbre.racine), .compte = lues.size()});
    return arbre;
}

QList<ToucheFichier> ArbreTouche::condenser(const QList<ToucheFichier> &touches)
{
    QList<ToucheFichier> resultat;
    QHash<QString, qsizetype> places;
    for (const ToucheFichier &t : touches) {
        if (t.chemin.isEmpty())
            continue;
        const auto it = places.constFind(t.chemin);
        if (it == places.cend()) {
            places.insert(t.chemin, resultat.size());
            resultat.append(t);
            continue;
        }
        ToucheFichier &premier = resultat[*it];
        premier.nature = std::max(premier.nature, t.nature);
        if (t.ajouts)
            premier.ajouts = t.ajouts;
        if (t.retraits)
            premier.retraits = t.retraits;
        premier.date = plusGrand(premier.date, t.date);
        premier.tour = plusGrand(premier.tour, t.tour);
    }
    return resultat;
}

QList<NoeudTouche> ArbreTouche::noeuds(const QList<ToucheFichier> &touches, const QString &racine)
{
    const QString r = racineStandard(racine);
    auto souche = std::make_shared<Bourgeon>();
    QList<ToucheFichier> ailleurs;
    for (const ToucheFichier &t : touches) {
        QString chemin = CheminStandard::standardiser(t.chemin);
        if (chemin.startsWith(u'/')) {
            if (!r.isEmpty() && !chemin.startsWith(r + u'/')) {
                ToucheFichier dehors = t;
                dehors.chemin = chemin;
                ailleurs.append(dehors);
                continue;
            }
            chemin = chemin.mid(r.isEmpty() ? 1 : r.size() + 1);
        }
        const QStringList composants = chemin.split(u'/', Qt::SkipEmptyParts);
        if (composants.isEmpty())
            continue;
        Bourgeon *b = souche.get();
        for (qsizetype i = 0; i + 1 < composants.size(); ++i)
            b = &b->enfant(composants.at(i));
        b->enfant(composants.last()).feuille = t;
    }
    QList<NoeudTouche> hauts;
    for (const QString &n : std::as_const(souche->ordre))
        hauts.append(convertir(*replier(souche->enfants.value(n)), QString()));
    QList<NoeudTouche> resultat = trier(std::move(hauts));
    if (!ailleurs.isEmpty()) {
        QList<NoeudTouche> fichiers;
        for (const ToucheFichier &t : std::as_const(ailleurs))
            fichiers.append(fichierDe(t.chemin, t.chemin, t));
        resultat.append(dossierDe(QStringLiteral("ailleurs"), QString(), std::move(fichiers)));
    }
    return resultat;
}

QList<NoeudTouche> ArbreTouche::trier(QList<NoeudTouche> noeuds)
{
    std::stable_sort(noeuds.begin(), noeuds.end(), [](const NoeudTouche &a, const NoeudTouche &b) {
        if (a.date && b.date && *a.date != *b.date)
            return *a.date > *b.date;
        if (a.date.has_value() != b.date.has_value())
            return a.date.has_value();
        return avantParCodes(a.nom, b.nom);
    });
    return noeuds;
}

std::optional<QString> ArbreTouche::relatif(const QString &chemin, const QString &racine)
{
    const QString p = CheminStandard::standardiser(chemin);
    if (!p.startsWith(u'/'))
        return p;
    if (racine.isEmpty())
        return p.mid(1);
    if (!p.startsWith(racine + u'/'))
        return std::nullopt;
    return p.mid(racine.size() + 1);
}
