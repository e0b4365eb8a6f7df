#include "intents/Intents.h"

// The grammar's shared tables, written folded: every parser compares them with folded text.
// Each carries its French and English forms, whatever the interface language.
namespace Intents {

const QSet<QString> &formesResume()
{
    static const QSet<QString> s{
        "resume",
        "resume moi ca",
        "resume ca",
        "resume tout ca",
        "resume les resultats",
        "resume le resultat",
        "resume moi les resultats",
        "resume ce que ca donne",
        "qu est ce que ca donne",
        "qu est ce que ca a donne",
        "ca donne quoi",
        "ca a donne quoi",
        "ou ca en est",
        "alors ca donne quoi",
        "summarize the results",
        "summarize",
        "sum up the results",
        "sum up",
        "what s the result",
        "what are the results",
        "how did it go",
        "what did it give",
    };
    return s;
}

const QSet<QString> &formesDormir()
{
    static const QSet<QString> s{
        "va dormir",  "vas dormir",   "va te coucher", "vas te coucher", "endors toi",
        "couche toi", "on va dormir", "va faire dodo", "go to bed",      "go to sleep",
    };
    return s;
}

const QSet<QString> &creuxVedette()
{
    static const QSet<QString> s{
        "ca",  "tout",  "tout ca", "moi",        "nous", "toi", "il", "elle",
        "ils", "elles", "on",      "everything", "them", "it",  "me", "us",
    };
    return s;
}

const QSet<QString> &formesListerRecettes()
{
    static const QSet<QString> s{
        "liste les recettes",  "listes les recettes",  "liste mes recettes", "montre les recettes",
        "montre mes recettes", "affiche les recettes", "quelles recettes",   "quelles sont les recettes",
        "mes recettes",        "les recettes",         "list the recipes",   "list recipes",
        "show recipes",
    };
    return s;
}

const QSet<QString> &motsQuiNeSontPasUnDossier()
{
    static const QSet<QString> s{
        "fenetre",  "fenetres", "ecran",  "tuile", "scene", "canvas", "plateau", "coin", "grille", "colonne",
        "colonnes", "window",   "screen", "tile",  "ici",   "la",     "ca",      "cela", "here",
    };
    return s;
}

const QSet<QString> &motsSupportDoc()
{
    static const QSet<QString> s{
        "fichier", "fichiers", "document", "documents", "markdown", "md", "doc", "note", "file", "page",
    };
    return s;
}

const QSet<QString> &motsTache()
{
    static const QSet<QString> s{
        "tache", "taches", "objectif", "objectifs", "but",  "buts",
        "task",  "tasks",  "goal",     "goals",     "todo", "todos",
    };
    return s;
}

const QSet<QString> &verbesEcritureIssue()
{
    static const QSet<QString> s{
        "cree",     "creee",     "creer",     "crees",       "creez",     "ajoute", "ajouter",
        "ouvre",    "commente",  "commenter", "commentaire", "passe",     "passer", "bascule",
        "attribue", "attribuer", "assigne",   "assigner",    "affecte",   "ferme",  "fermer",
        "clos",     "termine",   "terminer",  "supprime",    "supprimer", "create", "add",
        "comment",  "assign",    "move",      "close",       "open",
    };
    return s;
}

const QList<std::pair<AgentKind, QStringList>> &nomsAgents()
{
    static const QList<std::pair<AgentKind, QStringList>> l{
        {AgentKind::Chef, {"chef"}},
        {AgentKind::Codeur, {"codeur", "forge"}},
        {AgentKind::Chercheur, {"chercheur", "longue vue"}},
        {AgentKind::Verificateur, {"verificateur", "blitz"}},
        {AgentKind::Scribe, {"scribe", "plume"}},
    };
    return l;
}

const QStringList &verbesOuvrirTerminal()
{
    static const QStringList l{"ouvre",   "ouvrir",   "ouvres", "lance", "demarre", "demarrer", "monte",
                               "nouveau", "nouvelle", "open",   "start", "spawn",   "new"};
    return l;
}

const QStringList &verbesFermerTerminal()
{
    static const QStringList l{"ferme",  "fermer", "referme", "tue",  "coupe",
                               "arrete", "quitte", "close",   "kill", "stop"};
    return l;
}

const QStringList &verbesVoyage()
{
    static const QStringList l{"va ",     "vas ",   "aller ",   "emmene ", "amene ",  "ramene ", "direction ",
                               "reviens", "retour", "retourne", "go to ",  "take me", "head to", "go back"};
    return l;
}

} // namespace Intents
