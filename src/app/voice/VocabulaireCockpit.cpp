#include "voice/VocabulaireCockpit.h"

#include "intents/Intents.h"
#include "kit/agents/AgentCLI.h"
#include "settings/RosterNoms.h"

#include <algorithm>

namespace VocabulaireCockpit {

namespace {

// The crew roles' spoken names, each in the templates that speak of a role.
QStringList avecRoles(const QStringList &gabarits)
{
    QStringList sortie;
    for (const QString &g : gabarits) {
        if (!g.contains(QStringLiteral("{role}"))) {
            sortie << g;
            continue;
        }
        for (const auto &[kind, noms] : Intents::nomsAgents()) {
            (void)kind;
            for (const QString &nom : noms)
                sortie << QString(g).replace(QStringLiteral("{role}"), nom);
        }
    }
    return sortie;
}

QString intention(const QString &texte, const QStringList &noms)
{
    const auto i = Intents::ade(texte, noms, {}, {}, {});
    return i ? Intents::tag(*i) : QString();
}

bool detruit(const QString &tag)
{
    static const QStringList prefixes{"terminal:fermer", "fenetre:fermer", "plateau:fermer-tout", "mission:arreter",
                                      "mission:annuler-tache", "recette:supprimer", "doc:fermer"};
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString &p) { return tag.startsWith(p); });
}

} // namespace

QString choisir(const QString &libre, const QString &ordres, const QStringList &noms)
{
    const QString voulue = ordres.isEmpty() ? QString() : intention(ordres, noms);
    if (voulue.isEmpty() || intention(libre, noms) == voulue)
        return libre;
    const QStringList a = VocabulairePocketsphinx::mots(libre), b = VocabulairePocketsphinx::mots(ordres);
    // The orders' model hears an order in anything: half its words must be the mix's too.
    const QSet<QString> entendus(a.cbegin(), a.cend());
    const auto communs = std::count_if(b.cbegin(), b.cend(), [&](const QString &m) { return entendus.contains(m); });
    if (2 * communs < b.size())
        return libre;
    if (detruit(voulue) && a.first() != b.first())
        return libre;
    return ordres;
}

QString ponctuer(const QString &texte, const QString &temoin, const QStringList &noms)
{
    const QStringList mots = texte.split(u' ', Qt::SkipEmptyParts);
    const QStringList autres = VocabulairePocketsphinx::mots(temoin);
    for (const QString &nom : noms) {
        const QStringList mesMots = VocabulairePocketsphinx::mots(nom);
        if (mesMots.isEmpty() || mots.size() <= mesMots.size())
            continue;
        bool tete = true;
        for (qsizetype i = 0; i < mesMots.size() && tete; ++i)
            tete = VocabulairePocketsphinx::motDico(mots[i]) == mesMots[i];
        if (!tete)
            continue;
        // A call sign heard by one decoder only is more likely a misheard word.
        if (!temoin.isEmpty() && autres.mid(0, mesMots.size()) != mesMots)
            return texte;
        const QString ponctue = mots.mid(0, mesMots.size()).join(u' ') + QStringLiteral(", ") +
                                mots.mid(mesMots.size()).join(u' ');
        if (intention(texte, noms).isEmpty() && intention(ponctue, noms).startsWith(u"terminal:envoyer:"))
            return ponctue;
        return texte;
    }
    return texte;
}

const QStringList &gabaritsAnglais()
{
    static const QStringList g = avecRoles({
        // Agents and their terminals.
        "open {outil}", "start {outil}", "spawn {outil}", "open a {outil} terminal", "open a new {outil} terminal",
        "spawn an agent {outil}", "open {outil} in the folder api", "open a terminal", "open a new terminal",
        "new terminal", "close the terminal", "close {nom}'s terminal", "close the terminal of {nom}",
        "kill {nom}'s terminal", "stop {nom}'s terminal",
        // Speaking to an agent by its call sign.
        "{nom}, run the tests", "{nom}, what time is it", "send to {nom} run the tests",
        "tell hermes to restart the gateway", "name my agents {nom} and {nom}",
        // Windows, stage and plans.
        "maximize the window of {nom}", "maximize {nom}", "maximize", "restore the windows", "put {nom} on stage",
        "leave stage", "close all windows", "flip all", "side by side", "as a grid", "show the task live",
        "what is {role} doing", "where is {role}", "tell the {role} to plan the sprint",
        // Summaries, music, ambiance.
        "summarize {nom}", "summarize", "switch to focus mode", "switch to the theme neon", "turn the music up",
        "turn the music down", "mute the music", "resume the music", "set the volume to twelve",
        // Documents, recipes, scenes, journal, missions.
        "read the document", "create a file called notes", "list the recipes", "run the recipe morning",
        "save this as a recipe morning", "new scene", "what happened", "show my tickets", "what's blocking",
        "pending approvals", "resume the mission", "cancel the task deploy", "stop everything",
    });
    return g;
}

VocabulairePocketsphinx::Ordres ordres()
{
    VocabulairePocketsphinx::Ordres o;
    o.gabarits = gabaritsAnglais();
    QStringList listes;
    for (const QSet<QString> *s : {&Intents::formesResume(), &Intents::formesDormir(), &Intents::formesListerRecettes(),
                                   &Intents::motsTache(), &Intents::motsSupportDoc()})
        listes << QStringList(s->cbegin(), s->cend());
    listes << Intents::verbesOuvrirTerminal() << Intents::verbesFermerTerminal();
    listes.sort(); // the sets' order changes from one run to the next; the model must not
    o.phrasesSiConnues = listes;
    for (const AgentCLI &cli : AgentCLI::tous())
        o.outils << cli.alias;
    o.outils.removeDuplicates();
    return o;
}

ReconnaisseurPocketsphinx::Vocabulaire pourReconnaisseur()
{
    ReconnaisseurPocketsphinx::Vocabulaire v;
    v.ordres = ordres();
    v.noms = [] { return RosterNoms::effectif(); };
    v.choisir = [](const QString &libre, const QString &ordres, const QStringList &noms) {
        const QString choisi = choisir(libre, ordres, noms);
        return ponctuer(choisi, choisi == libre ? ordres : libre, noms);
    };
    return v;
}

} // namespace VocabulaireCockpit
