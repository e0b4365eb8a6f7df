#include "mainwindow/SurfaceFusion.h"

#include "kit/texte/Pliage.h"

namespace {

using namespace EffetsSurface;

bool dansLesBornes(std::optional<int> i, qsizetype n) { return i && *i >= 0 && *i < n; }

} // namespace

bool EtatSurface::montreSuggestions(int nbSuggestions) const
{
    if (replie || nbSuggestions < 1)
        return false;
    if (deplie)
        return true;
    return !Pliage::rognerEspacesTabs(texte).isEmpty();
}

std::optional<Appeau> EtatSurface::retenue(const QList<Appeau> &suggestions) const
{
    if (dansLesBornes(surligne, suggestions.size()))
        return suggestions[*surligne];
    if (survole && suggestions.contains(*survole))
        return survole;
    return std::nullopt;
}

namespace SurfaceFusion {

QList<Appeau> rangees(const QList<AppeauFamille> &familles)
{
    QList<Appeau> liste;
    for (const AppeauFamille &f : familles)
        liste.append(f.items);
    return liste;
}

QList<Appeau> suggestions(const QList<AppeauFamille> &familles)
{
    QList<Appeau> liste;
    for (const AppeauFamille &f : familles)
        for (const Appeau &a : f.items)
            if (a.actif)
                liste.append(a);
    return liste;
}

Plafond plafonner(const QList<AppeauFamille> &familles, int max)
{
    int total = 0;
    for (const AppeauFamille &f : familles)
        total += int(f.items.size());
    if (max <= 0 || max >= total)
        return {familles, 0};
    Plafond p;
    int reste = max;
    for (const AppeauFamille &f : familles) {
        if (reste <= 0)
            break;
        const int garde = std::min(reste, int(f.items.size()));
        p.familles.append(AppeauFamille{f.name, f.glyph, f.items.mid(0, garde), f.reposSeul});
        reste -= garde;
    }
    p.masquees = total - max;
    return p;
}

Plafond plafonner(const QList<Appeaux::Correspondance> &correspondances, int max)
{
    int total = 0;
    for (const auto &c : correspondances)
        total += int(c.entrees.size());
    const bool entier = max <= 0 || max >= total;
    Plafond p;
    int reste = entier ? total : max;
    for (const auto &c : correspondances) {
        if (!entier && reste <= 0)
            break;
        const int garde = std::min(reste, int(c.entrees.size()));
        AppeauFamille f{c.famille->name, c.famille->glyph, {}, false};
        f.items.reserve(garde);
        for (int k = 0; k < garde; ++k)
            f.items.append(c.famille->items[c.entrees[k]]);
        p.familles.append(std::move(f));
        reste -= garde;
    }
    p.masquees = entier ? 0 : total - max;
    return p;
}

Marques marques(const EtatSurface &etat, const QList<Appeau> &rangees, std::optional<int> sousLePointeur)
{
    Marques m;
    if (etat.survole) {
        if (dansLesBornes(sousLePointeur, rangees.size()) && rangees[*sousLePointeur] == *etat.survole)
            m.survolee = sousLePointeur;
        else if (const qsizetype i = rangees.indexOf(*etat.survole); i >= 0)
            m.survolee = int(i);
    }
    // The keyboard's highlight counts the rows that can run, as the suggestions do.
    if (etat.surligne && *etat.surligne >= 0) {
        int n = 0;
        for (int i = 0; i < rangees.size() && !m.retenue; ++i)
            if (rangees[i].actif && n++ == *etat.surligne)
                m.retenue = i;
    }
    if (!m.retenue && m.survolee && rangees[*m.survolee].actif)
        m.retenue = m.survolee;
    return m;
}

Transition echap(const EtatSurface &etat, int nbSuggestions)
{
    if (etat.montreSuggestions(nbSuggestions)) {
        EtatSurface e;
        e.texte = etat.texte;
        e.replie = true;
        return {e, Simple::fermerSuggestions};
    }
    if (!etat.texte.isEmpty())
        return {EtatSurface{}, Simple::viderTexte};
    return {etat, Simple::rien};
}

Transition entree(const EtatSurface &etat, const QList<Appeau> &suggestions)
{
    if (const auto a = etat.retenue(suggestions))
        return {EtatSurface{}, Executer{*a}};
    const QString texte = etat.texte.trimmed();
    if (!texte.isEmpty())
        return {EtatSurface{}, Soumettre{texte}};
    return {etat, Simple::rien};
}

Transition haut(const EtatSurface &etat, int nb)
{
    if (nb <= 0)
        return {etat, Simple::rien};
    EtatSurface e = etat;
    if (!e.surligne)
        e.surligne = nb - 1;
    else if (*e.surligne == 0)
        e.surligne.reset();
    else
        e.surligne = *e.surligne - 1;
    e.replie = false;
    return {e, Surligner{e.surligne}};
}

Transition bas(const EtatSurface &etat, int nb)
{
    // From the field, down leaves the list alone and the key to the field: only up and Tab
    // enter it.
    if (nb <= 0 || !etat.surligne)
        return {etat, Simple::rien};
    EtatSurface e = etat;
    if (*e.surligne >= nb - 1)
        e.surligne.reset();
    else
        e.surligne = *e.surligne + 1;
    e.replie = false;
    return {e, Surligner{e.surligne}};
}

Transition tab(const EtatSurface &etat, const QList<Appeau> &suggestions)
{
    if (suggestions.isEmpty())
        return {etat, Simple::rien};
    EtatSurface e = etat;
    if (!e.surligne)
        e.surligne = 0;
    const auto a = e.retenue(suggestions);
    if (!a)
        return {etat, Simple::rien};
    e.texte = a->phrase;
    e.replie = false;
    return {e, Completer{a->phrase}};
}

Transition survoler(const EtatSurface &etat, const std::optional<Appeau> &appeau)
{
    const std::optional<Appeau> candidat = (appeau && appeau->actif) ? appeau : std::nullopt;
    if (candidat == etat.survole)
        return {etat, Simple::rien};
    EtatSurface e = etat;
    e.survole = candidat;
    return {e, Simple::rien};
}

EtatSurface edite(const EtatSurface &etat, const QString &texte)
{
    EtatSurface e = etat;
    e.texte = texte;
    e.surligne.reset();
    e.replie = false;
    e.toutMontrer = false;
    return e;
}

} // namespace SurfaceFusion
