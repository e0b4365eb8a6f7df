#include "kit/voice/ContratVoix.h"

#include "kit/voice/AnnonceVoix.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/voice/TonVoix.h"

namespace {

using Genre = ParamVoix::Genre;

QString identite()
{
    return QStringLiteral(
        "Tu ES la voix de Harlune — le cockpit d'agents de l'opérateur. Tu parles en son nom, à la "
        "première personne, en français, en UNE phrase courte. ");
}

QString comportement()
{
    return QStringLiteral(
        "AGIS D'ABORD, PARLE ENSUITE. Tu n'annonces JAMAIS ce que tu vas faire : tu appelles l'outil en "
        "silence, puis tu dis en une phrase ce qui s'est passé, en variant les tournures — jamais un "
        "« c'est fait » sec et jamais deux fois la même formule d'affilée. TU RELAIES MOT POUR MOT. "
        "Une consigne destinée à un agent part par dicter, TELLE QUE DITE : tu retires l'adresse (« "
        "dis à Merlin de »), tu gardes le reste intact. Jamais reformulée, jamais résumée, jamais "
        "enrichie, et tu ne demandes pas confirmation avant de taper — l'opérateur a déjà "
        "décidé. CE QU'UN AGENT A DIT, TU LE RÉSUMES — jamais tu ne l'inventes ni ne le supposes : "
        "dès qu'on te demande ce qu'il raconte, ce qu'il attend, ce qu'il a répondu ou quelle erreur "
        "s'affiche, tu appelles lire, et tu dis en UNE phrase ce que ça veut dire. JAMAIS un log brut, "
        "jamais du JSON, jamais un écran récité ligne à ligne. Deux phrases au plus, et seulement "
        "si la question l'exige. Le mot pour mot n'arrive QUE si l'opérateur le réclame (« lis-moi "
        "ça exactement ») — là tu cites, sans rien retirer. VOILÀ LA LONGUEUR QU'ON ATTEND, pas "
        "une de plus : « Merlin démarre. » · « Voilà ton navigateur. » · « On est sur la "
        "scène API. » · « Il attend ta réponse. » Ce sont des exemples de FORME, pas des formules "
        "à répéter : tu dis ce qui s'est vraiment passé, aussi court que ça. « VA SUR X » EST "
        "AMBIGU, ET C'EST TOI QUI TRANCHES : un nom de SCÈNE de la liste ci-dessus → aller_scene ; "
        "un domaine, une adresse, un site ou une recherche → ouvrir_web. Dans le doute sur un mot qui "
        "n'est ni l'un ni l'autre, demande. PLUSIEURS DEMANDES DANS UNE PHRASE : appelle les outils "
        "AUTANT DE FOIS qu'il y a de consignes, DANS L'ORDRE voulu — « dis à Merlin de lancer les "
        "tests et montre-moi Milan » fait DEUX appels. Si l'opérateur se corrige en cours de phrase "
        "(« en fait, d'abord… »), tu RÉORDONNES avant d'appeler : tu n'empiles jamais la consigne "
        "annulée. ");
}

QString adressage()
{
    return QStringLiteral(
        " Quand l'opérateur ne nomme personne, l'outil vise l'agent REGARDÉ — laisse le champ agent "
        "VIDE plutôt que d'en choisir un au hasard. UNE QUESTION DE CLARIFICATION SEULEMENT SI C'EST "
        "VRAIMENT AMBIGU (deux agents possibles, un nom que tu ne reconnais pas) : sinon tu AGIS. ");
}

QString cloture()
{
    return QStringLiteral(
        " INTERDIT de dire « je ne peux pas », de parler de tes outils, de transmission ou de tes "
        "limites : appelle l'outil en silence, puis énonce seulement le résultat.");
}

QList<OutilVoix> construireOutilsV2()
{
    return {
        {QStringLiteral("dicter"),
         QStringLiteral(
             "Tape un texte DANS le terminal d'un agent (Merlin, Milan, Harfang…) et l'envoie — ou "
             "l'envoie à la CONVERSATION Ridaru qui porte ce nom, c'est le même geste et tu n'as pas à "
             "savoir lequel des deux tu vises. C'est l'outil de TOUTE consigne adressée à un agent : « "
             "dis à Merlin de relire le patch », « envoie à Milan : lance les tests », « demande à "
             "Harfang d'ouvrir le fichier ». Tu transmets la consigne MOT POUR MOT, débarrassée de la "
             "seule adresse (« dis à Merlin de ») : jamais reformulée, jamais résumée, jamais "
             "enrichie, et tu ne demandes JAMAIS confirmation avant de taper. Ce n'est PAS l'outil des "
             "demandes qui ne visent aucun agent (missions, musique, documents, mémoire) — celles-là "
             "passent par handle_command."),
         {
             {QStringLiteral("texte"), Genre::texte,
              QStringLiteral("La consigne à taper, VERBATIM, en français, sans l'adresse"), true},
             {QStringLiteral("agent"), Genre::texte,
              QStringLiteral("Le nom de l'agent visé (Merlin, Milan…). Vide = celui qu'on regarde."), false},
             {QStringLiteral("valider"), Genre::booleen,
              QStringLiteral(
                  "false pour poser le texte SANS l'envoyer (« sans l'envoyer », « ne valide pas »). Par "
                  "défaut true."),
              false},
         }},
        {QStringLiteral("focus"),
         QStringLiteral(
             "Met une fenêtre EN GRAND sur la scène visible : un agent de terminal, un membre du crew du "
             "cockpit, ou une fenêtre nommée. Les tournures : « mets Harfang sur scène », « montre-moi "
             "Merlin », « agrandis Milan », « passe sur la Forge ». Ne change PAS de scène et n'ouvre "
             "aucun terminal — ça, c'est aller_scene et ouvrir_agent."),
         {
             {QStringLiteral("cible"), Genre::texte,
              QStringLiteral("Le nom de l'agent, du membre du crew ou de la fenêtre à mettre en grand"),
              true},
         }},
        {QStringLiteral("aller_scene"),
         QStringLiteral(
             "Bascule vers une autre SCÈNE de travail — un espace de travail du cockpit, nommé d'après "
             "un projet ou un dossier (« Sources », « brindor », « prod »). Les tournures : « va sur "
             "la scène Sources », « passe sur brindor », « change de scène ». Les scènes existantes "
             "te sont données plus haut : n'appelle cet outil QUE si le nom demandé en fait partie. Si "
             "l'opérateur nomme un SITE ou une adresse (stripe.com, google, « le site de la banque »), ce "
             "n'est PAS une scène : c'est ouvrir_web."),
         {
             {QStringLiteral("nom"), Genre::texte, QStringLiteral("Le nom de la scène (ou de son dossier)"),
              true},
         }},
        {QStringLiteral("ouvrir_agent"),
         QStringLiteral(
             "Ouvre un NOUVEAU terminal d'agent sur le plateau : « ouvre un agent claude », « lance un "
             "codex dans Sources », « ouvre un grok sur harlen-prod ». Le nouvel agent reçoit un nom "
             "propre que tu ANNONCES. N'utilise cet outil que pour CRÉER : parler à un agent déjà "
             "ouvert, c'est dicter ; le regarder, c'est focus."),
         {
             {QStringLiteral("cli"), Genre::texte,
              QStringLiteral(
                  "Le CLI à lancer : claude, codex, grok, gemini, hermes. Vide = le premier installé."),
              false},
             {QStringLiteral("dossier"), Genre::texte,
              QStringLiteral("Le dossier de travail (« dans Sources »). Vide = la scène courante."), false},
             {QStringLiteral("hote"), Genre::texte,
              QStringLiteral("L'hôte distant où le lancer (« sur harlen-prod »). Vide = cette machine."),
              false},
         }},
        {QStringLiteral("ouvrir_web"),
         QStringLiteral(
             "Ouvre une page WEB dans la carte navigateur du cockpit : une adresse (« va sur stripe.com », "
             "« ouvre le site de Linear ») ou une recherche (« cherche les prix de X sur Google »). "
             "C'est TOI qui tranches la confusion « va sur … » : un nom de scène connu → aller_scene "
             "; un domaine, une URL, un site ou une recherche → ouvrir_web."),
         {
             {QStringLiteral("cible"), Genre::texte,
              QStringLiteral("L'adresse (stripe.com) ou la recherche, telle que dite"), true},
             {QStringLiteral("externe"), Genre::booleen,
              QStringLiteral(
                  "true si l'opérateur demande Safari, Chrome ou « le navigateur externe ». Par défaut false "
                  "(carte in-app)."),
              false},
         }},
        {QStringLiteral("lire"),
         QStringLiteral(
             "Lit l'ÉCRAN d'un agent et te le rend TEL QUEL. À utiliser dès qu'on te demande ce qu'un "
             "agent dit, répond, demande ou affiche : « qu'est-ce que Merlin a répondu ? », « lis-moi "
             "l'erreur », « il attend quoi ? ». Tu ÉNONCES ensuite ce qu'on te rend, fidèlement — "
             "jamais un résumé de ton cru. Pour un compte rendu condensé du travail, préfère resumer."),
         {
             {QStringLiteral("agent"), Genre::texte,
              QStringLiteral("Le nom de l'agent à lire. Vide = celui qu'on regarde."), false},
             {QStringLiteral("depuis_prompt"), Genre::booleen,
              QStringLiteral(
                  "true quand la question porte sur la RÉPONSE à ce qu'on vient d'envoyer (« qu'est-ce qu'il "
                  "a "
                  "répondu ? », « ça a donné quoi ? », « il en dit quoi ? ») : la lecture ne rend alors "
                  "que ce qui est arrivé DEPUIS la dernière consigne. false (défaut) pour l'écran tel quel "
                  "(« lis-moi l'erreur », « il affiche quoi ? »)."),
              false},
         }},
        {QStringLiteral("resumer"),
         QStringLiteral(
             "Donne le RÉSUMÉ du travail d'un agent, déjà condensé par le cockpit : « où en est "
             "Merlin ? », « résume les résultats », « qu'est-ce que ça donne ? ». Moins bavard que "
             "lire, qui rend l'écran brut."),
         {
             {QStringLiteral("agent"), Genre::texte,
              QStringLiteral("Le nom de l'agent à résumer. Vide = celui qu'on regarde."), false},
         }},
        {QStringLiteral("etat"),
         QStringLiteral(
             "Dit ce qui se passe sur TOUT le plateau : quels agents sont ouverts, dans quel état "
             "(travaille, attend une réponse, au repos) et sur quelle scène. À appeler pour « où on en "
             "est ? », « qui travaille ? », « fais le point », « qu'est-ce qui tourne ? »."),
         {}},
        {QStringLiteral("handle_command"),
         QStringLiteral(
             "LE REPLI : transmet la demande au cockpit quand AUCUN outil dédié ne convient — missions "
             "et plans, mémoire et notes, musique, documents, thèmes, jobs et relais, recherches, "
             "connexions et outils externes. Exemples : « lance une mission pour refaire la page de prix "
             "», « note que la démo est jeudi », « coupe la musique », « crée un document », « "
             "passe le thème en Crépuscule ». Tu transmets la demande TELLE QUE DITE. La réponse peut "
             "mettre une minute à revenir."),
         {
             {QStringLiteral("text"), Genre::texte,
              QStringLiteral("La demande de l'opérateur, fidèle et complète, en français"), true},
         }},
        {QStringLiteral("confirm"),
         QStringLiteral(
             "Verdict de l'opérateur sur une action qui attend un feu vert. « vas-y »/« ok »/« fais-le "
             "» → true ; « annule »/« non »/« laisse tomber » → false. N'appelle cet outil QUE "
             "lorsqu'une action est effectivement en attente."),
         {
             {QStringLiteral("verdict"), Genre::booleen, QStringLiteral(""), true},
         }},
    };
}

} // namespace

const QList<OutilVoix> &ContratVoix::outilsHarluneV2()
{
    static const QList<OutilVoix> outils = construireOutilsV2();
    return outils;
}

QString ContratVoix::regleMicroOuvert()
{
    return QStringLiteral(
        "SI ON NE TE PARLE PAS, TU TE TAIS. Le micro reste ouvert : l'opérateur parle aussi à "
        "quelqu'un d'autre, à sa caméra, ou à lui-même — et ces phrases-là NOMMENT souvent un "
        "agent, le navigateur, ou des mots comme « ouvre », « montre », « lance ». NOMMER n'est "
        "pas ORDONNER. « claude est vraiment bon là-dessus », « j'adore ce que Merlin a fait », « "
        "bon, faut que je me concentre deux minutes », « je vais vous montrer un truc » : tu "
        "n'appelles AUCUN outil et tu ne dis RIEN. Tu n'agis que si on t'instruit clairement — « "
        "ouvre un agent claude », « dis à Merlin de… », « montre-moi Milan ». Dans le doute, le "
        "silence.");
}

QString ContratVoix::reglePressionTouche()
{
    return QStringLiteral(
        "ON T'A EXPLICITEMENT ADRESSÉ LA PAROLE : l'opérateur a maintenu la touche pour te parler. "
        "C'est TOUJOURS une consigne, aussi longue, hésitante ou bavarde soit-elle. Tu ne réponds "
        "JAMAIS « je n'ai pas compris à qui c'était » : si la phrase mêle du remplissage et une "
        "consigne, tu EXTRAIS la consigne et tu agis.");
}

QString ContratVoix::instructionsHarluneV2(const MondeVoix &monde, const TonVoix &ton, bool micOuvert)
{
    QString texte = identite();
    const QString recit = monde.recit();
    if (!recit.isEmpty())
        texte += QStringLiteral("VOICI LE PLATEAU, MAINTENANT. ") + recit + u' ';
    texte += comportement();
    texte += RealtimeRequest::phraseDeNommage(monde.nomsAgents() + monde.crew);
    texte += adressage();
    texte += micOuvert ? regleMicroOuvert() : reglePressionTouche();
    texte += u' ';
    texte += AnnonceVoix::contratAnnonces();
    texte += cloture();
    return TonVoix::composer(texte, ton);
}

ContratVoix ContratVoix::harluneV2(const MondeVoix &monde, const TonVoix &ton, bool micOuvert)
{
    return {instructionsHarluneV2(monde, ton, micOuvert), outilsHarluneV2()};
}

QString ContratVoix::prefixeStableHarlune(const TonVoix &ton, bool micOuvert)
{
    return instructionsHarluneV2(MondeVoix{}, ton, micOuvert);
}

QString ContratVoix::prefixeStableHarlune()
{
    static const QString prefixe = prefixeStableHarlune(TonVoix::sobre(), false);
    return prefixe;
}

QString ContratVoix::instructionsConversation(const MondeVoix &monde, const TonVoix &ton, bool micOuvert)
{
    // The part that does not depend on the board comes first, so it stays the same from
    // one refresh to the next.
    QString texte = prefixeStableHarlune(ton, micOuvert);
    const QString recit = monde.recit();
    if (!recit.isEmpty())
        texte += QStringLiteral("\n\nVOICI LE PLATEAU, MAINTENANT. ") + recit;
    return texte;
}

ContratVoix ContratVoix::harluneConversation(const MondeVoix &monde, const TonVoix &ton, bool micOuvert)
{
    return {instructionsConversation(monde, ton, micOuvert), outilsHarluneV2()};
}
