#include "kit/door/CommandeControle.h"

namespace {

const OutilVoix *ligne(const QString &verbe)
{
    const QString v = CommandeControle::canonique(verbe);
    for (const OutilVoix &outil : CommandeControle::outilsPorte()) {
        if (outil.nom == v)
            return &outil;
    }
    return nullptr;
}

QString tirets(QString nom)
{
    return nom.replace(u'_', u'-');
}

} // namespace

const QList<OutilVoix> &CommandeControle::outilsPorte()
{
    static const QList<OutilVoix> table{
        {QStringLiteral("etat"),
         QStringLiteral("Dit ce qui se passe sur TOUT le plateau : quels agents sont ouverts, dans quel état (travaille, attend une réponse, au repos) et sur quelle scène. À appeler pour « où on en est ? », « qui travaille ? », « fais le point »."),
         {
             {QStringLiteral("format"), ParamVoix::Genre::texte, QStringLiteral("texte (défaut) ou json."), false},
         }},
        {QStringLiteral("focus"),
         QStringLiteral("Met une fenêtre EN GRAND sur la scène visible : un agent de terminal, un membre du crew, ou une fenêtre nommée. « mets Harfang sur scène », « montre-moi Merlin ». Ne change PAS de scène (aller_scene) et n'ouvre aucun terminal (ouvrir_agent)."),
         {
             {QStringLiteral("cible"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent, du membre du crew ou de la fenêtre"), true},
         }},
        {QStringLiteral("aller_scene"),
         QStringLiteral("Bascule vers une autre SCÈNE de travail, nommée d'après un projet ou un dossier (« Sources », « Atelier »). « va sur la scène Sources », « change de scène ». Un SITE ou une adresse n'est PAS une scène : c'est ouvrir_web."),
         {
             {QStringLiteral("nom"), ParamVoix::Genre::texte, QStringLiteral("Le nom de la scène (ou de son dossier)"), true},
         }},
        {QStringLiteral("dicter"),
         QStringLiteral("Tape un texte DANS le terminal d'un agent (Merlin, Milan…) et l'envoie — ou l'envoie à la CONVERSATION Ridaru qui porte ce nom, c'est le même geste. C'est l'outil de TOUTE consigne adressée à un agent visible. Tu transmets la consigne MOT POUR MOT, débarrassée de la seule adresse (« dis à Merlin de »). Ce n'est PAS le repli des demandes sans terminal cible — celles-là, commande."),
         {
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("La consigne à taper, VERBATIM, sans l'adresse"), true},
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent visé. Vide = celui qu'on regarde."), false},
             {QStringLiteral("valider"), ParamVoix::Genre::booleen, QStringLiteral("false pour poser sans envoyer. Défaut true."), false},
         }},
        {QStringLiteral("ouvrir_agent"),
         QStringLiteral("Ouvre un NOUVEAU terminal d'agent : « ouvre un agent claude », « lance un codex dans Sources », « ouvre un grok sur harlen-prod ». Le nouvel agent reçoit un nom propre. Pour parler à un agent DÉJÀ ouvert, c'est dicter."),
         {
             {QStringLiteral("cli"), ParamVoix::Genre::texte, QStringLiteral("Le CLI à lancer : claude, codex, grok, gemini. Vide = le premier installé."), false},
             {QStringLiteral("dossier"), ParamVoix::Genre::texte, QStringLiteral("Le dossier de travail. Vide = la scène courante."), false},
             {QStringLiteral("hote"), ParamVoix::Genre::texte, QStringLiteral("L'hôte distant. Vide = cette machine."), false},
         }},
        {QStringLiteral("ouvrir_web"),
         QStringLiteral("Ouvre une page WEB dans la carte navigateur : une adresse (« va sur exemple.fr ») ou une recherche. Tranche la confusion « va sur … » : un nom de scène → aller_scene ; un domaine, une URL ou une recherche → ouvrir_web."),
         {
             {QStringLiteral("cible"), ParamVoix::Genre::texte, QStringLiteral("L'adresse ou la recherche, telle que dite"), true},
             {QStringLiteral("externe"), ParamVoix::Genre::booleen, QStringLiteral("true pour le navigateur système. Défaut false."), false},
         }},
        {QStringLiteral("lire"),
         QStringLiteral("Lit le BAS DE L'ÉCRAN d'un agent et te le rend TEL QUEL : « qu'est-ce que Merlin a répondu ? », « lis-moi l'erreur ». Pour un compte rendu condensé, préfère resumer."),
         {
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent à lire. Vide = celui qu'on regarde."), false},
         }},
        {QStringLiteral("resumer"),
         QStringLiteral("Donne le RÉSUMÉ du travail d'un agent, déjà condensé par le cockpit : « où en est Merlin ? », « résume les résultats ». Moins bavard que lire."),
         {
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent à résumer. Vide = celui qu'on regarde."), false},
         }},
        {QStringLiteral("retiens"),
         QStringLiteral("Écrit une note dans la mémoire CANONIQUE du canvas — la seule mémoire durable partagée : « retiens que le port dev est 5173 », « note que la démo est jeudi ». La portee canvas (défaut) rattache la note à la scène courante ; global la rend visible partout."),
         {
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("La note à retenir, fidèle et complète"), true},
             {QStringLiteral("portee"), ParamVoix::Genre::texte, QStringLiteral("canvas (défaut) ou global."), false},
         }},
        {QStringLiteral("rappelle"),
         QStringLiteral("Cherche dans la mémoire canonique du canvas : « rappelle-moi le port dev », « qu'est-ce que je sais sur la démo ? ». Rend les fiches les plus pertinentes."),
         {
             {QStringLiteral("requete"), ParamVoix::Genre::texte, QStringLiteral("Ce qu'on cherche. Vide = les plus récentes."), false},
             {QStringLiteral("limite"), ParamVoix::Genre::texte, QStringLiteral("Combien de fiches au plus. Défaut 5."), false},
         }},
        {QStringLiteral("commande"),
         QStringLiteral("LE REPLI : transmet la demande au cockpit quand AUCUN verbe dédié ne convient — missions et plans, musique, documents, thèmes, jobs, connexions. « lance une mission pour refaire la page de prix », « coupe la musique ». Tu transmets la demande TELLE QUE DITE."),
         {
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("La demande, fidèle et complète, en français"), true},
         }},
        {QStringLiteral("pondre_agent"),
         QStringLiteral("Pond un agent TRACKÉ : un chantier avec prompt, une commande de vérification (verify) et un nombre d'exemplaires. La tâche passe à « done » seulement si le worker a reporté ET que verify exite 0. Différent de souffler (simple messagerie)."),
         {
             {QStringLiteral("cli"), ParamVoix::Genre::texte, QStringLiteral("Le CLI à lancer"), true},
             {QStringLiteral("prompt"), ParamVoix::Genre::texte, QStringLiteral("La consigne de fond de l'agent"), true},
             {QStringLiteral("verify"), ParamVoix::Genre::texte, QStringLiteral("La commande shell qui atteste la réussite (exit 0). Vide = pas de verify."), false},
             {QStringLiteral("nom"), ParamVoix::Genre::texte, QStringLiteral("Le nom à donner. Vide = attribué."), false},
             {QStringLiteral("nombre"), ParamVoix::Genre::texte, QStringLiteral("Combien d'exemplaires. Défaut 1."), false},
         }},
        {QStringLiteral("souffler"),
         QStringLiteral("Envoie un message NON tracké à un agent déjà ouvert (messagerie, pas machine à états). Pour une consigne de travail suivie, c'est pondre_agent ; pour taper dans le terminal visible, c'est dicter."),
         {
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent visé"), true},
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("Le message à souffler"), true},
         }},
        {QStringLiteral("lire_terminal"),
         QStringLiteral("Lit le tampon d'un agent, éventuellement DEPUIS le dernier prompt (depuis_prompt) — pour ne relire que ce qui a été produit depuis la dernière consigne."),
         {
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent"), true},
             {QStringLiteral("depuis_prompt"), ParamVoix::Genre::booleen, QStringLiteral("true pour ne lire que depuis le dernier prompt. Défaut false."), false},
         }},
        {QStringLiteral("taches"),
         QStringLiteral("Le ledger des tâches trackées (pondre_agent) : chacune avec son état (en cours, done, unknown). À appeler pour « où en sont les tâches ? »."),
         {}},
        {QStringLiteral("shell"),
         QStringLiteral("Lance une commande shell dans un terminal dédié du plateau : « lance les tests », « fais un git status ». La commande s'exécute dans un nouveau terminal (ou celui nommé par cible)."),
         {
             {QStringLiteral("commande"), ParamVoix::Genre::texte, QStringLiteral("La commande shell à exécuter"), true},
             {QStringLiteral("cible"), ParamVoix::Genre::texte, QStringLiteral("Le node/terminal où l'exécuter. Vide = un terminal dédié."), false},
         }},
        {QStringLiteral("capture"),
         QStringLiteral("Prend une PHOTO de la fenêtre Harlune telle qu'elle est peinte à l'écran, et la rend en PNG. C'est l'outil pour VOIR ce qu'on vient de changer : « montre-moi le canvas », « à quoi ressemble la fenêtre de Merlin », « fais une capture ». Avec cible, on ne photographie QUE cette carte, recadrée. Le contenu WEB d'une carte navigateur sort BLANC ici — pour la page rendue, c'est capture_web."),
         {
             {QStringLiteral("cible"), ParamVoix::Genre::texte, QStringLiteral("Le nom d'un agent, d'une session ou d'une carte. Vide = la fenêtre entière."), false},
             {QStringLiteral("chemin"), ParamVoix::Genre::texte, QStringLiteral("Où écrire le PNG (fichier .png, ou dossier). Vide = un fichier daté dans le dossier de captures."), false},
             {QStringLiteral("inline"), ParamVoix::Genre::booleen, QStringLiteral("true pour recevoir le PNG en base64 dans la réponse au lieu d'un chemin. Défaut false."), false},
         }},
        {QStringLiteral("capture_web"),
         QStringLiteral("Prend une photo du VIEWPORT RENDU de la carte navigateur — la page telle que le moteur web la peint, ce que capture ne sait pas voir. À appeler pour « montre-moi la page », « à quoi ressemble le site », « capture le navigateur ». Ne photographie PAS le reste du canvas : pour la fenêtre entière ou un terminal, c'est capture."),
         {
             {QStringLiteral("chemin"), ParamVoix::Genre::texte, QStringLiteral("Où écrire le PNG (fichier .png, ou dossier). Vide = un fichier daté dans le dossier de captures."), false},
             {QStringLiteral("inline"), ParamVoix::Genre::booleen, QStringLiteral("true pour recevoir le PNG en base64 dans la réponse au lieu d'un chemin. Défaut false."), false},
         }},
        {QStringLiteral("diffuser"),
         QStringLiteral("Envoie le MÊME texte, VERBATIM, dans le terminal de TOUS les agents ouverts d'un coup : « dis à tout le monde de committer », « préviens tous les agents que la base a bougé », « stop général ». Rend qui a reçu et qui a manqué. Pour un seul agent nommé, c'est souffler ; pour taper dans celui qu'on regarde, c'est dicter."),
         {
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("Le message à diffuser, MOT POUR MOT, sans adresse"), true},
             {QStringLiteral("scene_seulement"), ParamVoix::Genre::booleen, QStringLiteral("true pour ne viser que les agents de la scène visible. Défaut false (tous les agents ouverts)."), false},
         }},
        {QStringLiteral("fini"),
         QStringLiteral("LE PIPE — un agent DÉCLARE qu'il a fini son travail, et le cockpit le sait sur-le-champ : la pastille passe au repos et les relais armés sur « quand X aura fini » se déclenchent. C'est le verbe qu'un CLI s'appelle À LUI-MÊME depuis son terminal (harlunectl fini), pas un ordre donné à un autre. L'inverse est bloque. Pour SAVOIR où en sont les tâches, c'est taches."),
         {
             {QStringLiteral("note"), ParamVoix::Genre::texte, QStringLiteral("Ce qui a été fait, en une phrase. Facultatif — c'est le journal qui la porte."), false},
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Qui déclare. Vide = l'agent du terminal appelant (HARLUNE_NODE_ID)."), false},
         }},
        {QStringLiteral("bloque"),
         QStringLiteral("LE PIPE — un agent DÉCLARE qu'il est bloqué et qu'il attend une décision humaine : la pastille passe à « besoin de vous » et les relais armés sur « quand X aura besoin de moi » se déclenchent. La raison est OBLIGATOIRE — un blocage muet n'apprend rien à personne. L'inverse est fini."),
         {
             {QStringLiteral("raison"), ParamVoix::Genre::texte, QStringLiteral("Ce qui bloque, en une phrase : la question posée, la permission attendue, l'erreur rencontrée"), true},
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Qui déclare. Vide = l'agent du terminal appelant (HARLUNE_NODE_ID)."), false},
         }},
        {QStringLiteral("postit"),
         QStringLiteral("Pose un POST-IT sur le canvas : une note qui reste À L'ÉCRAN, sous les yeux, à côté des agents. « note qu'il faut redéployer », « colle un post-it démo jeudi », « écris ça sur le tableau ». Ce n'est PAS retiens : retiens range une phrase dans la mémoire invisible que rappelle relit, un post-it se REGARDE."),
         {
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("Ce qui est écrit sur la note, tel quel"), true},
         }},
        {QStringLiteral("nommer_zone"),
         QStringLiteral("Donne un NOM à une fenêtre du plateau — et ce nom devient une CIBLE VALIDE de focus et de capture. « appelle cette fenêtre le tunnel de paiement », puis plus tard « focus le tunnel de paiement ». C'est un ALIAS de désignation, pas un déplacement (focus) ni un renommage de session : le nom d'origine continue de marcher."),
         {
             {QStringLiteral("nom"), ParamVoix::Genre::texte, QStringLiteral("L'étiquette à poser, en clair : « le tunnel de paiement », « le front »"), true},
             {QStringLiteral("cible"), ParamVoix::Genre::texte, QStringLiteral("La fenêtre à étiqueter (nom d'agent, de session ou de carte). Vide = celle au regard."), false},
         }},
        {QStringLiteral("relancer_agent"),
         QStringLiteral("REDÉMARRE un agent déjà ouvert : le même CLI, le même dossier, mais un processus NEUF. « relance Merlin », « redémarre codex, il est planté », « repars de zéro sur Milan ». Le travail en cours est PERDU — la session est vraiment tuée, sinon on rebrancherait le même agent au lieu de le relancer. Ce n'est pas ouvrir_agent (qui en AJOUTE un autre), ni souffler (qui parle à celui qui tourne). Un agent distant n'est pas relançable d'ici."),
         {
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent à relancer. Exigé : on ne relance jamais « celui qu'on regarde » par défaut."), true},
         }},
        {QStringLiteral("script"),
         QStringLiteral("Lance le script TYPÉ d'un chantier dans un terminal dédié, en DÉDUISANT la commande de ce qui est sur le disque : Package.swift donne swift test / swift build, package.json donne npm test / npm install, Makefile donne make test. « lance les tests », « installe les dépendances ». Pour une commande libre et précise, c'est shell ; pour la commande qui atteste une tâche pondue, c'est le verify de pondre_agent."),
         {
             {QStringLiteral("genre"), ParamVoix::Genre::texte, QStringLiteral("test (jouer les tests) ou install (installer les dépendances)"), true},
             {QStringLiteral("dossier"), ParamVoix::Genre::texte, QStringLiteral("Le dossier du chantier. Vide = celui de la scène courante."), false},
         }},
        {QStringLiteral("ouvrir_chat"),
         QStringLiteral("Ouvre la CONVERSATION avec Ridaru sur le canvas — la carte à qui l'on PARLE, la seule du plateau qui porte un fil de messages plutôt qu'un écran de terminal. Une conversation existe déjà pour cet hôte ? On la ramène au regard au lieu d'en poser une seconde. Avec texte, la première demande part dans la foulée. Ce n'est PAS ouvrir_agent, qui lance un CLI dans un terminal où l'on TAPE ; ici on écrit à quelqu'un."),
         {
             {QStringLiteral("hote"), ParamVoix::Genre::texte, QStringLiteral("La machine où Ridaru tourne. Vide = celle que le cockpit a présentie (session ouverte, puis réglage, puis hôte joignable)."), false},
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("Une première demande à envoyer tout de suite. Vide = la carte s'ouvre et attend."), false},
         }},
        {QStringLiteral("message_chat"),
         QStringLiteral("Envoie un message à Ridaru DANS SA CARTE de conversation, et rend la main TOUT DE SUITE : la réponse s'affiche sur la carte, elle n'est pas dans cette réponse-ci — Ridaru prend cinq à soixante secondes. Aucune conversation ouverte ? On en ouvre une, puis on envoie. La cible nomme l'HÔTE quand plusieurs conversations sont ouvertes. Pour taper dans le terminal d'un agent, c'est dicter ; pour parler à tous les agents, diffuser ; pour une demande au cockpit lui-même, commande."),
         {
             {QStringLiteral("texte"), ParamVoix::Genre::texte, QStringLiteral("Le message à écrire à Ridaru, fidèle et complet, sans l'adresse"), true},
             {QStringLiteral("cible"), ParamVoix::Genre::texte, QStringLiteral("L'hôte de la conversation visée, quand plusieurs sont ouvertes. Vide = la dernière ouverte."), false},
         }},
        {QStringLiteral("attendre"),
         QStringLiteral("SUSPEND la réponse jusqu'à ce qu'il se passe quelque chose chez un agent — c'est le SEUL verbe de la porte qui prend son temps au lieu de rendre la main tout de suite. À appeler après avoir lancé un travail, au lieu de relire l'écran en boucle : « attends que Merlin ait fini », « préviens-moi quand il pose une question », « attends de voir tests passed ». Rend TOUJOURS ce qui s'est passé (atteint, raison, durée, état final) — y compris quand le temps est écoulé (raison timeout) ou que la session est morte (raison mort). Ne tape rien, ne consomme rien : c'est de la pure observation. Pour SAVOIR l'état sans attendre, c'est etat ; pour lire l'écran, lire."),
         {
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent à observer"), true},
             {QStringLiteral("jusqu_a"), ParamVoix::Genre::texte, QStringLiteral("idle (l'écran s'est calmé, défaut), besoin (il pose une question), fini (il a déclaré avoir fini), mort (le processus est sorti) ou motif (une expression régulière paraît à l'écran)."), false},
             {QStringLiteral("motif"), ParamVoix::Genre::texte, QStringLiteral("L'expression régulière à guetter dans l'écran (200 caractères au plus). La donner suffit à choisir jusqu_a: motif."), false},
             {QStringLiteral("timeout_s"), ParamVoix::Genre::texte, QStringLiteral("Combien de secondes au plus. Défaut 60, plafond 300."), false},
         }},
        {QStringLiteral("envoyer_touches"),
         QStringLiteral("Envoie des TOUCHES dans le terminal d'un agent — ce qu'un texte ne sait pas faire : répondre à un menu (« 1 entree »), sortir d'un dialogue (« esc »), interrompre un travail en cours (« ctrl+c »), naviguer dans une liste (« bas bas entree »). Les touches se séparent par des espaces et partent DANS L'ORDRE ; une touche inconnue refuse toute la séquence sans rien taper. Noms connus : esc, entree, tab, haut, bas, gauche, droite, espace, ctrl+c, ctrl+d, ctrl+z, ctrl+u, ctrl+r, plus n'importe quel caractère simple (1, y, n). Pour envoyer un TEXTE, c'est dicter (ou souffler) — jamais ceci."),
         {
             {QStringLiteral("agent"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent visé"), true},
             {QStringLiteral("touches"), ParamVoix::Genre::texte, QStringLiteral("La séquence, séparée par des espaces : « esc », « 1 entree », « ctrl+c »"), true},
         }},
        {QStringLiteral("ranger"),
         QStringLiteral("RANGE les fenêtres de la scène visible selon un PLAN : grille (des quadrants réguliers), colonnes (côte à côte, pleine hauteur), scene (une grande en haut, les autres en rangée dessous), apercu_agents (UNE grande à GAUCHE, toutes les autres empilées en rail vertical à droite), auto (le cockpit choisit selon le nombre de fenêtres). « organise », « range tout en grille », « mets Merlin en grand avec le reste en rail ». La vedette ne vaut que pour scene et apercu_agents : c'est la fenêtre qui prend la grande place, et la nommer suffit à demander apercu_agents. Ce n'est PAS focus, qui porte le regard sans rien re-paver."),
         {
             {QStringLiteral("plan"), ParamVoix::Genre::texte, QStringLiteral("grille, colonnes, scene, apercu_agents ou auto. Vide = apercu_agents si une vedette est nommée, sinon auto."), false},
             {QStringLiteral("vedette"), ParamVoix::Genre::texte, QStringLiteral("La fenêtre qui prend la grande place (nom d'agent, de session, ou étiquette posée par nommer_zone). Vide = le cockpit la déduit."), false},
         }},
        {QStringLiteral("nommage"),
         QStringLiteral("Règle les INDICATIFS que porteront les agents ouverts ENSUITE : « appelle mes agents Mal, Zoe et Wash », « nomme-les comme l'équipage de Firefly », « remets les noms d'origine ». Les noms sont distribués DANS L'ORDRE, un par agent ; la liste épuisée, le cockpit numérote. Liste vide = retour au roster d'usine (les rapaces : Merlin, Milan, Harfang…). Ces noms se DICTENT (« dis à Mal : … ») : courts, distincts à l'oreille — un nom de lanceur (claude, codex) ou de modèle (sonnet, opus) est REFUSÉ, parce que « ouvre un claude » crée un agent et ne peut pas aussi en désigner un. Les agents DÉJÀ ouverts gardent leur nom : ce verbe ne renomme rien, il règle la suite. Pour poser une étiquette sur une fenêtre existante, c'est nommer_zone."),
         {
             {QStringLiteral("noms"), ParamVoix::Genre::texte, QStringLiteral("Les indicatifs séparés par des virgules, dans l'ordre où ils seront distribués : « Mal, Zoe, Wash ». Un tableau JSON ([\"Mal\",\"Zoe\"]) est accepté aussi. Une chaîne VIDE demande explicitement le retour au roster d'usine."), true},
         }},
        {QStringLiteral("fermer"),
         QStringLiteral("FERME une surface du plateau, désignée par son nom : un terminal d'agent, une conversation Ridaru, un document, une fenêtre du crew, ou une fenêtre nommée par nommer_zone. Les tournures : « ferme Merlin », « ferme le terminal de la doc », « ferme cette conversation ». SANS cible, c'est la fenêtre AU REGARD qui se ferme. Fermer une fenêtre de terminal ne TUE pas l'agent : la session tmux survit et se rebranche (c'est relancer_agent qui redémarre un processus). Pour vider la scène d'un coup, c'est fermer_tout."),
         {
             {QStringLiteral("cible"), ParamVoix::Genre::texte, QStringLiteral("Le nom de l'agent, de la conversation ou de la fenêtre. Vide = celle qu'on regarde."), false},
         }},
        {QStringLiteral("fermer_tout"),
         QStringLiteral("FERME TOUT ce qui se ferme sur la scène visible — terminaux, conversations, documents, fenêtres du crew — sauf les noms qu'on épargne. Les tournures : « ferme tout », « ferme toutes les fenêtres », « ferme tout sauf Merlin ». Les sessions tmux des agents SURVIVENT à leurs fenêtres : ce verbe range l'écran, il n'arrête aucun travail. Les autres scènes ne sont pas touchées."),
         {
             {QStringLiteral("sauf"), ParamVoix::Genre::texte, QStringLiteral("Les noms à ÉPARGNER, séparés par des virgules : « Merlin, Milan ». Vide = on ferme tout."), false},
         }},
    };
    return table;
}

QSet<QString> CommandeControle::drapeauxBooleens(const QString &verbe)
{
    QSet<QString> drapeaux;
    if (const OutilVoix *outil = ligne(verbe)) {
        for (const ParamVoix &p : outil->parametres) {
            if (p.genre == ParamVoix::Genre::booleen) {
                drapeaux.insert(p.nom);
                drapeaux.insert(tirets(p.nom));
            }
        }
    }
    return drapeaux;
}

QJsonObject CommandeControle::chargeGenerique(const QString &verbe, const QStringList &positionnels,
                                              const QMap<QString, QString> &options, const QSet<QString> &drapeaux)
{
    QJsonObject corps{{QStringLiteral("action"), canonique(verbe)}};
    const OutilVoix *outil = ligne(verbe);
    if (!outil)
        return corps;

    QList<const ParamVoix *> enAttente;
    for (const ParamVoix &p : outil->parametres) {
        auto option = options.constFind(p.nom);
        if (option == options.cend())
            option = options.constFind(tirets(p.nom));
        if (option != options.cend()) {
            if (p.genre == ParamVoix::Genre::booleen)
                corps.insert(p.nom, option->toLower() != u"false");
            else
                corps.insert(p.nom, *option);
        } else if (p.genre == ParamVoix::Genre::booleen) {
            if (drapeaux.contains(p.nom) || drapeaux.contains(tirets(p.nom)))
                corps.insert(p.nom, true);
        } else {
            enAttente.append(&p);
        }
    }

    // Required parameters take the first positionals, then the optional ones, each group
    // in the row's order; what is left over on either side stays out.
    QList<const ParamVoix *> ordre;
    for (const ParamVoix *p : enAttente) {
        if (p->requis)
            ordre.append(p);
    }
    for (const ParamVoix *p : enAttente) {
        if (!p->requis)
            ordre.append(p);
    }
    for (qsizetype i = 0; i < ordre.size() && i < positionnels.size(); ++i)
        corps.insert(ordre.at(i)->nom, positionnels.at(i));
    return corps;
}
