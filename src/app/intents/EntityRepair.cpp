#include "intents/EntityRepair.h"

#include "intents/MotsCourants.h"

#include "intents/Resolve.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QRegularExpression>

namespace EntityRepair {

namespace {

struct Ticket {
    QString prefixe; // lower case
    QString numero;  // the digits as written
    QString complet;
};

struct Entree {
    QString canon;
    QString cle;
};

// One word of the transcript and where it lies in it.
struct Jeton {
    QString texte;
    qsizetype debut;
    qsizetype fin;
    bool remplace = false;
};

bool estDuMot(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

QList<Jeton> jetons(const QString &texte)
{
    QList<Jeton> liste;
    qsizetype i = 0;
    while (i < texte.size()) {
        // A mark alone does not start a word: it belongs to the letter before it.
        if (!texte.at(i).isLetterOrNumber()) {
            ++i;
            continue;
        }
        const qsizetype debut = i;
        while (i < texte.size() && estDuMot(texte.at(i)))
            ++i;
        liste.append({texte.mid(debut, i - debut), debut, i, false});
    }
    return liste;
}

bool seulementDesChiffres(const QString &texte)
{
    return !texte.isEmpty() && std::all_of(texte.begin(), texte.end(), [](QChar c) { return c.isNumber(); });
}

bool contientUnChiffre(const QString &texte)
{
    return std::any_of(texte.begin(), texte.end(), [](QChar c) { return c.isDigit(); });
}

qsizetype longueur(const QString &texte)
{
    return Graphemes::compter(texte);
}

QString plier(const QString &texte)
{
    return Pliage::plier(texte);
}

bool prefixeAccepte(const QString &kT, const QString &kP)
{
    if (kT.isEmpty() || kP.isEmpty())
        return false;
    if (kT == kP)
        return true;
    const int d = levenshtein(kT, kP);
    const qsizetype n = longueur(kP);
    if (n <= 2 ? d <= 1 : d <= n / 3)
        return true;
    return kT.contains(kP) || kP.contains(kT);
}

} // namespace

const QSet<QString> &protectedWords()
{
    static const QSet<QString> mots{
        "carre",    "carrement", "femme",   "femmes",      "scie",    "or",       "gare",    "car",
        "mari",     "marie",     "le",      "la",          "les",     "un",       "une",     "des",
        "de",       "du",        "et",      "ou",          "que",     "qui",      "quoi",    "sur",
        "sous",     "dans",      "pour",    "par",         "avec",    "sans",     "est",     "sont",
        "a",        "as",        "ai",      "on",          "il",      "elle",     "ils",     "je",
        "tu",       "nous",      "vous",    "se",          "ce",      "ca",       "son",     "sa",
        "lui",      "leur",      "au",      "aux",         "en",      "y",        "ne",      "pas",
        "plus",     "moins",     "tout",    "tous",        "lance",   "reponds",  "repond",  "assigne",
        "poste",    "postes",    "envoie",  "cherche",     "combien", "liste",    "montre",  "confirme",
        "passe",    "cree",      "corrige", "explique",    "retiens", "memorise", "verifie", "relance",
        "continue", "decompose", "forge",   "matin",       "demain",  "vite",     "regle",   "fait",
        "faite",    "deploie",   "equipe",  "maintenance", "unite",   "unites",   "bug",     "issue",
        "issues",   "tache",     "taches",  "numero",      "tag",     "branche",  "fichier", "fichiers",
        "dossier",  "test",      "tests",   "build",       "touche",  "touches",  "epingle", "epingles",
        "apercu",   "diff"};
    return mots;
}

const QStringList &builtInEntities()
{
    static const QStringList noms{
        "slack",  "linear",  "notion",     "github",    "ledgrim",  "openrouter", "worktree",  "mcp",
        "chef",   "forge",   "longue-vue", "blitz",     "plume",    "codeur",     "chercheur", "verificateur",
        "scribe", "mission", "memoire",    "codex",     "cerebras", "crew",       "vague",     "tache",
        "etape",  "plan",    "approuve",   "approuver", "refuse",   "suspends",   "reprends",  "decompose",
        "skill",  "lecon",   "quota",      "veille",    "cerveau"};
    return noms;
}

const QStringList &builtInEntities(AppLanguage langue)
{
    static const QStringList anglais{"slack",    "linear", "notion",   "github", "ledgrim",    "openrouter",
                                     "worktree", "mcp",    "chef",     "forge",  "longue-vue", "blitz",
                                     "plume",    "codex",  "cerebras", "crew"};
    return langue == AppLanguage::En ? anglais : builtInEntities();
}

Resultat repairSpoken(const QString &transcript, const QStringList &entities, AppLanguage langue)
{
    const MotsCourants::Liste *courants =
        langue == AppLanguage::En ? MotsCourants::anglais() : MotsCourants::francais();
    if (!courants)
        return {transcript, {}};
    return repair(
        transcript, entities, [courants](const QString &plie) { return courants->contient(plie); }, langue);
}

QString phoneticKey(const QString &mot)
{
    QString lettres;
    for (const QChar c : plier(mot)) {
        if (c.isLetter())
            lettres.append(c);
    }
    QString sortie;
    auto ajouter = [&](QStringView s) { sortie.append(s); };
    for (qsizetype i = 0; i < lettres.size(); ++i) {
        const QChar c = lettres.at(i);
        const QChar suivante = i + 1 < lettres.size() ? lettres.at(i + 1) : QChar();
        auto parmi = [](QChar x, QStringView ensemble) { return !x.isNull() && ensemble.contains(x); };
        switch (c.unicode()) {
        case u'h':
            break;
        case u'w':
            ajouter(u"v");
            break;
        case u'y':
            ajouter(u"i");
            break;
        case u'x':
            ajouter(u"ks");
            break;
        case u'q':
            ajouter(u"k");
            if (suivante == u'u')
                ++i;
            break;
        case u'c':
            if (suivante.isNull()) {
                ajouter(u"k");
            } else if (parmi(suivante, u"eiy")) {
                ajouter(u"s");
            } else if (suivante == u'h') {
                ajouter(u"s");
                ++i;
            } else {
                ajouter(u"k");
            }
            break;
        case u'g':
            if (suivante.isNull()) {
                ajouter(u"g");
            } else if (parmi(suivante, u"eiy")) {
                ajouter(u"j");
            } else if (suivante == u'u' && i + 2 < lettres.size() && parmi(lettres.at(i + 2), u"eiy")) {
                ajouter(u"g");
                ++i;
            } else if (suivante == u'n') {
                ajouter(u"n");
                ++i;
            } else {
                ajouter(u"g");
            }
            break;
        case u'p':
            if (suivante == u'h') {
                ajouter(u"f");
                ++i;
            } else {
                ajouter(u"p");
            }
            break;
        default:
            sortie.append(c);
        }
    }
    QString cle;
    for (const QChar c : sortie) {
        if (cle.isEmpty() || cle.back() != c)
            cle.append(c);
    }
    if (cle.size() >= 3 && cle.back() == u'e')
        cle.chop(1);
    if (cle.size() >= 3 && QStringView(u"dtsxzpg").contains(cle.back()))
        cle.chop(1);
    return cle;
}

int levenshtein(const QString &a, const QString &b)
{
    return Resolve::levenshtein(Graphemes::liste(a), Graphemes::liste(b));
}

Resultat repair(const QString &transcript, const QStringList &entities,
                const std::function<bool(const QString &)> &courant, AppLanguage langue)
{
    static const QRegularExpression ticketId(QStringLiteral("^([A-Za-z]{2,})[-_ ]?([0-9]{1,})$"));
    static const QRegularExpression separateurs(QStringLiteral("[-_ ]"));

    QList<Ticket> tickets;
    QStringList candidats;
    for (const QString &entite : entities + builtInEntities(langue)) {
        const QString propre = Pliage::rognerEspacesTabs(entite);
        if (ticketId.match(propre).hasMatch()) {
            const QStringList morceaux = propre.split(separateurs, Qt::SkipEmptyParts);
            if (morceaux.size() == 2 && seulementDesChiffres(morceaux[1])) {
                tickets.append({morceaux[0].toLower(), morceaux[1], propre});
                continue;
            }
        }
        for (const QString &morceau : propre.split(u' ', Qt::SkipEmptyParts)) {
            const QString m = morceau.trimmed();
            if (longueur(m) > 2 && !contientUnChiffre(m))
                candidats.append(m);
        }
    }
    QSet<QString> vus;
    QList<Entree> index;
    for (const QString &c : candidats) {
        if (vus.contains(c.toLower()))
            continue;
        vus.insert(c.toLower());
        index.append({c, phoneticKey(c)});
    }

    QList<Jeton> mots = jetons(transcript);
    if (mots.isEmpty())
        return {transcript, {}};

    QList<Sub> subs;
    // Ticket ids broken into a word and its number.
    for (qsizetype i = 0; i + 1 < mots.size(); ++i) {
        if (!seulementDesChiffres(mots[i + 1].texte))
            continue;
        const auto ticket = std::find_if(tickets.begin(), tickets.end(),
                                         [&](const Ticket &t) { return t.numero == mots[i + 1].texte; });
        if (ticket == tickets.end())
            continue;
        if (!prefixeAccepte(phoneticKey(mots[i].texte), phoneticKey(ticket->prefixe)))
            continue;
        subs.append({mots[i].texte + u' ' + mots[i + 1].texte, ticket->complet});
        mots[i] = {ticket->complet, mots[i].debut, mots[i + 1].fin, true};
        mots.removeAt(i + 1);
    }

    QSet<QString> canonsPlies;
    for (const Entree &e : index)
        canonsPlies.insert(plier(e.canon));
    for (Jeton &mot : mots) {
        // A joined ticket id holds digits: it is never touched again.
        if (longueur(mot.texte) < 3 || contientUnChiffre(mot.texte))
            continue;
        const QString plie = plier(mot.texte);
        if (protectedWords().contains(plie) || (courant && courant(plie)) || canonsPlies.contains(plie))
            continue;
        const QString tk = phoneticKey(mot.texte);
        if (longueur(tk) < 2 || index.isEmpty())
            continue;
        const Entree *meilleur = nullptr;
        int meilleureDistance = 0;
        bool egalite = false;
        for (const Entree &e : index) {
            const qsizetype n = longueur(e.cle);
            if (n < 3)
                continue;
            int d = tk == e.cle ? 0 : levenshtein(tk, e.cle);
            const bool qualifie = (n >= 5 && d <= 2) || (n <= 4 && d <= 1);
            if (!qualifie) {
                if (n >= 4 && tk.contains(e.cle))
                    d = 1;
                else
                    continue;
            }
            if (!meilleur) {
                meilleur = &e;
                meilleureDistance = d;
            } else if (d < meilleureDistance) {
                meilleur = &e;
                meilleureDistance = d;
                egalite = false;
            } else if (d == meilleureDistance && e.canon.toLower() != meilleur->canon.toLower()) {
                egalite = true;
            }
        }
        if (meilleur && !egalite) {
            subs.append({mot.texte, meilleur->canon});
            mot.texte = meilleur->canon;
            mot.remplace = true;
        }
    }
    if (subs.isEmpty())
        return {transcript, {}};

    // Rebuilt from the original text: only the replaced stretches change.
    QString repare;
    qsizetype curseur = 0;
    for (const Jeton &mot : mots) {
        if (!mot.remplace)
            continue;
        repare += QStringView(transcript).sliced(curseur, mot.debut - curseur);
        repare += mot.texte;
        curseur = mot.fin;
    }
    repare += QStringView(transcript).sliced(curseur);
    return {repare, subs};
}

} // namespace EntityRepair
