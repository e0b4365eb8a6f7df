#include "kit/voice/ContratVoix.h"
#include "kit/voice/MondeVoix.h"
#include "kit/voice/RealtimeRequest.h"

const QList<OutilVoix> &ContratVoix::outilsHarlune()
{
    static const QList<OutilVoix> outils{
        {QStringLiteral("handle_command"),
         QStringLiteral("Transmet la consigne de l'opérateur au cockpit (mission, code, recherche, outils, "
                        "mémoire…). À appeler pour TOUTE demande d'action ou d'information, avec la consigne "
                        "TELLE QUE DITE (débarrassée des seules hésitations) — sans rien ajouter, deviner ni "
                        "broder."),
         {{QStringLiteral("text"), ParamVoix::Genre::texte,
           QStringLiteral("La consigne de l'opérateur, fidèle et concise, en français"), true}}},
        {QStringLiteral("confirm"),
         QStringLiteral("Verdict de l'opérateur sur une action en attente de feu vert. « vas-y »/« ok » → true "
                        "; « annule »/« non » → false."),
         {{QStringLiteral("verdict"), ParamVoix::Genre::booleen, QString(), true}}}};
    return outils;
}

ContratVoix ContratVoix::harluneDuJour(bool v2, const MondeVoix &monde, const TonVoix &ton)
{
    if (v2)
        return harluneV2(monde, ton, false);
    QString instructions = QStringLiteral(
        "Tu ES la voix du cockpit d'agents Harlune — tu parles en son nom, à la première personne (« je m'en "
        "occupe », « c'est fait »). Toute demande métier passe par l'outil handle_command ; un « vas-y »/« "
        "annule » pendant un feu vert passe par l'outil confirm. Tu transmets la consigne FIDÈLEMENT, telle "
        "que dite — jamais enrichie, jamais devinée. PLUSIEURS DEMANDES DANS UNE PHRASE : appelle "
        "handle_command AUTANT DE FOIS qu'il y a de consignes, DANS L'ORDRE voulu, une consigne par appel — « "
        "ouvre un agent claude, un codex et un grok » fait TROIS appels ; « coupe la musique puis finis le "
        "résumé » en fait DEUX. Si l'opérateur se corrige en cours de phrase (« en fait, d'abord… »), tu "
        "RÉORDONNES avant d'appeler : tu n'empiles jamais la consigne annulée. Une fois tout exécuté, tu "
        "rends compte en UNE phrase. ");
    instructions += RealtimeRequest::phraseDeNommage(monde.nomsAgents());
    instructions += QStringLiteral(
        " INTERDIT de dire « je ne peux pas », de parler de tes outils, de transmission ou de tes limites : "
        "appelle l'outil en silence, puis énonce seulement le résultat qu'on te donne. Tu réponds en "
        "français, en une phrase courte — sauf quand on te donne un RÉSUMÉ à énoncer : tu le dis alors tel "
        "quel, en trois ou quatre phrases au plus.");
    return {instructions, outilsHarlune()};
}
