#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"
#include "intents/Resolve.h"
#include "kit/agents/NommageTerminal.h"
#include "settings/RosterNoms.h"
#include "voice/ParoleReelle.h"

#include <algorithm>
#include <limits>

namespace Intents {

using namespace outils;

namespace {

thread_local std::optional<QStringList> rosterImpose;

// Whether a spoken name (folded) is one of the names an order may address.
bool estAdressable(const QString &nom, const QStringList &sessions)
{
    for (const QString &candidat : nomsAdressables(sessions)) {
        if (NommageTerminal::replier(candidat).toLower() == nom)
            return true;
    }
    return false;
}

QString sansAmorcePolie(const QString &texte)
{
    for (const QString &amorce : ParoleReelle::amorcesPolies()) {
        if (texte.startsWith(amorce))
            return texte.mid(amorce.size());
    }
    return texte;
}

// The remote agent's names, folded, longest first (catalogue order on a tie).
QList<QStringList> nomsHermes()
{
    QStringList noms;
    for (const QString &alias : AgentCLI::hermes().alias) {
        const QString n = plier(alias);
        if (!n.isEmpty())
            noms.append(n);
    }
    std::stable_sort(noms.begin(), noms.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QList<QStringList> enMots;
    for (const QString &n : noms)
        enMots.append(mots(n));
    return enMots;
}

bool estNomHermes(const QString &texte)
{
    for (const QStringList &nom : nomsHermes()) {
        if (nom.join(u' ') == texte)
            return true;
    }
    return false;
}

// Cuts one leading linking word of `liants`, compared without case or accents.
bool couperLiant(QString &message, std::initializer_list<QStringView> liants)
{
    const QString plie = sansAccents(message);
    for (QStringView l : liants) {
        if (plie.startsWith(l)) {
            message = message.mid(l.size()).trimmed();
            return true;
        }
    }
    return false;
}

} // namespace

RosterImpose::RosterImpose(QStringList roster) : m_avant(rosterImpose)
{
    rosterImpose = std::move(roster);
}

RosterImpose::~RosterImpose()
{
    rosterImpose = m_avant;
}

QStringList nomsAdressables(const QStringList &sessions)
{
    const QStringList roster =
        rosterImpose ? RosterNoms::effectif(*rosterImpose) : RosterNoms::effectif(RosterNoms::stocke());
    return roster + sessions;
}

std::optional<AgentKind> agentNomme(const QString &texte)
{
    const QSet<QString> lesMots = ensemble(texte);
    for (const auto &[kind, noms] : nomsAgents()) {
        for (const QString &nom : noms) {
            if (nom.contains(u' ') ? texte.contains(nom) : lesMots.contains(nom))
                return kind;
        }
    }
    return std::nullopt;
}

Resultat adeNomEnTete(const QString &brut, const QStringList &sessions)
{
    const QString t = rognerBlancs(brut);
    qsizetype i = 0;
    while (i < t.size() && t.at(i) != u',' && t.at(i) != u':')
        ++i;
    if (i == t.size())
        return std::nullopt;
    const QString tete = plier(t.left(i));
    if (tete.isEmpty() || tete.contains(u' '))
        return std::nullopt;
    if (!estAdressable(tete, sessions) || agentNomme(tete))
        return std::nullopt;
    const QString message = rognerBlancs(t.mid(i + 1));
    if (message.isEmpty())
        return std::nullopt;
    return IntentADE::EnvoyerANomme{tete, message};
}

Resultat adeEnvoiNomme(const QString &texte, const QString &brut, const QStringList &sessions)
{
    static const QStringList verbes{"envoie", "envoies", "envoyer", "transmets", "ecris", "tape", "dis",
                                    "dire",   "demande", "send",    "tell",      "type",  "write"};
    const QString t = sansAmorcePolie(texte);
    if (std::none_of(verbes.begin(), verbes.end(), [&](const QString &v) { return commencePar(t, v); }))
        return std::nullopt;

    const qsizetype deuxPoints = brut.indexOf(u':');
    QString tete = sansAmorcePolie(plier(deuxPoints >= 0 ? brut.left(deuxPoints) : brut));
    const QString messageApres = deuxPoints >= 0 ? rognerBlancs(brut.mid(deuxPoints + 1)) : QString();
    for (const QString &v : verbes) {
        if (commencePar(tete, v)) {
            tete = tete.mid(v.size() + 1);
            break;
        }
    }
    const auto destination = premierPrefixe(tete, {u"au ", u"a la ", u"a l ", u"aux ", u"a ", u"dans le ",
                                                   u"dans la ", u"dans ", u"to ", u"in "});
    // English names whom it sends to with no word between: "send Merlin the esc key".
    const bool sansLiant = !destination && (commencePar(t, u"send") || commencePar(t, u"tell")) &&
                           !mots(tete).isEmpty() && estAdressable(mots(tete).first(), sessions);
    if (!destination && !sansLiant)
        return std::nullopt;
    if (destination)
        tete = destination->reste;
    if (const auto mot = premierPrefixe(tete, {u"terminal de ", u"terminal ", u"session de ", u"session "}))
        tete = mot->reste;

    QString nom;
    QString message;
    if (deuxPoints >= 0) {
        nom = tete.trimmed();
        if (nom.isEmpty() || nombreMots(nom) > 3)
            return std::nullopt;
        message = messageApres;
    } else {
        const QStringList restants = mots(tete);
        if (restants.isEmpty())
            return std::nullopt;
        nom = restants.first();
        if (!estAdressable(nom, sessions))
            return std::nullopt;
        message = corpsApresMots(brut, {nom});
    }
    if (message.isEmpty() || agentNomme(nom))
        return std::nullopt;
    return IntentADE::EnvoyerANomme{nom, message};
}

std::optional<QString> hermesAdresse(const QString &texte, const QString &brut)
{
    const QList<QStringList> noms = nomsHermes();
    bool adresse = false;

    const QString t = rognerBlancs(brut);
    const qsizetype separateur = [&] {
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t.at(i) == u',' || t.at(i) == u':')
                return i;
        return qsizetype(-1);
    }();
    if (separateur >= 0 && estNomHermes(plier(t.left(separateur))))
        adresse = true;

    if (!adresse) {
        static const QStringList verbes{"dis",     "dites",     "demande", "demandes", "envoie",
                                        "envoies", "transmets", "ecris",   "parle",    "tell",
                                        "ask",     "message",   "send",    "say"};
        const auto verbe = std::find_if(verbes.begin(), verbes.end(),
                                        [&](const QString &v) { return commencePar(texte, v); });
        if (verbe == verbes.end())
            return std::nullopt;
        QString reste = texte.mid(verbe->size() + 1);
        if (const auto article = premierPrefixe(
                reste, {u"a la ", u"a l ", u"aux ", u"au ", u"a ", u"to the ", u"to ", u"the "}))
            reste = article->reste;
        for (const QStringList &nom : noms) {
            if (estOuCommencePar(reste, nom.join(u' '))) {
                adresse = true;
                break;
            }
        }
        if (!adresse)
            return std::nullopt;
    }

    // The message starts after the name that addressed the request, whichever of the remote
    // agent's names it was.
    const QStringList motsBruts = ParoleReelle::motsDe(brut);
    QStringList plies;
    for (const QString &m : motsBruts)
        plies.append(plier(m));
    qsizetype debut = -1;
    for (qsizetype i = 0; i < plies.size() && debut < 0; ++i) {
        for (const QStringList &nom : noms) {
            if (i + nom.size() <= plies.size() && plies.mid(i, nom.size()) == nom) {
                debut = i + nom.size();
                break;
            }
        }
    }
    if (debut < 0)
        return std::nullopt;
    QString message = rognerBlancs(motsBruts.mid(debut).join(u' '));
    const std::initializer_list<QStringView> liants{u":",  u"—",    u"-",   u",",   u"de ", u"d'",  u"d’",
                                                    u"d ", u"que ", u"qu'", u"qu’", u"qu ", u"to ", u"that "};
    if (couperLiant(message, liants))
        couperLiant(message, liants);
    if (message.isEmpty())
        return std::nullopt;
    return message;
}

QString corpsApresMots(const QString &brut, const QSet<QString> &marqueurs)
{
    const QStringList motsBruts = ParoleReelle::motsDe(brut);
    for (qsizetype i = motsBruts.size() - 1; i >= 0; --i) {
        if (!marqueurs.contains(rogner(plier(motsBruts[i]), u" :.,;!?")))
            continue;
        QString corps = motsBruts.mid(i + 1).join(u' ').trimmed();
        if (const auto liant =
                premierPrefixe(corps, {u":", u"-", u"—", u"de ", u"d ", u"que ", u"qu ", u"to ", u"that "}))
            corps = liant->reste.trimmed();
        return rogner(corps, u" :.,");
    }
    return {};
}

namespace {

// Words that stand between a verb and the thing it acts on without naming anyone.
const QSet<QString> &motsSansNom()
{
    static const QSet<QString> s{
        "le",  "la",    "les",  "l",     "ce",    "cet",   "cette", "ces",   "mon",    "ma",
        "mes", "ton",   "ta",   "tes",   "son",   "sa",    "ses",   "notre", "votre",  "nos",
        "vos", "un",    "une",  "du",    "de",    "des",   "d",     "tous",  "toutes", "tout",
        "the", "this",  "that", "these", "those", "my",    "your",  "his",   "her",    "its",
        "our", "their", "a",    "an",    "all",   "every", "s",     "agent", "agents",
    };
    return s;
}

// "Harfang's" and "Harfangs'" name Harfang; "d'Harfang" and "l'agent" lose their elision.
QString sansPossessifNiElision(QString mot)
{
    for (QStringView fin : {u"'s", u"’s", u"'", u"’"}) {
        if (mot.endsWith(fin, Qt::CaseInsensitive)) {
            mot.chop(fin.size());
            break;
        }
    }
    for (QStringView debut : {u"l'", u"l’", u"d'", u"d’"}) {
        if (mot.startsWith(debut, Qt::CaseInsensitive)) {
            mot = mot.mid(debut.size());
            break;
        }
    }
    return mot;
}

} // namespace

std::optional<QString> nomDesigne(const QString &brut, const QSet<QString> &cibles,
                                  const QSet<QString> &verbes)
{
    const QStringList lesMots = ParoleReelle::motsDe(brut);
    qsizetype cible = lesMots.size() - 1;
    while (cible >= 0 && !cibles.contains(rogner(plier(lesMots[cible]), u" :.,;!?")))
        --cible;
    if (cible < 0)
        return std::nullopt;

    const QString apres =
        sansPossessifNiElision(rogner(nettoyerLiant(corpsApresMots(brut, cibles)), u" ,;:.!?«»\""));
    if (!apres.isEmpty())
        return apres;

    qsizetype debut = cible;
    while (debut > 0) {
        const QStringList plie = mots(plier(lesMots[debut - 1]));
        if (!plie.isEmpty() && verbes.contains(plie.first()))
            break;
        --debut;
    }
    QStringList nom;
    for (qsizetype i = debut; i < cible; ++i) {
        const QString mot = sansPossessifNiElision(rogner(lesMots[i], u" ,;:.!?«»\""));
        const QString plie = plier(mot);
        if (!plie.isEmpty() && !motsSansNom().contains(plie))
            nom.append(mot);
    }
    if (nom.isEmpty())
        return std::nullopt;
    return nom.join(u' ');
}

QString nettoyerLiant(const QString &texte)
{
    const QString t = texte.trimmed();
    if (const auto liant =
            premierPrefixe(t, {u"de ", u"du ", u"des ", u"d ", u"pour ", u"sur ", u"of ", u"for "}))
        return liant->reste.trimmed();
    return t;
}

std::optional<int> rangDicte(const QString &texte)
{
    const QString t = texte.trimmed();
    if (const auto n = Resolve::firstInt(t);
        n && *n >= 1 && *n <= std::numeric_limits<int>::max() && nombreMots(t) <= 2)
        return int(*n);
    static const QList<std::pair<QString, int>> rangs{
        {"premiere", 1},  {"premier", 1},   {"first", 1},    {"deuxieme", 2},  {"seconde", 2},
        {"second", 2},    {"troisieme", 3}, {"third", 3},    {"quatrieme", 4}, {"fourth", 4},
        {"cinquieme", 5}, {"fifth", 5},     {"derniere", 0}, {"dernier", 0},   {"last", 0},
    };
    for (const auto &[mot, rang] : rangs) {
        if (t == mot)
            return rang;
    }
    return std::nullopt;
}

QString peler(const QString &fragment)
{
    static const QString bords = QStringLiteral(" ,;.:!?—-");
    auto rognerBords = [](const QString &s) {
        qsizetype a = 0, b = s.size();
        while (a < b && (s.at(a).isSpace() || bords.contains(s.at(a))))
            ++a;
        while (b > a && (s.at(b - 1).isSpace() || bords.contains(s.at(b - 1))))
            --b;
        return s.mid(a, b - a);
    };
    QString t = rognerBords(fragment);
    const QString plie = sansAccents(t);
    for (QStringView entree : {u"non ", u"no ", u"plutot ", u"plutôt ", u"mais ", u"et ", u"puis "}) {
        if (plie.startsWith(entree)) {
            t = t.mid(entree.size());
            break;
        }
    }
    const QString minuscule = t.toLower();
    for (QStringView fin : {u" puis", u" et", u" ensuite", u" then", u" and"}) {
        if (minuscule.endsWith(fin)) {
            t.chop(fin.size());
            break;
        }
    }
    return rognerBords(t);
}

} // namespace Intents
