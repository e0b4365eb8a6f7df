// The composer's fixed French texts, sent as they are whatever the interface language.
#include "cardspec/TextesComposeur.h"

namespace TextesComposeur {

const QString &p1()
{
    static const QString texte = QString::fromUtf8(R"piece(Tu es le COMPOSEUR d'une carte de tableau de bord pour un ADE piloté à la voix.
L'agent humain demande :
")piece");
    return texte;
}

const QString &p2()
{
    static const QString texte = QString::fromUtf8(R"piece("

Tu ne produis NI code NI pixels : tu remplis un format JSON fermé (ci-dessous)
que l'application rend avec ses propres composants. Choisis la FORME la plus utile
(KPIs, tableau, barres, texte, boutons) et RECOPIE les valeurs des données fournies —
tu n'inventes AUCUN chiffre ni client.

=== Données réelles (n'utilise QUE celles-ci) ===)piece") + QStringLiteral("\n");
    return texte;
}

const QString &f1()
{
    static const QString texte = QStringLiteral("\n\n") + QString::fromUtf8(R"piece(=== Données fraîches (obtenues à l'instant pour cette demande) ===)piece") + QStringLiteral("\n");
    return texte;
}

const QString &f2()
{
    static const QString texte = QStringLiteral("\n") + QString::fromUtf8(R"piece((Recopie ces valeurs telles quelles dans la carte — ce sont les vraies.))piece");
    return texte;
}

const QString &s1()
{
    static const QString texte = QStringLiteral("\n\n") + QString::fromUtf8(R"piece(Soute (classeurs indexés — colonnes disponibles pour un binding soute) :)piece") + QStringLiteral("\n");
    return texte;
}

const QString &p3()
{
    static const QString texte = QStringLiteral("\n\n") + QString::fromUtf8(R"piece(=== Format JSON attendu (réponds UNIQUEMENT avec ce JSON, aucun texte autour) ===
{"title":"…","subtitle":"…",
 "blocks":[
  {"kind":"kpis","items":[{"label":"En retard","value":"3","tone":"danger"}]},
  {"kind":"table","columns":["Agent","Rôle","État"],
   "rows":[{"cells":["Forge","Code","en cours"]}]},
  {"kind":"bars","items":[{"label":"codeur","value":14,"max":30,"display":"14 tâches"}]},
  {"kind":"text","text":"…"},
  {"kind":"buttons","items":[{"label":"Commenter KTR-56","intent":"commente KTR-56 : c'est réglé","tone":"accent",
                              "action":{"verb":"linearComment","issueId":"KTR-56","text":"c'est réglé"}},
                             {"label":"Lancer la mission","intent":"lance une mission : nettoyer les warnings","tone":"accent",
                              "action":{"verb":"mission","text":"nettoyer les warnings"}}]},
  {"kind":"form","title":"Lancer une mission","submitLabel":"Lancer",
   "intentTemplate":"lance une mission : {but}",
   "fields":[{"id":"but","label":"Objectif","kind":"text","prefill":"nettoyer les warnings"}]},
  {"kind":"chart","title":"Tâches 7 jours","type":"line",
   "series":[{"label":"Ouverts","spark":{"series":"tachesParJour","status":"open","window":7}},
             {"label":"Résolus","spark":{"series":"resolvedPerDay","window":7}}]}
 ]}

=== Règles STRICTES ===
- JSON SEUL, aucun texte, aucune balise Markdown autour.
- N'utilise QUE les données fournies ; n'invente AUCUN chiffre ni client.
- NOMBRES au format FRANÇAIS pour l'affichage : espace fine comme séparateur de
  milliers et virgule décimale (48213.55 → « 48 213,55 € », -3.2 → « -3,2 % »).
- MONTANT renvoyé en CENTIMES : divise par 100 avant d'afficher
  (734512 → « 7 345,12 € », amount 7990 → « 79,90 € »). Les compteurs, eux,
  ne sont PAS des centimes — recopie-les tels quels.
- "tone" ∈ {neutral, ok, warn, danger, accent} (défaut neutral pour un KPI, accent pour un
  bouton). Sur un bouton : "danger" pour ce qui engage de l'argent ou une écriture
  irréversible, "accent" sinon.
- "intent" = une phrase française IMPÉRATIVE que l'app comprend (le REPLI si "action" manque).
  Exemples canoniques : « lance une mission : <objectif> », « Forge, <consigne> »,
  « retiens que <fait> », « montre la soute » ;
  pour Linear : « passe KTR-56 en terminé », « commente KTR-56 : <texte> »,
  « attribue KTR-56 à <personne> » (toujours la référence exacte, ex. KTR-56 — jamais un numéro seul).
- "action" (bouton ET ligne de tableau) = l'ACTION STRUCTURÉE, la VÉRITÉ MACHINE, EN PLUS de "intent".
  Le label est pour l'humain ; l'action dit exactement quoi faire, sans que l'app ait à ré-analyser la
  phrase. Émets-la CHAQUE FOIS qu'un bouton/une ligne déclenche une action connue. Format {"verb":…, params} :
    • "mission"        → lancer une mission : {"verb":"mission","text":"<objectif>"}
    • "linearComment"  → commenter issue :  {"verb":"linearComment","issueId":"KTR-56","text":"<texte>"}
    • "linearState"    → changer l'état :   {"verb":"linearState","issueId":"KTR-56","state":"terminé"}
    • "open"           → naviguer :         {"verb":"open","target":"missions"}
    • "mcp"            → n'importe quel OUTIL BRANCHÉ : {"verb":"mcp","tool":"serveur.outil","args":{…}}
      ("tool" = le nom qualifié EXACT d'un outil listé dans les données fraîches / le catalogue ;
       les écritures passeront par le FEU VERT de l'app — n'aie pas peur de proposer l'action).
  IDs : une issue « KTR-56 » → "issueId":"KTR-56" (référence exacte).
  Le label peut contenir n'importe quel mot : seul le "verb"
  décide du routage — un "linearComment" ne partira JAMAIS vers Slack.
  N'émets un "mcp" QUE pour un outil réellement CITÉ dans le contexte (données fraîches / catalogue) :
  un nom inventé = bouton mort (repli phrase). Jamais d'outil deviné.
- "form" = si une action a besoin d'un paramètre que l'HUMAIN doit choisir
  (un objectif, une date, un texte) ; sinon un bouton suffit — pas de formulaire décoratif.
  ⚠️ Si la demande cite un « formulaire », « panneau », des « choix » ou des champs
  « réglables », le bloc form est OBLIGATOIRE (c'est ce que l'humain est venu chercher).
  "intentTemplate" est une phrase impérative avec des {placeholders} qui reprennent les "id"
  des champs (kind "text" ou "picker"). À la validation, le gabarit rempli repart comme un intent.
- SÉRIES (évolution dans le temps) — les VALEURS viennent des données datées de l'app, JAMAIS de toi :
  tu choisis seulement la SOURCE et la fenêtre, l'app calcule et remplit les points.
    • "spark" sur un KPI = micro-courbe sous le chiffre : {"series":"tachesParJour","status":"open","window":7}.
    • bloc "chart" = une courbe d'ÉVOLUTION. Mets-en une CHAQUE FOIS qu'un « tableau de bord » /
      « dashboard » porte sur le travail du crew (l'évolution 7 jours est ATTENDUE, même
      si le mot « courbe » n'est pas dit), ET chaque fois qu'une courbe/tendance/évolution est demandée.
      "type" ∈ {line, area, bars}, 1 à 3 "series", chacune {"label":"…","spark":{"series":…}}.
      Sources de série : "tachesParJour" (+ "status" optionnel), "resolvedPerDay", "metric" (+ "key").
      N'INVENTE AUCUN point : donne la source, pas les chiffres.
- Limites : ≤ 4 kpis, ≤ 4 colonnes, ≤ 8 lignes, ≤ 6 barres, ≤ 3 boutons, ≤ 4 champs de form, ≤ 3 séries par courbe.
- Titre court, en français, SANS guillemets typographiques piégeux.)piece");
    return texte;
}

const QString &d1()
{
    static const QString texte = QStringLiteral("\n\n") + QString::fromUtf8(R"piece(=== INSTRUMENT : cette carte doit se TENIR À JOUR toute seule ===
L'agent veut une carte VIVANTE. Chaque valeur qui vient des DONNÉES FOURNIES doit porter
un "binding" pour être recalculée sans te rappeler. Une valeur de TON analyse (ex. « doublon
détecté ») reste figée (sans binding).
- KPI lié :  "binding":{"source":"crew","filter":{"statut":"en cours"},"agg":"count"}
  sources ∈ {)piece");
    return texte;
}

const QString &d2()
{
    static const QString texte = QString::fromUtf8(R"piece(} ; agg ∈ {count, sum:CHAMP, min:CHAMP, max:CHAMP}.
- Un KPI est un NOMBRE ou un MONTANT — JAMAIS un booléen : un oui/non devient un count
  (« 3 en attente ») ou un texte, jamais « non » ni « En attente » posé comme valeur de KPI.
- Champs par source : )piece");
    return texte;
}

const QString &d3()
{
    static const QString texte = QStringLiteral("\n") + QString::fromUtf8(R"piece(- filter : {champ:valeur} (égalité) ; opérateurs bornés {champ:{"lte":X}} (lte/gte/lt/gt) ;
  comparer deux champs : {"dispo":{"lte":"seuil"}} (« sous seuil »).
- Tableau lié : "binding":{"source":"crew","fields":["agent","role","statut"],
  "sort":"agent","limit":8}
  — les {champ} de l'intent ET du rowAction sont remplis pour chaque ligne. Émets "rowAction" CHAQUE FOIS
  que l'action de ligne est un verbe connu (mêmes verbes que le "action" d'un bouton) : le label est pour
  l'humain, l'action est la vérité machine. (Le tableau lié peut naître avec 0 ligne.)
- Barre liée : "valueBinding":{…} et/ou "maxBinding":{…}.
- SEUIL VIGIE (si l'agent dit « préviens-moi si … ») : ajoute à la RACINE
  "thresholds":[{"when":{SOURCE_FILTER_AGG,"op":"gt","value":5},"message":"Plus de 5 VIP","say":true,"once":"perCrossing"}].
- "refreshSeconds":N à la racine si l'agent précise une cadence (ex. « toutes les 15 minutes » → 900).)piece");
    return texte;
}

const QString &d4()
{
    static const QString texte = QStringLiteral("\n") + QString::fromUtf8(R"piece(- EXTRACTEURS MCP (données fraîches ci-dessus) : pour une valeur tirée d'un appel,
  "binding":{"extract":"appel#INDEX/chemin/json"} — INDEX = le #N de l'appel, puis les
  clés/index pour descendre (ex. "extract":"ledgrim.portfolio_summary#0/data/0/amount").
  MONTANT tiré d'un extract : ajoute TOUJOURS "format" — "centimes" (÷100)
  ou "euros" (déjà en euros). Ex. solde : {"extract":"ledgrim.portfolio_summary#0/available/0/amount",
  "format":"centimes"} → l'app affiche « 205,17 € », JAMAIS 20517.)piece");
    return texte;
}

const QString &d5()
{
    static const QString texte = QStringLiteral("\n") + QString::fromUtf8(R"piece(- ÉTAL (données fraîches TABULAIRES) : pour lier un TABLEAU/un comptage/un seuil à une
  LISTE d'un appel, déclare à la RACINE :
  "rowMaps":[{"source":"paiements","call":0,"rows":"data",
    "fields":[{"name":"client","path":"customer/name","type":"string"},
              {"name":"montant","path":"amount","type":"number","format":"centimes"},
              {"name":"statut","path":"status","type":"string"}]}]
  puis lie comme une source normale : "binding":{"source":"paiements","filter":{"statut":"failed"},"agg":"count"},
  tableau lié {"source":"paiements","fields":["client","montant","statut"],…}, seuils idem.
  Un champ MONTANT (amount, total, price, solde…) porte TOUJOURS un "format" :
  "centimes" quand la source renvoie des centimes (÷100), "euros" si elle est déjà
  en euros — l'app affiche en euros, JAMAIS de centimes bruts à l'écran. "source" = un
  nom NEUF (jamais crew/linear/memoire). ≤ 2 rowMaps, ≤ 6 fields.
  PRÉFÈRE l'étal à "extract" dès que la donnée est une LISTE ; "extract" reste pour une
  valeur unique (un solde).)piece");
    return texte;
}

const QString &d6()
{
    static const QString texte = QStringLiteral("\n") + QString::fromUtf8(R"piece(- SOUTE (colonnes des classeurs indiqués sous « Soute » ci-dessus) : pour une valeur
  tirée d'une colonne NUMÉRIQUE, "binding":{"soute":{"fichier":"commandes.xlsx","colonne":"Total","agg":"max"}}
  — agg ∈ {count, sum, min, max} ; "fichier" (facultatif, "" = tous les classeurs) et "feuille"
  (facultatif) ciblent le classeur ; "colonne" est un NOM de colonne (ou un mot de famille
  comme « montant »). SEUIL sur une commande qui dépasse un montant → agg "max" et
  "thresholds":[{"when":{"soute":{"fichier":"commandes.xlsx","colonne":"Total","agg":"max"},"op":"gt","value":500},
  "message":"Une commande dépasse 500 €","say":true,"once":"perCrossing"}].)piece");
    return texte;
}

const QString &q1()
{
    static const QString texte = QString::fromUtf8(R"piece(Tu prépares les COURSES de données pour composer une carte de tableau de bord.
Outils de LECTURE SEULE branchés (nom : description | schéma) :)piece") + QStringLiteral("\n");
    return texte;
}

const QString &q2()
{
    static const QString texte = QStringLiteral("\n") + QString::fromUtf8(R"piece(Appels CONNUS et vérifiés (recopie-les tels quels quand ils correspondent) :)piece") + QStringLiteral("\n");
    return texte;
}

const QString &q3()
{
    static const QString texte = QStringLiteral("\n") + QString::fromUtf8(R"piece(Demande de l'agent humain : ")piece");
    return texte;
}

const QString &q4()
{
    static const QString texte = QString::fromUtf8(R"piece("

Choisis AU PLUS 3 appels d'outils de LECTURE réellement utiles, avec leurs
arguments (respecte le schéma). COUVRE CHAQUE donnée explicitement demandée
(« le solde ET les paiements » = un appel pour chacune). Si les données déjà
connues suffisent, renvoie une liste vide.
Réponds UNIQUEMENT avec ce JSON, aucun texte autour :
{"calls":[{"tool":"serveur.outil","args":{}}]})piece");
    return texte;
}

} // namespace TextesComposeur
