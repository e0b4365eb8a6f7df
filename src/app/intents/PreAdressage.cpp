#include "intents/PreAdressage.h"

#include "intents/Resolve.h"
#include "kit/texte/Graphemes.h"
#include "kit/voice/TexteVoix.h"

#include <QSet>

namespace PreAdressage {

namespace {

QList<QStringList> enMots(std::initializer_list<const char *> phrases)
{
    QList<QStringList> table;
    for (const char *p : phrases)
        table.append(QString::fromLatin1(p).split(u' '));
    return table;
}

const QSet<QString> &courants()
{
    static const QSet<QString> s(motsCourants().begin(), motsCourants().end());
    return s;
}

qsizetype longueur(const QString &mot)
{
    return Graphemes::compter(mot);
}

// 0 equal, 1 cut off, 2 approximate; none when the words differ.
std::optional<int> qualiteMot(const QString &dit, const QString &nom, bool dernierTronquable)
{
    if (dit == nom)
        return 0;
    const qsizetype ld = longueur(dit);
    const qsizetype ln = longueur(nom);
    if (dernierTronquable && ld > 2 && ld < ln && nom.startsWith(dit))
        return 1;
    const qsizetype court = std::min(ld, ln);
    if (court >= 4 && Resolve::editDistance(dit, nom, court == 4 ? 1 : 2))
        return 2;
    return std::nullopt;
}

} // namespace

const QList<QStringList> &marqueursForts()
{
    static const QList<QStringList> table =
        enMots({"dis a",      "dit a",     "dis au",    "dire a",       "demande a", "demandes a",
                "demander a", "envoie a",  "envoies a", "transmets a",  "parle a",   "ecris a",
                "repond a",   "reponds a", "passe a",   "fais faire a", "non",       "plutot",
                "pardon",     "tell",      "ask",       "send to",      "no",        "rather"});
    return table;
}

const QList<QStringList> &marqueursAction()
{
    static const QList<QStringList> table =
        enMots({"epingle", "epingles", "punaise", "detache",  "ferme",    "fermes", "ouvre",    "ouvres",
                "montre",  "montres",  "affiche", "affiches", "agrandis", "reduis", "retourne", "range",
                "vedette", "pin",      "close",   "open",     "show",     "focus"});
    return table;
}

const QStringList &liaisons()
{
    static const QStringList l{"a",  "au",  "aux", "le", "la",  "les",   "l",   "de",   "du",  "des", "moi",
                               "ma", "mon", "mes", "ce", "cet", "cette", "ces", "donc", "the", "to"};
    return l;
}

const QStringList &motsCourants()
{
    static const QStringList l{
        "alors",   "aussi",   "avec",    "avant",    "apres",  "aucun",     "bien",     "cela",    "cette",
        "chose",   "comme",   "dans",    "donc",     "elle",   "encore",    "entre",    "etre",    "faire",
        "fais",    "fait",    "fois",    "juste",    "leur",   "mais",      "meme",     "moins",   "nous",
        "parce",   "pareil",  "peut",    "plus",     "pour",   "quand",     "quel",     "quelle",  "sans",
        "sous",    "suis",    "tout",    "tous",     "toute",  "toutes",    "tres",     "vers",    "vous",
        "voir",    "voila",   "ferme",   "ouvre",    "montre", "affiche",   "range",    "epingle", "retourne",
        "carte",   "cartes",  "fenetre", "fenetres", "page",   "note",      "terminal", "fichier", "fichiers",
        "mission", "memoire", "action",  "actions",  "code",   "recherche", "agent",    "agents",  "canvas",
        "with",    "this",    "that",    "then",     "here",   "there",     "please",   "close",   "open",
        "show",    "card",    "window",  "file",     "files",  "page"};
    return l;
}

QStringList mots(const QString &texte)
{
    return TexteVoix::normaliser(texte).split(u' ', Qt::SkipEmptyParts);
}

std::optional<int> longueurMarqueur(const QStringList &lesMots, qsizetype k, const QList<QStringList> &table)
{
    std::optional<int> plusLong;
    for (const QStringList &marqueur : table) {
        if (k + marqueur.size() > lesMots.size() || lesMots.mid(k, marqueur.size()) != marqueur)
            continue;
        if (!plusLong || marqueur.size() > *plusLong)
            plusLong = int(marqueur.size());
    }
    return plusLong;
}

std::optional<Correspondance> candidat(const QStringList &lesMots, qsizetype k,
                                       const QList<EntreeNom> &entrees, bool tronquable,
                                       bool courantsInterdits)
{
    if (k >= lesMots.size())
        return std::nullopt;
    if (courantsInterdits && (longueur(lesMots[k]) < 4 || courants().contains(lesMots[k])))
        return std::nullopt;
    struct Retenue {
        const EntreeNom *entree;
        int qualite;
    };
    QList<Retenue> retenues;
    for (const EntreeNom &e : entrees) {
        if (e.mots.isEmpty() || k + e.mots.size() > lesMots.size())
            continue;
        int pire = 0;
        bool ok = true;
        for (qsizetype i = 0; i < e.mots.size() && ok; ++i) {
            const auto q = qualiteMot(lesMots[k + i], e.mots[i], tronquable && i == e.mots.size() - 1);
            if (!q)
                ok = false;
            else
                pire = std::max(pire, *q);
        }
        if (ok)
            retenues.append({&e, pire});
    }
    if (retenues.isEmpty())
        return std::nullopt;
    int meilleure = 2;
    for (const Retenue &r : retenues)
        meilleure = std::min(meilleure, r.qualite);
    const EntreeNom *plusLongue = nullptr;
    for (const Retenue &r : retenues) {
        if (r.qualite != meilleure)
            continue;
        // Two windows answering equally well: the name is ambiguous.
        if (plusLongue && r.entree->id != plusLongue->id)
            return std::nullopt;
        if (!plusLongue || r.entree->mots.size() > plusLongue->mots.size())
            plusLongue = r.entree;
    }
    return Correspondance{plusLongue->id, int(plusLongue->mots.size())};
}

std::optional<QString> cible(const QString &texte, const QList<Adressable> &parmi)
{
    const QStringList dits = mots(texte);
    if (dits.isEmpty())
        return std::nullopt;
    QList<EntreeNom> entrees;
    for (const Adressable &a : parmi) {
        for (const QString &nom : a.noms) {
            const QStringList m = mots(nom);
            if (!m.isEmpty())
                entrees.append({a.id, m});
        }
    }
    if (entrees.isEmpty())
        return std::nullopt;

    const QSet<QString> liens(liaisons().begin(), liaisons().end());
    std::optional<QString> resultat;
    qsizetype k = 0;
    while (k < dits.size()) {
        const auto fort = longueurMarqueur(dits, k, marqueursForts());
        const auto action = fort ? std::nullopt : longueurMarqueur(dits, k, marqueursAction());
        if (fort || action) {
            const qsizetype apres = k + (fort ? *fort : *action);
            qsizetype j = apres;
            while (j < dits.size() && liens.contains(dits[j]))
                ++j;
            const auto trouve =
                j < dits.size() ? candidat(dits, j, entrees, bool(fort), !fort) : std::nullopt;
            if (trouve) {
                resultat = trouve->id;
                k = j + trouve->saut;
            } else {
                k = apres;
            }
            continue;
        }
        if (const auto trouve = candidat(dits, k, entrees, false, true)) {
            resultat = trouve->id;
            k += trouve->saut;
        } else {
            ++k;
        }
    }
    // The last name heard wins: "dis à Merlin, non, plutôt Milan" addresses Milan.
    return resultat;
}

} // namespace PreAdressage
