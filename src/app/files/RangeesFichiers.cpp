#include "files/RangeesFichiers.h"

#include "shell/Traduction.h"

namespace RangeesFichiers {

namespace {

RangeeFichier titre(const QString &texte, qsizetype compte)
{
    RangeeFichier r;
    r.genre = RangeeFichier::Genre::titre;
    r.texte = texte.toUpper();
    r.compte = compte;
    return r;
}

RangeeFichier vide(const QString &texte, const QString &aide)
{
    RangeeFichier r;
    r.genre = RangeeFichier::Genre::vide;
    r.texte = texte;
    r.aide = aide;
    return r;
}

void noeud(QList<RangeeFichier> &l, const NoeudTouche &n, int profondeur, const FichiersStore &store)
{
    RangeeFichier r;
    r.texte = n.nom;
    r.chemin = n.chemin;
    r.dossier = n.dossier;
    r.deplie = n.dossier && store.deplies().contains(n.chemin);
    r.profondeur = profondeur;
    r.choisi = store.selection() && *store.selection() == LectureArbre::absolu(n.chemin, store.racine());
    if (store.yeux().contains(n.chemin))
        r.oeil = store.yeux().value(n.chemin);
    r.nature = n.nature;
    r.ajouts = n.ajouts;
    r.retraits = n.retraits;
    l << r;
    if (r.deplie) {
        for (const NoeudTouche &e : n.enfants)
            noeud(l, e, profondeur + 1, store);
    }
}

void disque(QList<RangeeFichier> &l, const QString &dossier, int profondeur, const FichiersStore &store)
{
    for (const EntreeDisque &e : store.disque().value(dossier)) {
        RangeeFichier r;
        r.genre = RangeeFichier::Genre::disque;
        r.texte = e.nom;
        r.chemin = e.chemin;
        r.dossier = e.dossier;
        r.deplie = e.dossier && store.deplies().contains(e.chemin);
        r.profondeur = profondeur;
        r.choisi = store.selection() == e.chemin;
        l << r;
        if (r.deplie)
            disque(l, e.chemin, profondeur + 1, store);
    }
}

} // namespace

QList<RangeeFichier> pour(const FichiersStore &store, std::optional<NatureSourceFichiers> nature)
{
    QList<RangeeFichier> l;
    const auto &arbre = store.arbre();
    switch (store.onglet()) {
    case OngletFichiers::touche: {
        const auto etat = nature ? EtatsVideFichiers::decider(*nature, arbre, !store.racine().isEmpty(), store.vuDuFlux(),
                                                            store.sansReleve())
                                 : std::optional(EtatVideFichiers::releveEnCours);
        if (etat)
            return {vide(libelle(*etat), aide(*etat))};
        if (!arbre)
            return {};
        for (const SectionTouches &s : arbre->sections) {
            // The section words are shown as they are, upper-cased.
            l << titre(s.genre == SectionArbre::touche ? QStringLiteral("touché") : QStringLiteral("lu"), s.compte);
            for (const NoeudTouche &n : s.noeuds)
                noeud(l, n, 0, store);
        }
        return l;
    }
    case OngletFichiers::parTour:
        if (!arbre)
            return {};
        for (const GroupeTour &g : LectureArbre::parTour(*arbre)) {
            l << titre(Lf(QStringLiteral("tour %lld"), qlonglong(g.tour)), g.fichiers.size());
            for (const NoeudTouche &n : g.fichiers)
                noeud(l, n, 0, store);
        }
        return l;
    case OngletFichiers::dossier: {
        const QString racine = store.racine();
        if (racine.isEmpty())
            return {vide(L(QStringLiteral("Aucun chantier connu pour cet agent.")),
                         L(QStringLiteral("Le worktree de cet agent vit ailleurs : rien à relever ici.")))};
        const QStringList parts = racine.split(u'/', Qt::SkipEmptyParts);
        l << titre(parts.isEmpty() ? racine : parts.last(), store.disque().value(racine).size());
        disque(l, racine, 0, store);
        return l;
    }
    }
    return l;
}

QStringList marques(const RangeeFichier &r)
{
    QStringList m;
    if (r.oeil)
        m << QStringLiteral("\u25C9");
    if (r.nature == NatureTouche::lu)
        m << L(QStringLiteral("lu"));
    else if (r.nature == NatureTouche::cree)
        m << L(QStringLiteral("neuf"));
    if (r.ajouts && *r.ajouts >= 1)
        m << QStringLiteral("+%1").arg(*r.ajouts);
    if (r.retraits && *r.retraits >= 1)
        m << QStringLiteral("\u2212%1").arg(*r.retraits);
    return m;
}

} // namespace RangeesFichiers
