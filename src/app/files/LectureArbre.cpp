#include "files/LectureArbre.h"

#include "shell/Traduction.h"

#include <QMap>

#include <algorithm>

namespace LectureArbre {

QList<NoeudTouche> feuilles(const QList<NoeudTouche> &noeuds)
{
    QList<NoeudTouche> resultat;
    for (const NoeudTouche &n : noeuds) {
        if (n.dossier)
            resultat.append(feuilles(n.enfants));
        else
            resultat.append(n);
    }
    return resultat;
}

QList<FichierCandidat> candidats(const ArbreTouche &arbre)
{
    QList<FichierCandidat> resultat;
    for (const SectionTouches &s : arbre.sections)
        for (const NoeudTouche &f : feuilles(s.noeuds))
            resultat.append({.chemin = f.chemin,
                             .nature = f.nature.value_or(NatureTouche::modifie),
                             .ajouts = f.ajouts,
                             .retraits = f.retraits});
    return resultat;
}

bool aDesTours(const std::optional<ArbreTouche> &arbre)
{
    if (!arbre)
        return false;
    for (const SectionTouches &s : arbre->sections)
        for (const NoeudTouche &f : feuilles(s.noeuds))
            if (f.tour)
                return true;
    return false;
}

QList<GroupeTour> parTour(const ArbreTouche &arbre)
{
    QMap<qint64, QList<NoeudTouche>> groupes;
    for (const SectionTouches &s : arbre.sections)
        for (const NoeudTouche &f : feuilles(s.noeuds))
            if (f.tour)
                groupes[*f.tour].append(f);
    QList<GroupeTour> resultat;
    const QList<qint64> tours = groupes.keys();
    for (auto it = tours.crbegin(); it != tours.crend(); ++it)
        resultat.append(GroupeTour{.tour = *it, .fichiers = ArbreTouche::trier(groupes.value(*it))});
    return resultat;
}

QString absolu(const QString &chemin, const QString &racine)
{
    if (chemin.startsWith(u'/') || racine.isEmpty())
        return chemin;
    return racine.endsWith(u'/') ? racine + chemin : racine + u'/' + chemin;
}

} // namespace LectureArbre

QString toRaw(RaisonOeil raison)
{
    switch (raison) {
    case RaisonOeil::grosDiff:
        return QStringLiteral("grosDiff");
    case RaisonOeil::creeNonTest:
        return QStringLiteral("creeNonTest");
    case RaisonOeil::premierPassageProd:
        return QStringLiteral("premierPassageProd");
    }
    return {};
}

QString MarqueurOeil::explication() const
{
    QStringList phrases;
    for (const RaisonOeil r : raisons) {
        switch (r) {
        case RaisonOeil::grosDiff:
            phrases.append(Lf(QStringLiteral("%lld lignes changées — ça ne se relit pas en passant."), lignes));
            break;
        case RaisonOeil::creeNonTest:
            phrases.append(L(QStringLiteral("Fichier créé hors tests : une décision que personne n'a encore relue.")));
            break;
        case RaisonOeil::premierPassageProd:
            phrases.append(L(QStringLiteral(
                "Premier passage de l'agent sur ce fichier de production — vous ne l'avez pas encore ouvert.")));
            break;
        }
    }
    return phrases.join(u' ');
}

namespace HeuristiqueOeil {

namespace {

qint64 lignesDe(const FichierCandidat &c) { return c.ajouts.value_or(0) + c.retraits.value_or(0); }

} // namespace

bool estTest(const QString &chemin)
{
    const QString bas = chemin.toLower();
    const QString nom = bas.section(u'/', -1);
    const auto un = [](const QString &texte, std::initializer_list<const char *> motifs, auto &&test) {
        return std::any_of(motifs.begin(), motifs.end(), [&](const char *m) { return test(texte, QLatin1String(m)); });
    };
    const auto finit = [](const QString &t, QLatin1String m) { return t.endsWith(m); };
    const auto commence = [](const QString &t, QLatin1String m) { return t.startsWith(m); };
    const auto contient = [](const QString &t, QLatin1String m) { return t.contains(m); };
    return un(nom, {"tests.swift", "test.swift"}, finit) || un(nom, {"test_"}, commence) ||
           un(nom, {".test.", ".spec."}, contient) || un(bas, {"/tests/", "/test/", "/__tests__/", "/spec/"}, contient) ||
           un(bas, {"tests/", "test/", "spec/"}, commence);
}

bool estProduction(const QString &chemin)
{
    if (estTest(chemin))
        return false;
    const QString bas = chemin.toLower();
    for (const char *d : {"sources/", "src/", "lib/", "app/", "packages/"}) {
        const QLatin1String dossier(d);
        if (bas.startsWith(dossier) || bas.contains(u'/' + QString(dossier)))
            return true;
    }
    return false;
}

QList<RaisonOeil> raisons(const FichierCandidat &c, const QSet<QString> &dejaVus)
{
    if (c.nature == NatureTouche::lu)
        return {};
    QList<RaisonOeil> r;
    if (lignesDe(c) >= seuilGrosDiff)
        r.append(RaisonOeil::grosDiff);
    if (c.nature == NatureTouche::modifie && estProduction(c.chemin) && !dejaVus.contains(c.chemin))
        r.append(RaisonOeil::premierPassageProd);
    if (c.nature == NatureTouche::cree && !estTest(c.chemin))
        r.append(RaisonOeil::creeNonTest);
    return r;
}

QList<MarqueurOeil> yeux(const QList<FichierCandidat> &candidats, const QSet<QString> &dejaVus, qsizetype max)
{
    QList<MarqueurOeil> marques;
    for (const FichierCandidat &c : candidats) {
        const QList<RaisonOeil> r = raisons(c, dejaVus);
        if (!r.isEmpty())
            marques.append({.chemin = c.chemin, .raisons = r, .lignes = lignesDe(c)});
    }
    std::stable_sort(marques.begin(), marques.end(), [](const MarqueurOeil &a, const MarqueurOeil &b) {
        if (a.lignes != b.lignes)
            return a.lignes > b.lignes;
        if (a.raisons.size() != b.raisons.size())
            return a.raisons.size() > b.raisons.size();
        // Code-point order: the paths are compared as data, not for a reader's locale.
        const QList<uint> ca = a.chemin.toUcs4(), cb = b.chemin.toUcs4();
        return std::lexicographical_compare(ca.cbegin(), ca.cend(), cb.cbegin(), cb.cend());
    });
    if (max >= 0 && marques.size() > max)
        marques.resize(max);
    return marques;
}

QHash<QString, MarqueurOeil> chemins(const QList<MarqueurOeil> &marques)
{
    QHash<QString, MarqueurOeil> resultat;
    for (const MarqueurOeil &m : marques)
        if (!resultat.contains(m.chemin))
            resultat.insert(m.chemin, m);
    return resultat;
}

} // namespace HeuristiqueOeil

namespace ChapeauFichiers {

std::optional<qint64> minutes(const std::optional<QDateTime> &depuis, const QDateTime &maintenant)
{
    if (!depuis)
        return std::nullopt;
    const qint64 secondes = depuis->secsTo(maintenant);
    if (secondes < 0)
        return std::nullopt;
    return secondes / 60;
}

QString texte(const std::optional<ArbreTouche> &arbre, const std::optional<QDateTime> &debut,
              const QDateTime &maintenant, qsizetype yeux)
{
    QStringList parts;
    if (const auto m = minutes(debut, maintenant))
        parts.append(Lf(QStringLiteral("depuis %lld min"), *m));
    if (arbre && !arbre->chapeau().isEmpty())
        parts.append(arbre->chapeau());
    if (yeux > 0)
        parts.append(Lf(QStringLiteral("%lld à lire de près"), qint64(yeux)));
    return parts.join(QStringLiteral(" · "));
}

} // namespace ChapeauFichiers
