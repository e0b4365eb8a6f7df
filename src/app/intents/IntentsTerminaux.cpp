#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"
#include "kit/ssh/HotesSSH.h"

#include <QRegularExpression>

namespace Intents {

using namespace outils;

namespace {

const QSet<QString> motsTerminal{"terminal", "terminaux", "console", "shell"};

// Cuts the first article that begins the lower-cased text, keeping the text as spoken.
QString sansArticle(const QString &texte, std::initializer_list<QStringView> articles)
{
    const QString minuscule = texte.toLower();
    for (QStringView a : articles) {
        if (minuscule.startsWith(a))
            return texte.mid(a.size());
    }
    return texte;
}

QSet<QString> versEnsemble(const QStringList &liste)
{
    return QSet<QString>(liste.begin(), liste.end());
}

// "ferme Harfang", "close Harfang": a close verb and nothing but a call sign the order may
// address (articles and the word agent aside). The name as the roster or the session writes it.
std::optional<QString> agentAFermer(const QString &t, const QStringList &sessions)
{
    for (QStringView verbe : {u"ferme", u"fermer", u"referme", u"close"}) {
        QString reste;
        if (commencePar(t, verbe)) {
            reste = t.mid(verbe.size() + 1);
        } else if (const qsizetype ou = t.indexOf(QLatin1Char(' ') + verbe.toString() + QLatin1Char(' '));
                   ou >= 0) {
            reste = t.mid(ou + verbe.size() + 2);
        } else {
            continue;
        }
        static const QSet<QString> avantLeNom{"le", "la", "l", "the", "agent"};
        QStringList restants = mots(reste);
        while (!restants.isEmpty() && avantLeNom.contains(restants.first()))
            restants.removeFirst();
        const QString nom = restants.join(u' ');
        if (nom.isEmpty() || agentNomme(nom))
            return std::nullopt;
        for (const QString &candidat : nomsAdressables(sessions)) {
            if (plier(candidat) == nom)
                return candidat;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The terminal verbs: tool and opening verb, a terminal word, or the word agent with a tool.
Resultat ordreTerminal(const QString &texte, const QString &brut, const QStringList &sessions,
                       const QStringList &hotes)
{
    QString t = texte;
    if (const qsizetype deuxPoints = brut.indexOf(u':'); deuxPoints >= 0) {
        const QString tete = plier(brut.left(deuxPoints));
        if (!tete.isEmpty())
            t = tete;
    }
    if (t.contains(u"mission"))
        return std::nullopt;
    const QSet<QString> lesMots = ensemble(t);
    const bool terminal = lesMots.intersects(motsTerminal);
    const bool agent = unMotParmi(lesMots, {u"agent", u"agents"});
    const std::optional<AgentCLI> cli = cliNomme(t);
    const bool ouvrir = std::any_of(verbesOuvrirTerminal().begin(), verbesOuvrirTerminal().end(),
                                    [&](const QString &v) { return estOuCommencePar(t, v); });
    const bool fermer = std::any_of(verbesFermerTerminal().begin(), verbesFermerTerminal().end(),
                                    [&](const QString &v) { return commencePar(t, v) || entoure(t, v); });
    if (fermer && !terminal) {
        if (const auto nom = agentAFermer(t, sessions))
            return IntentADE::FermerTerminal{*nom};
    }
    if (!((cli && ouvrir) || terminal || (agent && cli)))
        return std::nullopt;
    if (fermer) {
        // A closing verb without a terminal word ("ferme l'agent claude") names no terminal
        // by its call sign: it is never read as an opening, and the later parsers may take it.
        if (!terminal)
            return std::nullopt;
        // The name may stand after the terminal word or before it ("Harfang's terminal"): an
        // order that names someone never falls back on the focused terminal.
        static const QSet<QString> verbes = versEnsemble(verbesFermerTerminal());
        return IntentADE::FermerTerminal{nomDesigne(brut, motsTerminal, verbes)};
    }
    // Without an opening verb, a terminal named in an order to enlarge, stage or feature it is
    // an existing one ("agrandis le terminal de Harfang"): that order is not an opening.
    if (!ouvrir && (adeAgrandissement(texte) || adePlans(texte) || adeVedetteNommee(texte, sessions)))
        return std::nullopt;
    if (const auto candidat = hoteCandidat(brut, hotes)) {
        if (const auto hote = HotesSSH::resoudre(*candidat, hotes))
            return IntentADE::OuvrirTerminalSurHote{cli, *hote};
        // A name the hosts table does not know is answered as such: the agent asked for over
        // there is never opened on this machine instead. Words with an article before them
        // name something else ("sur la grille").
        static const QStringList articles{"le", "la", "les", "l", "the", "a", "an", "un", "une"};
        const QStringList premiers = mots(plier(*candidat));
        if (!premiers.isEmpty() && !articles.contains(premiers.first()) &&
            !motsQuiNeSontPasUnDossier().contains(premiers.first()))
            return IntentADE::OuvrirTerminalSurHote{cli, *candidat};
    }
    if (const auto dossier = dossierDicte(brut))
        return IntentADE::OuvrirTerminalDansDossier{cli, *dossier};
    return IntentADE::OuvrirTerminal{cli};
}

} // namespace

namespace {

// A wait or a warning put before its event, turned into the relay's own order.
std::optional<QString> relaisRetourne(const QString &texte)
{
    static const QRegularExpression attends(QStringLiteral(R"(^attends? que (.+?) (?:ait|a) fini$)"));
    static const QRegularExpression wait(
        QStringLiteral(R"(^wait (?:until|till|for) (.+?) (?:is|to be) (?:done|finished)$)"));
    if (const auto m = attends.match(texte); m.hasMatch())
        return QStringLiteral("quand %1 a fini, préviens-moi").arg(m.captured(1));
    if (const auto m = wait.match(texte); m.hasMatch())
        return QStringLiteral("when %1 is done, tell me").arg(m.captured(1));
    for (const auto &[debut, fin] :
         {std::pair{u"previens moi quand ", u", préviens-moi"}, std::pair{u"tell me when ", u", tell me"}}) {
        if (texte.startsWith(QStringView(debut)))
            return (debut[0] == u'p' ? QStringLiteral("quand ") : QStringLiteral("when ")) +
                   texte.mid(QStringView(debut).size()) + QStringView(fin).toString();
    }
    return std::nullopt;
}

} // namespace

Resultat adeTerminaux(const QString &texte, const QString &brut, const QStringList &sessions,
                      const QStringList &hotes)
{
    if (const auto message = hermesAdresse(texte, brut))
        return IntentADE::ParlerAHermes{*message};
    if (auto r = adeNomEnTete(brut, sessions))
        return r;
    if (auto relais = relaisDicte(brut, sessions))
        return IntentADE::CreerRelais{*relais};
    // « attends que Merlin ait fini », « préviens-moi quand il pose une question »: the same relay
    // as « quand Merlin a fini, préviens-moi », said the other way round.
    if (const auto retourne = relaisRetourne(texte))
        if (auto relais = relaisDicte(*retourne, sessions))
            return IntentADE::CreerRelais{*relais};
    if (auto nom = relaisAnnule(brut))
        return IntentADE::AnnulerRelais{*nom};
    if (relaisListes(brut))
        return IntentADE::MontrerRelais{};
    if (auto r = adeMontrerTache(texte))
        return r;
    if (auto refs = referencesDictees(brut, sessions))
        return IntentADE::EnvoyerReferences{refs->envois, refs->cocher};
    if (auto r = adeEnvoiNomme(texte, brut, sessions))
        return r;
    return ordreTerminal(texte, brut, sessions, hotes);
}

std::optional<AgentCLI> cliNomme(const QString &texte)
{
    const QSet<QString> lesMots = ensemble(texte);
    for (const AgentCLI &cli : AgentCLI::tous()) {
        for (const QString &alias : cli.alias) {
            if (alias.contains(u' ') ? texte.contains(alias) : lesMots.contains(alias))
                return cli;
        }
    }
    return std::nullopt;
}

std::optional<QString> hoteDicte(const QString &brut, const QStringList &hotes)
{
    const auto candidat = hoteCandidat(brut, hotes);
    return candidat ? HotesSSH::resoudre(*candidat, hotes) : std::nullopt;
}

std::optional<QString> hoteCandidat(const QString &brut, const QStringList &hotes)
{
    if (hotes.isEmpty())
        return std::nullopt;
    QString candidat = corpsApresMots(brut, {"sur", "chez", "on"}).trimmed();
    if (candidat.isEmpty())
        return std::nullopt;
    candidat = sansArticle(candidat, {u"la machine ", u"le serveur ", u"l'hôte ", u"l'hote ", u"the host ",
                                      u"the machine ", u"the server "});
    candidat = rogner(candidat, u" .,;:!?");
    if (candidat.isEmpty() || nombreMots(candidat) > 2)
        return std::nullopt;
    return candidat;
}

std::optional<QString> dossierDicte(const QString &brut)
{
    QString candidat = corpsApresMots(brut, {"dans", "in"}).trimmed();
    if (candidat.isEmpty())
        return std::nullopt;
    candidat =
        sansArticle(candidat, {u"le dossier ", u"la dossier ", u"le répertoire ", u"le repertoire ",
                               u"le projet ", u"mon dossier ", u"mon projet ", u"the folder ",
                               u"the project ", u"the directory ", u"le ", u"la ", u"les ", u"l'", u"the "});
    candidat = rogner(candidat, u" .,;:!?");
    if (candidat.isEmpty() || nombreMots(candidat) > 4)
        return std::nullopt;
    const QStringList plie = mots(plier(candidat));
    if (!plie.isEmpty() && motsQuiNeSontPasUnDossier().contains(plie.first()))
        return std::nullopt;
    return candidat;
}

Resultat adeMontrerTache(const QString &texte)
{
    static const QStringList verbes{"montre", "montres", "montrez", "ouvre", "affiche", "show", "open"};
    const auto verbe =
        std::find_if(verbes.begin(), verbes.end(), [&](const QString &v) { return commencePar(texte, v); });
    if (verbe == verbes.end())
        return std::nullopt;
    if (!unMotParmi(ensemble(texte), {u"mission", u"etape", u"tache", u"step", u"task"}))
        return std::nullopt;
    if (!contientUn(texte, {u"ce que fait", u"ce qu il fait", u"ce qu elle fait", u"ce que ca fait",
                            u"en fenetre", u"en direct", u"en live", u"le terminal", u"what it s doing",
                            u"what he s doing", u"live"}))
        return std::nullopt;
    return IntentADE::MontrerTacheEnFenetre{std::nullopt};
}

Resultat adeIndicatifs(const QString &texte, const QString &brut)
{
    const bool parleIndicatifs =
        texte.contains(u"indicatif") || (texte.contains(u"nom") && texte.contains(u"agent"));
    if (parleIndicatifs && contientUn(texte, {u"origine", u"par defaut", u"usine", u"d usine", u"default"}))
        return IntentADE::ReglerIndicatifs{};
    static const QStringList amorces{"appelle mes agents",
                                     "appelle les agents",
                                     "appelle nos agents",
                                     "nomme mes agents",
                                     "nomme les agents",
                                     "baptise mes agents",
                                     "baptise les agents",
                                     "renomme mes agents",
                                     "les indicatifs sont",
                                     "change les indicatifs en",
                                     "change les indicatifs pour",
                                     "mets les indicatifs",
                                     "name my agents",
                                     "call my agents"};
    const auto amorce =
        std::find_if(amorces.begin(), amorces.end(), [&](const QString &a) { return texte.contains(a); });
    if (amorce == amorces.end())
        return std::nullopt;
    const qsizetype ou = chercher(brut, *amorce);
    if (ou < 0)
        return std::nullopt;
    const QStringList noms = nomsEnumeres(brut.mid(ou + amorce->size()));
    if (noms.isEmpty())
        return std::nullopt;
    return IntentADE::ReglerIndicatifs{noms};
}

QStringList nomsEnumeres(const QString &texte)
{
    QString t = rognerBlancs(texte);
    for (QStringView prefixe : {u":", u"-", u"—", u"comme ca", u"ceci"}) {
        if (t.startsWith(prefixe))
            t = t.mid(prefixe.size()).trimmed();
    }
    QStringList morceaux = t.split(QRegularExpression(QStringLiteral("[,;\\n]")));
    for (const char *joint : {" et ", " puis ", " and "}) {
        QStringList coupes;
        for (const QString &m : morceaux)
            coupes += m.split(QLatin1String(joint), Qt::KeepEmptyParts, Qt::CaseInsensitive);
        morceaux = coupes;
    }
    QStringList noms;
    for (const QString &m : morceaux) {
        const QString nom = rogner(m.trimmed(), u".?! \t\r\n").trimmed();
        if (!nom.isEmpty())
            noms.append(nom);
    }
    return noms;
}

} // namespace Intents
