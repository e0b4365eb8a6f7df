#include "intents/Intents.h"

// The grammar's shared tables, written folded: every parser compares them with folded text.
// Each carries its French and English forms, whatever the interface language.
namespace Intents {

namespace {

QSet<QString> ensembleDe(std::initializer_list<const char16_t *> entrees)
{
    QSet<QString> s;
    for (const char16_t *e : entrees)
        s.insert(QString::fromUtf16(e));
    return s;
}

QStringList listeDe(std::initializer_list<const char16_t *> entrees)
{
    QStringList l;
    for (const char16_t *e : entrees)
        l.append(QString::fromUtf16(e));
    return l;
}

} // namespace

const QSet<QString> &formesResume()
{
    static const QSet<QString> s = ensembleDe({
        u"resume", u"resume moi ca", u"resume ca", u"resume tout ca", u"resume les resultats",
        u"resume le resultat", u"resume moi les resultats", u"resume ce que ca donne", u"qu est ce que ca donne",
        u"qu est ce que ca a donne", u"ca donne quoi", u"ca a donne quoi", u"ou ca en est",
        u"alors ca donne quoi", u"summarize the results", u"summarize", u"what s the result",
        u"what are the results", u"how did it go", u"what did it give",
    });
    return s;
}

const QSet<QString> &formesDormir()
{
    static const QSet<QString> s = ensembleDe({
        u"va dormir", u"vas dormir", u"va te coucher", u"vas te coucher", u"endors toi", u"couche toi",
        u"on va dormir", u"va faire dodo", u"go to bed",
    });
    return s;
}

const QSet<QString> &creuxVedette()
{
    static const QSet<QString> s = ensembleDe({
        u"ca", u"tout", u"tout ca", u"moi", u"nous", u"toi", u"il", u"elle", u"ils", u"elles", u"on",
        u"everything", u"them", u"it", u"me", u"us",
    });
    return s;
}

const QSet<QString> &formesListerRecettes()
{
    static const QSet<QString> s = ensembleDe({
        u"liste les recettes", u"listes les recettes", u"liste mes recettes", u"montre les recettes",
        u"montre mes recettes", u"affiche les recettes", u"quelles recettes", u"quelles sont les recettes",
        u"mes recettes", u"les recettes", u"list the recipes", u"list recipes", u"show recipes",
    });
    return s;
}

const QSet<QString> &motsQuiNeSontPasUnDossier()
{
    static const QSet<QString> s = ensembleDe({
        u"fenetre", u"fenetres", u"ecran", u"tuile", u"scene", u"canvas", u"plateau", u"coin", u"grille",
        u"colonne", u"colonnes", u"window", u"screen", u"tile", u"ici", u"la", u"ca", u"cela", u"here",
    });
    return s;
}

const QSet<QString> &motsSupportDoc()
{
    static const QSet<QString> s = ensembleDe({
        u"fichier", u"fichiers", u"document", u"documents", u"markdown", u"md", u"doc", u"note", u"file", u"page",
    });
    return s;
}

const QSet<QString> &motsTache()
{
    static const QSet<QString> s = ensembleDe({
        u"tache", u"taches", u"objectif", u"objectifs", u"but", u"buts", u"task", u"tasks", u"goal", u"goals",
        u"todo", u"todos",
    });
    return s;
}

const QSet<QString> &verbesEcritureIssue()
{
    static const QSet<QString> s = ensembleDe({
        u"cree",    u"creee",     u"creer",      u"crees",     u"creez",   u"ajoute",   u"ajouter",
        u"ouvre",   u"commente",  u"commenter",  u"commentaire", u"passe", u"passer",   u"bascule",
        u"attribue", u"attribuer", u"assigne",   u"assigner",  u"affecte", u"ferme",    u"fermer",
        u"clos",    u"termine",   u"terminer",   u"supprime",  u"supprimer", u"create", u"add",
        u"comment", u"assign",    u"move",       u"close",     u"open",
    });
    return s;
}

const QList<std::pair<AgentKind, QStringList>> &nomsAgents()
{
    static const QList<std::pair<AgentKind, QStringList>> l{
        {AgentKind::Chef, listeDe({u"chef"})},
        {AgentKind::Codeur, listeDe({u"codeur", u"forge"})},
        {AgentKind::Chercheur, listeDe({u"chercheur", u"longue vue"})},
        {AgentKind::Verificateur, listeDe({u"verificateur", u"blitz"})},
        {AgentKind::Scribe, listeDe({u"scribe", u"plume"})},
    };
    return l;
}

const QStringList &verbesOuvrirTerminal()
{
    static const QStringList l = listeDe({u"ouvre", u"ouvrir", u"ouvres", u"lance", u"demarre", u"demarrer",
                                          u"monte", u"nouveau", u"nouvelle", u"open", u"start", u"spawn", u"new"});
    return l;
}

const QStringList &verbesFermerTerminal()
{
    static const QStringList l = listeDe(
        {u"ferme", u"fermer", u"referme", u"tue", u"coupe", u"arrete", u"quitte", u"close", u"kill", u"stop"});
    return l;
}

const QStringList &verbesVoyage()
{
    static const QStringList l =
        listeDe({u"va ", u"vas ", u"aller ", u"emmene ", u"amene ", u"ramene ", u"direction ", u"reviens",
                 u"retour", u"retourne", u"go to ", u"take me", u"head to", u"go back"});
    return l;
}

} // namespace Intents
