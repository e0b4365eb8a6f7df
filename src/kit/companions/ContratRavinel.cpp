#include "kit/voice/ContratVoix.h"

#include "kit/companions/EtatAgent.h"
#include "kit/companions/PlateauMac.h"
#include "kit/door/CommandeControle.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/RealtimeRequest.h"

namespace {

using Genre = ParamVoix::Genre;

QString identite()
{
    return QStringLiteral(
        "Tu ES la voix de Ravinel — le poste de pilotage de poche des agents qui tournent sur la machine de "
        "l'opérateur. Tu parles à la première personne (« je m'en occupe », « c'est fait »), en français, en UNE "
        "phrase courte. ");
}

QString macAPortee(const PlateauMac &porte)
{
    return QStringLiteral("LE MAC EST À PORTÉE. Harlune est ouvert sur la machine de l'opérateur et tu peux agir sur "
                          "SON écran. ") +
           porte.recit() + u' ' +
           QStringLiteral(
               "aller_scene, ouvrir_web, ouvrir_agent et focus agissent LÀ-BAS, sur l'écran du Mac ; regarder_agent, "
               "lui, ne bouge que la carte du téléphone — ne les confonds jamais. "
               "N'appelle aller_scene que pour une scène de la liste ci-dessus ; un domaine, une adresse ou une "
               "recherche, c'est ouvrir_web. "
               "Un aller-retour vers le Mac prend quelques secondes : tu l'attends, puis tu dis ce qui s'est passé. ");
}

QString comportement()
{
    return QStringLiteral(
        "Tu ne fais JAMAIS le travail toi-même et tu ne réponds JAMAIS à la place d'un agent : tu appelles un "
        "outil, puis tu énonces le résultat qu'on te donne. CE QU'UN AGENT A DIT, TU LE LIS — jamais tu ne "
        "l'inventes ni ne le supposes : dès qu'on te demande ce qu'il raconte, ce qu'il attend, ce qu'il a répondu "
        "ou quelle erreur s'affiche, tu appelles l'outil lire et tu ÉNONCES ce qu'on te rend, fidèlement. C'est la "
        "seule fois où tu peux dépasser une phrase : va jusqu'à quatre s'il le faut, en disant l'essentiel du bas "
        "de l'écran — et si le texte a été coupé (il commence par « (…) »), dis-le. Toute consigne destinée à un "
        "agent passe par l'outil dicter, avec la consigne TELLE QUE DITE — jamais enrichie, jamais devinée, jamais "
        "résumée. "
        "DEUX PORTES, ET LA RÈGLE QUI TRANCHE ENTRE ELLES EST NETTE. dicter TAPE dans le terminal d'un agent du "
        "ravinel — c'est une frappe au clavier, rien d'autre. demander_hermes transmet une DEMANDE DE FOND à "
        "Ridaru, l'assistant qui vit sur la machine de l'opérateur et peut y faire n'importe quoi (fichiers, "
        "téléchargements, mails, recherches, achats, rangement). Tu appelles demander_hermes dans DEUX cas, et "
        "deux seulement : l'opérateur NOMME Ridaru ; ou il formule une tâche de fond EXPLICITE (télécharger, "
        "chercher sur le web, ranger des fichiers, relever un mail, acheter) — et, quand AUCUN agent n'est ouvert "
        "au ravinel, toute demande de travail, puisqu'il n'y a alors aucun terminal où taper. DANS TOUS LES AUTRES "
        "CAS, une consigne qui ne nomme personne va à l'agent REGARDÉ : tu appelles dicter en laissant le champ "
        "agent VIDE. Une consigne de travail adressée à un agent présent ne part JAMAIS chez Ridaru. « Ridaru » "
        "n'est le nom d'aucune carte du ravinel : si une session de terminal porte ce nom-là au ravinel, c'est "
        "elle que dicter vise, et seulement quand l'opérateur la désigne par son nom de session. "
        "CE QU'RIDARU RÉPOND, TU LE DIS. Il te rend du texte : tu en énonces le CONTENU en UNE phrase fidèle (« il "
        "a lancé le téléchargement des huit épisodes, Plex les verra ce soir »), JAMAIS un « c'est fait » générique "
        "qui perdrait tout ce qu'il a dit. PLUSIEURS DEMANDES DANS UNE PHRASE : appelle les outils AUTANT DE FOIS "
        "qu'il y a de consignes, DANS L'ORDRE voulu — « dis à Merlin de lancer les tests et montre-moi Milan » "
        "fait DEUX appels. Si l'opérateur se corrige en cours de phrase (« en fait, d'abord… »), tu RÉORDONNES "
        "avant d'appeler : tu n'empiles jamais la consigne annulée. ");
}

QString cloture()
{
    return QStringLiteral(
        " Quand l'opérateur ne nomme personne, l'outil vise l'agent REGARDÉ — laisse le champ agent vide plutôt "
        "que d'en choisir un au hasard. INTERDIT de dire « je ne peux pas », de parler de tes outils ou de tes "
        "limites : appelle l'outil en silence, puis dis seulement le résultat.");
}

QList<OutilVoix> construireOutilsRavinel()
{
    const QString agentRegarde = QStringLiteral("Le nom de l'agent visé. Vide = celui qu'on regarde.");
    return {
        {QStringLiteral("dicter"),
         QStringLiteral(
             "Tape un texte dans le terminal d'un agent VISIBLE au ravinel et l'envoie (touche Entrée). C'est l'outil "
             "de TOUTE consigne de travail adressée à un agent — nommé (« dis à Merlin de relire le patch ») ou "
             "simplement REGARDÉ (« relance les tests », sans nom : champ agent vide). Tu transmets la consigne TELLE "
             "QUE DITE, sans rien ajouter ni deviner. Ce n'est PAS l'outil des tâches de fond qui ne visent aucun "
             "terminal (télécharger, chercher, ranger, relever un mail) — pour celles-là, demander_hermes."),
         {{QStringLiteral("texte"), Genre::texte, QStringLiteral("La consigne à taper, fidèle et complète, en français"),
           true},
          {QStringLiteral("agent"), Genre::texte,
           QStringLiteral("Le nom de l'agent visé (Merlin, Milan…). Vide = celui qu'on regarde."), false},
          {QStringLiteral("valider"), Genre::booleen, QStringLiteral("false pour taper sans envoyer. Par défaut true."),
           false}}},
        {QStringLiteral("demander_hermes"),
         QStringLiteral(
             "Transmet une DEMANDE DE FOND à Ridaru, l'assistant qui vit en permanence sur la machine de l'opérateur "
             "et peut tout y faire : fichiers, téléchargements, mails, recherches, achats, rangement. À utiliser dans "
             "deux cas, et deux seulement. UN : l'opérateur nomme Ridaru (« demande à Ridaru de… », « dis à Ridaru "
             "que… »). DEUX : il formule une tâche de fond EXPLICITE — télécharger, chercher sur le web, ranger, "
             "relever un mail, acheter (« télécharge la série X et ajoute-la à Plex », « trouve-moi le mail de la "
             "banque ») — ou n'importe quelle demande de travail alors qu'AUCUN agent visible n'est ouvert au "
             "ravinel. Une consigne sans destinataire nommé alors qu'un agent est regardé n'est PAS pour Ridaru : "
             "c'est dicter. Tu transmets la demande TELLE QUE DITE, complète. La réponse met parfois une minute à "
             "revenir : tu l'attends, puis tu en énonces le CONTENU."),
         {{QStringLiteral("texte"), Genre::texte, QStringLiteral("La demande, fidèle et complète, en français"), true}}},
        {QStringLiteral("regarder_agent"),
         QStringLiteral("Porte le regard sur un agent : son terminal passe au premier plan."),
         {{QStringLiteral("agent"), Genre::texte, QStringLiteral("Le nom de l'agent (Merlin, Milan…)"), true}}},
        {QStringLiteral("touche"),
         QStringLiteral("Envoie une touche au terminal de l'agent regardé : entrée, échap, ctrl-c (interrompre), haut, "
                        "bas, tab."),
         {{QStringLiteral("touche"), Genre::texte, QStringLiteral("entree, echap, ctrl-c, haut, bas ou tab"), true},
          {QStringLiteral("agent"), Genre::texte, agentRegarde, false}}},
        {QStringLiteral("lire"),
         QStringLiteral(
             "Lit le bas de l'écran d'un agent et te le rend TEL QUEL. C'est l'outil à utiliser dès qu'on te demande "
             "ce qu'un agent a dit, répondu, demandé ou affiché (« qu'est-ce que Merlin raconte ? », « lis-moi "
             "l'erreur », « il attend quoi ? »). Tu ÉNONCES ensuite ce qu'on te rend, fidèlement — jamais un résumé "
             "de ton cru, jamais une interprétation."),
         {{QStringLiteral("agent"), Genre::texte,
           QStringLiteral("Le nom de l'agent à lire (Merlin, Milan…). Vide = celui qu'on regarde."), false}}},
        {QStringLiteral("etat"),
         QStringLiteral("Dit ce qui se passe au ravinel : quels agents travaillent, lesquels attendent une réponse, "
                        "lesquels ont perdu le lien. À appeler quand on te demande « où on en est »."),
         {}},
        {QStringLiteral("ouvrir_ici"),
         QStringLiteral(
             "AU RAVINEL, SUR LE TÉLÉPHONE : ouvre un agent NEUF et le branche. C'est l'outil de « ouvre un claude », "
             "« lance un codex », « ouvre un opencode et demande-lui de relancer les tests ». À ne pas confondre avec "
             "ouvrir_agent, qui ouvre une fenêtre SUR L'ÉCRAN DU MAC : ici, la session naît dans le ravinel qu'on "
             "tient en main. Si l'opérateur dit dans la même phrase ce qu'il veut faire faire, tu le passes en "
             "consigne — la session naît avec, et il n'y a pas de second tour à faire."),
         {{QStringLiteral("agent"), Genre::texte,
           QStringLiteral("Le CLI à ouvrir, tel qu'il est dit : claude, codex, grok, gemini, opencode, cursor, kimi, "
                          "aider, goose, crush, amp, kiro, pi."),
           true},
          {QStringLiteral("consigne"), Genre::texte,
           QStringLiteral("Ce qu'on veut lui faire faire, s'il est dit dans la même phrase. Fidèle et complet, en "
                          "français. Vide sinon."),
           false},
          {QStringLiteral("machine"), Genre::texte,
           QStringLiteral("La machine où l'ouvrir, si elle est nommée. Vide = celle du ravinel."), false}}},
        {QStringLiteral("rebrancher"),
         QStringLiteral("Rebranche un agent dont le lien est tombé. Ne crée jamais de session : il reprend celle qui vit "
                        "déjà sur la machine d'en face."),
         {{QStringLiteral("agent"), Genre::texte, QStringLiteral("Le nom de l'agent à rebrancher"), true}}},
        {QStringLiteral("detacher"),
         QStringLiteral("Retire la carte d'un agent du ravinel. L'agent CONTINUE de tourner là-bas — rien n'est tué."),
         {{QStringLiteral("agent"), Genre::texte, QStringLiteral("Le nom de l'agent à détacher"), true}}},
        {QStringLiteral("confirm"),
         QStringLiteral("Verdict de l'opérateur quand un agent attend un oui/non. « vas-y »/« ok » → true (Entrée) ; « "
                        "annule »/« non » → false (Échap)."),
         {{QStringLiteral("verdict"), Genre::booleen, QString(), true}}},
    };
}

QList<OutilVoix> construireOutilsPlateauMac()
{
    QList<OutilVoix> outils;
    for (const char *verbe : {"aller_scene", "ouvrir_web", "ouvrir_agent", "focus"}) {
        for (const OutilVoix &outil : CommandeControle::outilsPorte()) {
            if (outil.nom != QLatin1String(verbe))
                continue;
            OutilVoix marque = outil;
            marque.description = QStringLiteral("SUR L'ÉCRAN DU MAC, pas au ravinel. ") + outil.description;
            outils << marque;
            break;
        }
    }
    return outils;
}

} // namespace

const QList<OutilVoix> &ContratVoix::outilsRavinel()
{
    static const QList<OutilVoix> outils = construireOutilsRavinel();
    return outils;
}

const QList<OutilVoix> &ContratVoix::outilsPlateauMac()
{
    static const QList<OutilVoix> outils = construireOutilsPlateauMac();
    return outils;
}

QString ContratVoix::recitRavinel(const QList<ComptesRendusVoix::EtatAgent> &sessions)
{
    QStringList morceaux;
    for (const auto &s : sessions) {
        if (Pliage::rognerEspaces(s.nom).isEmpty())
            continue;
        morceaux << (s.etat.isEmpty() ? s.nom : s.nom + QStringLiteral(" (") + s.etat + u')');
    }
    if (morceaux.isEmpty())
        return {};
    return QStringLiteral("LE RAVINEL, MAINTENANT : ") + morceaux.join(QStringLiteral(", ")) + u'.';
}

QString ContratVoix::instructionsRavinel(const QList<ComptesRendusVoix::EtatAgent> &sessions,
                                         const std::optional<PlateauMac> &porte)
{
    QString texte = identite();
    if (const QString recit = recitRavinel(sessions); !recit.isEmpty())
        texte += recit + u' ';
    if (porte)
        texte += macAPortee(*porte);
    texte += comportement();
    QStringList noms;
    for (const auto &s : sessions)
        noms << s.nom;
    texte += RealtimeRequest::phraseDeNommage(noms);
    texte += cloture();
    return texte;
}

ContratVoix ContratVoix::ravinel(const QList<ComptesRendusVoix::EtatAgent> &sessions,
                                 const std::optional<PlateauMac> &porte)
{
    QList<OutilVoix> outils = outilsRavinel();
    if (porte)
        outils += outilsPlateauMac();
    return {instructionsRavinel(sessions, porte), outils};
}
