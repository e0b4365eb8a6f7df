// The small recognisers tried on a request before any language model: pure text functions.
#include "cardspec/DemandesCartes.h"
#include "orchestrator/Orchestrator.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QRegularExpression>
#include <QSet>

#include <array>

namespace {

QString plie(const QString &t)
{
    return Pliage::plier(t);
}

// The characters of `jeu` stripped from both ends.
QString rogner(const QString &t, QStringView jeu)
{
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && jeu.contains(t[debut]))
        ++debut;
    while (fin > debut && jeu.contains(t[fin - 1]))
        --fin;
    return t.mid(debut, fin - debut);
}

// The letters that begin the folded `f`.
QString lettresDeTete(const QString &f)
{
    qsizetype i = 0;
    while (i < f.size() && f[i].isLetter())
        ++i;
    return f.left(i);
}

std::optional<Orchestrator::Coupe> coupeSuite(const QString &texte, const QList<MotDemande> &liste);
template <typename Pli>
std::optional<QString> noteDe(const QStringList &liste, Pli pli);

QString sansLettresAuxBords(const QString &t)
{
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && !t[debut].isLetter())
        ++debut;
    while (fin > debut && !t[fin - 1].isLetter())
        --fin;
    return t.mid(debut, fin - debut);
}

const QSet<QString> &actionVerbs()
{
    static const QSet<QString> mots{
        "dis",      "dit",       "dites",      "lance",     "lancer",   "lances",   "decompose", "decomposer",
        "forge",    "forger",    "corrige",    "corriger",  "refais",   "refaire",  "passe",     "passes",
        "cree",     "creer",     "crees",      "previens",  "prevenir", "previent", "envoie",    "envoyer",
        "envoies",  "trie",      "trier",      "tries",     "assigne",  "assigner", "commente",  "commenter",
        "mets",     "met",       "remets",     "ajoute",    "ouvre",    "cherche",  "lis",       "note",
        "monte",    "bascule",   "marque",     "deplace",   "change",   "verifie",  "montre",    "liste",
        "annule",   "relance",   "priorise",   "prioriser", "attribue", "informe",  "ecris",     "redige",
        "retiens",  "memorise",  "explique",   "resume",    "teste",    "deploie",  "reply",     "respond",
        "answer",   "tell",      "say",        "write",     "inform",   "notify",   "announce",  "draft",
        "fix",      "refactor",  "build",      "test",      "comment",  "assign",   "tag",       "label",
        "explain",  "summarize", "create",     "add",       "open",     "search",   "read",      "show",
        "check",    "cancel",    "prioritize", "move",      "put",      "set",      "remove",    "hide",
        "remember", "verify",    "start",      "deploy"};
    return mots;
}

const QSet<QString> &ligneDeferVerbs()
{
    static const QSet<QString> mots{"corrige",  "corriger", "refais",   "refaire",  "forge",     "forger",
                                    "assigne",  "assigner", "attribue", "commente", "commenter", "marque",
                                    "cree",     "creer",    "lance",    "lancer",   "decompose", "decomposer",
                                    "retiens",  "memorise", "verifie",  "verifier", "relance",   "fix",
                                    "refactor", "build",    "assign",   "tag",      "label",     "comment",
                                    "create",   "start",    "remember", "check",    "verify"};
    return mots;
}

const QSet<QString> &motsDuProduit()
{
    static const QSet<QString> mots{
        "job",         "jobs",         "mission",  "missions",  "tache",  "taches", "etape",
        "etapes",      "relais",       "terminal", "terminaux", "agent",  "agents", "carte",
        "cartes",      "fenetre",      "fenetres", "scene",     "scenes", "veille", "veilleuse",
        "approbation", "approbations", "crew",     "memoire",   "lecon",  "lecons", "skill",
        "skills",      "document",     "recette",  "recettes",  "quota",  "quotas"};
    return mots;
}

bool contientUn(const QString &t, std::initializer_list<const char *> mots)
{
    for (const char *m : mots)
        if (t.contains(QLatin1StringView(m)))
            return true;
    return false;
}

// A word with its place in the text.
struct Mot {
    QString texte;
    qsizetype debut = 0;
    qsizetype fin = 0;
};

QList<Mot> mots(const QString &t)
{
    QList<Mot> liste;
    qsizetype i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i].isSpace())
            ++i;
        const qsizetype debut = i;
        while (i < t.size() && !t[i].isSpace())
            ++i;
        if (i > debut)
            liste.append({t.mid(debut, i - debut), debut, i});
    }
    return liste;
}

bool finitUnePhrase(const QString &mot)
{
    if (mot.size() < 2)
        return false;
    const QChar dernier = mot.back();
    if (dernier != u'.' && dernier != u'!' && dernier != u'?')
        return false;
    if (!mot[mot.size() - 2].isLetter())
        return false;
    int lettres = 0;
    for (qsizetype i = 0; i + 1 < mot.size(); ++i)
        if (mot[i].isLetter())
            ++lettres;
    return lettres > 1;
}

// Where the folded `aiguille` first stands in `texte`, as a span of `texte` itself: folding may
// change a length before it ("…" becomes "...", a decomposed accent loses its mark). Each code
// point is folded alone, which gives the whole text's folding piece by piece.
std::optional<std::pair<qsizetype, qsizetype>> trouverPlie(const QString &texte, const QString &aiguille)
{
    if (aiguille.isEmpty())
        return std::nullopt;
    QString plieTexte;
    QList<qsizetype> debuts, fins; // per folded unit, the span of the code point it comes from
    qsizetype premierDuPrecedent = 0;
    for (qsizetype i = 0; i < texte.size();) {
        const qsizetype n =
            texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate() ? 2 : 1;
        const QString f = plie(texte.mid(i, n));
        if (f.isEmpty()) {
            // A mark that folding drops belongs to the letter before it.
            for (qsizetype j = premierDuPrecedent; j < fins.size(); ++j)
                fins[j] = i + n;
        } else {
            premierDuPrecedent = plieTexte.size();
            plieTexte += f;
            for (qsizetype j = 0; j < f.size(); ++j) {
                debuts.append(i);
                fins.append(i + n);
            }
        }
        i += n;
    }
    const qsizetype i = plieTexte.indexOf(aiguille);
    if (i < 0)
        return std::nullopt;
    return std::pair{debuts[i], fins[i + aiguille.size() - 1]};
}

// `texte` after its leading part that folds to `prefixe` (the caller knows it does).
QString apresPrefixe(const QString &texte, const QString &prefixe)
{
    const auto span = trouverPlie(texte, prefixe);
    return span ? texte.mid(span->second) : texte;
}

// `aiguille` removed once from `texte`, found case- and accent-insensitively.
QString retirerUneFois(const QString &texte, const QString &aiguille, bool *retire = nullptr)
{
    const auto span = trouverPlie(texte, aiguille);
    if (retire)
        *retire = span.has_value();
    if (!span)
        return texte;
    QString r = texte;
    r.remove(span->first, span->second - span->first);
    return r;
}

} // namespace

QString Orchestrator::leadingWord(const QString &texte)
{
    return lettresDeTete(plie(texte));
}

bool Orchestrator::hasActionVerb(const QString &texte)
{
    for (const Mot &m : mots(texte))
        if (ligneDeferVerbs().contains(leadingWord(m.texte)))
            return true;
    return false;
}

bool Orchestrator::hasActionVerb(const Demande &demande)
{
    for (const MotDemande &m : demande.morceaux)
        if (ligneDeferVerbs().contains(lettresDeTete(m.plie)))
            return true;
    return false;
}

std::optional<Orchestrator::Coupe> Orchestrator::splitFirstFollowup(const QString &texte)
{
    QList<MotDemande> liste;
    for (const Mot &m : mots(texte))
        liste.append({m.texte, m.debut, m.fin, plie(m.texte)});
    return coupeSuite(texte, liste);
}

std::optional<Orchestrator::Coupe> Orchestrator::splitFirstFollowup(const Demande &demande)
{
    return coupeSuite(demande.texte, demande.morceaux);
}

namespace {

// The first follow-up of `texte`, whose words with their foldings are `liste`.
std::optional<Orchestrator::Coupe> coupeSuite(const QString &texte, const QList<MotDemande> &liste)
{
    const qsizetype n = liste.size();
    if (n < 2)
        return std::nullopt;
    auto cle = [&](qsizetype i) { return sansLettresAuxBords(liste[i].plie); };
    auto plieA = [&](qsizetype i) { return i >= 0 && i < n ? liste[i].plie : QString(); };
    auto verbeSuit = [&](qsizetype i) {
        return i + 1 < n && actionVerbs().contains(lettresDeTete(liste[i + 1].plie));
    };

    std::optional<std::pair<qsizetype, qsizetype>> meilleure;
    for (qsizetype i = 0; i < n; ++i) {
        const QString k = cle(i);
        std::optional<std::pair<qsizetype, qsizetype>> p;
        if (k == u"puis")
            p = {i - 1, i + 1};
        else if (k == u"ensuite")
            p = plieA(i - 1) == u"et" ? std::pair{i - 2, i + 1} : std::pair{i - 1, i + 1};
        else if (k == u"apres") {
            if (plieA(i - 1) == u"et")
                p = {i - 2, i + 1};
        } else if (k == u"et") {
            if (verbeSuit(i))
                p = {i - 1, i + 1};
        } else if (k == u"then")
            p = plieA(i - 1) == u"and" ? std::pair{i - 2, i + 1} : std::pair{i - 1, i + 1};
        else if (k == u"and") {
            if (verbeSuit(i))
                p = {i - 1, i + 1};
        } else if (k == u"after") {
            if (plieA(i + 1) == u"that")
                p = plieA(i - 1) == u"and" ? std::pair{i - 2, i + 2} : std::pair{i - 1, i + 2};
        } else if (finitUnePhrase(liste[i].texte) && verbeSuit(i))
            p = {i, i + 1};
        if (!p || p->first < 0 || p->first >= p->second || p->second >= n)
            continue;
        if (!meilleure || p->second < meilleure->second ||
            (p->second == meilleure->second && p->first > meilleure->first))
            meilleure = p;
    }
    if (!meilleure)
        return std::nullopt;
    const auto [s, l] = *meilleure;
    const QString tete = rogner(texte.mid(liste[0].debut, liste[s].fin - liste[0].debut), u" \t\n\r.!?,;");
    const QString queue = texte.mid(liste[l].debut, liste[n - 1].fin - liste[l].debut).trimmed();
    if (tete.isEmpty() || queue.isEmpty())
        return std::nullopt;
    return Orchestrator::Coupe{tete, queue};
}

} // namespace

std::optional<QString> Orchestrator::canvasNavIntent(const QString &texte, const QStringList &cibles)
{
    return canvasNavIntent(Demande{.texte = texte, .normal = plie(texte).trimmed()}, cibles);
}

std::optional<QString> Orchestrator::canvasNavIntent(const Demande &demande, const QStringList &cibles)
{
    // "Montre la tendance des ventes" asks for a card, not for a move.
    if (ComposeIntent::parse(demande.texte))
        return std::nullopt;
    const QString &t = demande.normal;
    for (const char *refus : {"note", "escalade", "remonte", "escalate"})
        if (t.startsWith(QLatin1StringView(refus)))
            return std::nullopt;
    const QString padded = u' ' + t + u' ';
    static const std::array retours{"reviens", "retour", "retourne", "go back", "back to"};
    bool retour = false;
    for (const char *r : retours)
        retour = retour || t.startsWith(QLatin1StringView(r));
    const bool mouvement = contientUn(
        padded, {"va ",       "vas ",   "va-",     "montre",  "affiche",    "emmene",  "aller ",
                 "direction", "ramene", "amene",   "va voir", "montre-moi", "va au",   "va aux",
                 "va a ",     "show",   "display", "take me", "go to ",     "head to", "open the"});
    if (!mouvement && !retour)
        return std::nullopt;
    auto motsCles = [](const QString &place) -> QStringList {
        if (place == u"poste")
            return {"poste", "desk", "front desk"};
        if (place == u"missions")
            return {"mission", "chantier"};
        if (place == u"crew")
            return {"crew", "agents", "equipe", "team"};
        if (place == u"memoire")
            return {"memoire", "memory", "lecon", "lesson"};
        if (place == u"notes")
            return {"note", "notes"};
        return {place};
    };
    for (const QString &place : cibles) {
        for (const QString &cle : motsCles(place)) {
            qsizetype i = padded.indexOf(cle);
            while (i >= 0) {
                if (i == 0 || !padded[i - 1].isLetter())
                    return place;
                i = padded.indexOf(cle, i + 1);
            }
        }
    }
    if (retour)
        return QStringLiteral("poste");
    return std::nullopt;
}

bool Orchestrator::isFocusIntent(const QString &texte)
{
    return isFocusIntent(Demande{.plie = plie(texte)});
}

bool Orchestrator::isFocusIntent(const Demande &demande)
{
    const QString &f = demande.plie;
    if (contientUn(f, {"musique", "music"}))
        return true;
    return f.contains(u"focus") &&
           contientUn(f, {"ouvre", "mets", "lance", "ouvrir", "open", "play", "start"});
}

bool Orchestrator::isBrowserIntent(const QString &texte)
{
    return isBrowserIntent(Demande{.plie = plie(texte)});
}

bool Orchestrator::isBrowserIntent(const Demande &demande)
{
    // Only the bare order: with an address or words to look up, it is a page for the web road.
    static const QSet<QString> verbes{"ouvre", "ouvrir", "montre", "affiche", "open", "show"};
    static const QSet<QString> navigateur{"navigateur", "browser"};
    static const QSet<QString> liants{"le",      "la",    "l",  "moi", "the",   "integre",
                                      "interne", "built", "in", "stp", "please"};
    bool verbe = false, cible = false;
    for (const QString &mot :
         demande.plie.split(QRegularExpression(QStringLiteral("[^a-z0-9]+")), Qt::SkipEmptyParts)) {
        if (verbes.contains(mot))
            verbe = true;
        else if (navigateur.contains(mot))
            cible = true;
        else if (!liants.contains(mot))
            return false;
    }
    return verbe && cible;
}

std::optional<QString> Orchestrator::lectureEcranIntent(const QString &texte, const QStringList &noms)
{
    return lectureEcranIntent(Demande{.plie = plie(texte)}, noms);
}

std::optional<QString> Orchestrator::lectureEcranIntent(const Demande &demande, const QStringList &noms)
{
    // « lis l'écran de Merlin », « lis-moi l'écran de Merlin », "read Merlin's screen".
    static const QRegularExpression francais(QStringLiteral(
        R"(^\s*(?:re)?lis(?:\s*-?\s*moi)?\s+l\s*['’]?\s*ecran\s+(?:de\s+|d\s*['’]\s*)(.+?)[\s.!?]*$)"));
    static const QRegularExpression anglais(QStringLiteral(
        R"(^\s*read\s+(?:me\s+)?(?:the\s+screen\s+of\s+(.+?)|(.+?)\s*['’]s\s+screen)[\s.!?]*$)"));
    // « qu'est-ce que Merlin a répondu ? », "what did Merlin answer?": his answer is on his screen.
    static const QRegularExpression reponse(QStringLiteral(
        R"(^\s*qu\s*['’]?\s*est\s*-?\s*ce\s+qu(?:e\s+|\s*['’]\s*)(.+?)\s+a\s+repondu[\s.!?]*$)"));
    static const QRegularExpression answer(
        QStringLiteral(R"(^\s*what\s+did\s+(.+?)\s+(?:answer|reply|say)[\s.!?]*$)"));
    const QString &f = demande.plie;
    QString nom;
    if (const auto m = francais.match(f); m.hasMatch())
        nom = m.captured(1);
    else if (const auto e = anglais.match(f); e.hasMatch())
        nom = e.captured(1).isEmpty() ? e.captured(2) : e.captured(1);
    else if (const auto r = reponse.match(f); r.hasMatch())
        nom = r.captured(1);
    else if (const auto a = answer.match(f); a.hasMatch())
        nom = a.captured(1);
    if (nom.isEmpty())
        return std::nullopt;
    for (const QString &connu : noms)
        if (plie(connu) == nom.trimmed())
            return connu;
    return std::nullopt;
}

std::optional<QString> Orchestrator::nommageZoneIntent(const QString &texte)
{
    static const QRegularExpression francais(
        QStringLiteral(
            R"(^\s*(?:appelle|nomme|baptise)\s+(?:cette\s+fen[eê]tre|cette\s+carte)\s+(?:comme\s+)?(.+?)[\s.!?]*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anglais(
        QStringLiteral(R"(^\s*(?:call|name|label)\s+(?:this\s+window|this\s+card)\s+(.+?)[\s.!?]*$)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpression *motif : {&francais, &anglais})
        if (const auto m = motif->match(texte); m.hasMatch() && !m.captured(1).trimmed().isEmpty())
            return m.captured(1).trimmed();
    return std::nullopt;
}

bool Orchestrator::sosieAcceptable(const QString &texte)
{
    QStringList liste;
    QString courant;
    for (const QChar c : texte) {
        if (c.isLetterOrNumber()) {
            courant += c;
        } else if (!courant.isEmpty()) {
            liste << courant;
            courant.clear();
        }
    }
    if (!courant.isEmpty())
        liste << courant;
    if (liste.size() < 2)
        return false;
    for (const QString &m : liste)
        if (motsDuProduit().contains(plie(m)))
            return false;
    return true;
}

std::optional<QString> Orchestrator::youtubeSearchQuery(const QString &texte)
{
    const QString t = texte.trimmed();
    return youtubeSearchQuery(Demande{.texte = t, .plie = plie(t)});
}

std::optional<QString> Orchestrator::youtubeSearchQuery(const Demande &demande)
{
    QString r = demande.texte;
    r.replace(QStringLiteral("you tube"), QStringLiteral("youtube"), Qt::CaseInsensitive);
    // Folded again only when « you tube » was made one word.
    const QString low = r == demande.texte ? demande.plie : plie(r);
    static const std::array verbes{"joue-moi", "joue",  "joues",      "mets-moi", "mets",    "met",
                                   "lance",    "passe", "cherche",    "trouve",   "play me", "play",
                                   "put on",   "start", "search for", "find"};
    static const std::array sosies{"job", "jou", "jouent", "choue", "o"};
    QString v;
    bool sosie = false;
    for (const char *m : verbes)
        if (v.isEmpty() && low.startsWith(QLatin1StringView(m) + u' '))
            v = QLatin1StringView(m);
    for (const char *m : sosies)
        if (v.isEmpty() && low.startsWith(QLatin1StringView(m) + u' ')) {
            v = QLatin1StringView(m);
            sosie = true;
        }
    if (v.isEmpty())
        return std::nullopt;
    if (sosie && !sosieAcceptable(low.mid(v.size() + 1)))
        return std::nullopt;
    static const std::array articles{"du ",  "de la ",     "de l ", "de l'",
                                     "des ", "un peu de ", "some ", "a bit of "};
    bool article = false;
    for (const char *a : articles)
        article = article || low.startsWith(v + u' ' + QLatin1StringView(a));
    if (!(low.contains(u"youtube") || v.startsWith(u"joue") || v.startsWith(u"play") || article || sosie))
        return std::nullopt;
    QString q = apresPrefixe(r, v).trimmed();
    if (article) {
        const QString fq = plie(q);
        for (const char *a : articles)
            if (fq.startsWith(QLatin1StringView(a))) {
                q = apresPrefixe(q, QLatin1StringView(a)).trimmed();
                break;
            }
    }
    static const QStringList general{"musique", "la musique", "musique douce", "son",
                                     "le son",  "du son",     "zik",           "la zik",
                                     "music",   "some music", "the music",     "sound"};
    if (general.contains(rogner(plie(q), u" ,.!?")))
        return std::nullopt;
    for (const char *bruit : {"sur youtube", "on youtube", "youtube"})
        q = retirerUneFois(q, QLatin1StringView(bruit));
    q = rogner(q, u" ,.!?");
    if (Graphemes::compter(q) > 1)
        return q;
    return std::nullopt;
}

std::optional<bool> Orchestrator::connectionsIntent(const QString &texte)
{
    return connectionsIntent(Demande{.plie = plie(texte)});
}

std::optional<bool> Orchestrator::connectionsIntent(const Demande &demande)
{
    const QString &f = demande.plie;
    if (!f.contains(u"connexion") && !f.contains(u"connection"))
        return std::nullopt;
    if (contientUn(f, {"montre", "affiche", "ouvre", "deplie", "voir", "show", "display", "open", "expand"}))
        return true;
    if (contientUn(f, {"cache", "masque", "ferme", "replie", "hide", "collapse", "close"}))
        return false;
    return std::nullopt;
}

std::optional<QString> Orchestrator::notionSearchQuery(const QString &texte)
{
    return notionSearchQuery(Demande{.texte = texte.trimmed(), .normal = plie(texte).trimmed()});
}

std::optional<QString> Orchestrator::notionSearchQuery(const Demande &demande)
{
    const QString &t = demande.normal;
    if (!t.contains(u"notion"))
        return std::nullopt;
    static const std::array ouvertures{
        "cherche", "recherche", "trouve",  "regarde",    "lis",    "qu'est-ce que dit",
        "que dit", "look up",   "look in", "search for", "search", "find",
        "look",    "read",      "check"};
    const QString &brut = demande.texte;
    std::optional<QString> q;
    for (const char *o : ouvertures)
        if (t.startsWith(QLatin1StringView(o) + u' ')) {
            q = apresPrefixe(brut, QLatin1StringView(o)).trimmed();
            break;
        }
    if (!q)
        return std::nullopt;
    for (const char *phrase :
         {"dans notion", "sur notion", "depuis notion", "in notion", "on notion", "from notion", "notion"}) {
        bool retire = false;
        *q = retirerUneFois(*q, QLatin1StringView(phrase), &retire);
        if (retire)
            break;
    }
    *q = rogner(*q, u" :,?.");
    if (Graphemes::compter(*q) > 1)
        return q;
    return std::nullopt;
}

std::optional<std::pair<AgentKind, QString>> Orchestrator::addressedAgent(const QString &texte)
{
    return addressedAgent(Demande{.texte = texte, .plie = plie(texte)});
}

std::optional<std::pair<AgentKind, QString>> Orchestrator::addressedAgent(const Demande &demande)
{
    const QString &texte = demande.texte;
    const QString &f = demande.plie;
    const QList<Mot> liste = mots(f);
    if (liste.isEmpty())
        return std::nullopt;
    constexpr QStringView ponctuation = u",:—-…!.";
    const QString appel = rogner(liste.first().texte, ponctuation);
    struct Noms {
        AgentKind kind;
        QStringList noms;
    };
    static const std::array<Noms, 5> table{{
        {AgentKind::Chef, {"chef", "mission", "missions"}},
        {AgentKind::Codeur, {"forge", "codeur", "code", "fichiers", "fichier"}},
        {AgentKind::Chercheur, {"longue-vue", "longue vue", "chercheur", "recherche"}},
        {AgentKind::Verificateur, {"blitz", "verificateur", "verification", "actions", "action"}},
        {AgentKind::Scribe, {"plume", "scribe", "memoire"}},
    }};
    for (const Noms &n : table) {
        if (!n.noms.contains(appel))
            continue;
        QString message;
        if (const auto span = trouverPlie(texte, liste.first().texte))
            message = rogner(texte.mid(span->second), u" \t\n\r,:—-…!.");
        return std::pair{n.kind, message};
    }
    return std::nullopt;
}

std::optional<QString> Orchestrator::parseNote(const QString &texte)
{
    const QStringList liste = texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return noteDe(liste, [&](qsizetype i) { return plie(liste[i]); });
}

std::optional<QString> Orchestrator::parseNote(const Demande &demande)
{
    // A note's words are cut at ASCII white space only: a request that holds another white
    // space has other words than the road's, folded here.
    for (const QChar c : demande.texte)
        if (c.unicode() > 0x7f && c.isSpace())
            return parseNote(demande.texte);
    QStringList liste;
    for (const MotDemande &m : demande.morceaux)
        liste.append(m.texte);
    return noteDe(liste, [&](qsizetype i) { return demande.morceaux[i].plie; });
}

namespace {

// A post-it from the words of a request; `pli(i)` is the folding of word `i`.
template <typename Pli>
std::optional<QString> noteDe(const QStringList &liste, Pli pli)
{
    if (liste.isEmpty())
        return std::nullopt;
    auto cle = [&](qsizetype i) { return rogner(pli(i), u":,."); };
    qsizetype n = 0;
    const QString premier = cle(0);
    static const QStringList verbes{"ajoute",     "rajoute", "cree",   "crees", "fais",  "fais-moi",
                                    "ajoute-moi", "add",     "create", "make",  "write", "jot"};
    if (premier == u"note" || premier == u"notes" || premier == u"noter") {
        n = 1;
    } else if (liste.size() >= 2 && (premier == u"prends" || premier == u"prend" || premier == u"take") &&
               cle(1) == u"note") {
        n = 2;
    } else if (verbes.contains(premier)) {
        for (qsizetype i = 1; i <= 3 && i < liste.size() && n == 0; ++i)
            if (cle(i) == u"note" || cle(i) == u"notes")
                n = i + 1;
    }
    if (n == 0)
        return std::nullopt;
    QString reste = rogner(liste.mid(n).join(u' '), u": ,");
    const QString plieReste = plie(reste);
    for (const char *connecteur : {"que ", "qu'", "de ", "d'", ": ", "that ", "down ", "of "}) {
        if (plieReste.startsWith(QLatin1StringView(connecteur))) {
            reste = apresPrefixe(reste, QLatin1StringView(connecteur)).trimmed();
            break;
        }
    }
    reste = reste.trimmed();
    if (reste.isEmpty())
        return std::nullopt;
    return reste;
}

} // namespace
