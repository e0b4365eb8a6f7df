#pragma once

#include "intents/ContratPlan.h"
#include "intents/IntentADE.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The rule-based command grammar: one order, typed or spoken, French or English, read as the
// one intent it names, or none. Every function is pure apart from reading the call-sign
// roster; `texte` is always the folded order (`plier`), `brut` the cleaned raw order from which
// names and messages are cut with the user's capitals and accents.
namespace Intents {

using Resultat = std::optional<IntentADE>;

// ---- Folding and tags.
QString plier(const QString &texte);
QString tag(const IntentADE &intent);

// ---- The dispatcher.
// A longer text is no spoken or typed order (a paste, a file): it is left to the other routes.
inline constexpr qsizetype longueurMax = 64 * 1024;

Resultat ade(const QString &ordre, const QStringList &sessions, const QStringList &scenes,
             const QStringList &hotes, const QStringList &fichiers);
bool estConsigneLocale(const QString &texte, const QStringList &sessions, const QStringList &scenes);
std::optional<QString> verbeDeTete(const QString &texte);

// ---- Compound orders and self-corrections.
QStringList decouperConsignes(const QString &texte, const QStringList &sessions, const QStringList &scenes);
// The same, given `texte` trimmed and folded character for character (`replierUnPourUn`).
QStringList decouperConsignes(const QString &texte, const QString &unPourUn, const QStringList &sessions,
                              const QStringList &scenes);
std::optional<QStringList> autocorriger(const QString &texte, const QStringList &sessions,
                                        const QStringList &scenes);
std::optional<QStringList> decouperOuvertures(const QString &texte);
struct NomTemplate {
    QString nom;
    QString demande;
    bool operator==(const NomTemplate &) const = default;
};
NomTemplate extraireNomTemplate(const QString &texte);

// ---- Shared word tables.
const QSet<QString> &formesResume();
const QSet<QString> &formesDormir();
const QSet<QString> &creuxVedette();
const QSet<QString> &formesListerRecettes();
const QSet<QString> &motsQuiNeSontPasUnDossier();
const QSet<QString> &motsSupportDoc();
const QSet<QString> &motsTache();
const QSet<QString> &verbesEcritureIssue();
const QList<std::pair<AgentKind, QStringList>> &nomsAgents();
const QStringList &verbesOuvrirTerminal();
const QStringList &verbesFermerTerminal();
const QStringList &verbesVoyage();

// ---- Addressing an agent.
// The call signs an order may address: the effective roster, then `sessions`.
QStringList nomsAdressables(const QStringList &sessions);
// While one lives, the grammar reads this roster (filtered as a stored one) instead of the
// user's setting: for programs and tests that must not read settings.
class RosterImpose {
public:
    explicit RosterImpose(QStringList roster);
    ~RosterImpose();
    RosterImpose(const RosterImpose &) = delete;
    RosterImpose &operator=(const RosterImpose &) = delete;

private:
    std::optional<QStringList> m_avant;
};

std::optional<AgentKind> agentNomme(const QString &texte);
Resultat adeNomEnTete(const QString &brut, const QStringList &sessions);
Resultat adeEnvoiNomme(const QString &texte, const QString &brut, const QStringList &sessions);
std::optional<QString> hermesAdresse(const QString &texte, const QString &brut);
QString corpsApresMots(const QString &brut, const QSet<QString> &mots);
// Who an order names around its target word (`cibles`, folded: "terminal", "fenetre"): what
// follows the last one ("le terminal de Harfang", "the terminal of Harfang"), else what stands
// between the verb (`verbes`, folded) and it ("Harfang's terminal", "the Harfang terminal"), as
// written. None when only articles stand there ("ferme ce terminal") or no target word occurs.
std::optional<QString> nomDesigne(const QString &brut, const QSet<QString> &cibles, const QSet<QString> &verbes);
QString nettoyerLiant(const QString &texte);
std::optional<int> rangDicte(const QString &texte);
QString peler(const QString &fragment);

// ---- Terminals.
Resultat adeTerminaux(const QString &texte, const QString &brut, const QStringList &sessions,
                      const QStringList &hotes);
std::optional<AgentCLI> cliNomme(const QString &texte);
std::optional<QString> hoteDicte(const QString &brut, const QStringList &hotes);
// The words that name a host after "sur", "chez" or "on", known or not; nothing when no host is
// known at all.
std::optional<QString> hoteCandidat(const QString &brut, const QStringList &hotes);
std::optional<QString> dossierDicte(const QString &brut);
Resultat adeIndicatifs(const QString &texte, const QString &brut);
QStringList nomsEnumeres(const QString &texte);
Resultat adeMontrerTache(const QString &texte);

// ---- Windows and plans.
Resultat adeFenetres(const QString &texte, const QString &brut);
Resultat adeAgrandissement(const QString &texte);
Resultat adePlans(const QString &texte);
Resultat adePlansSuite(const QString &texte);
bool stageNomme(const QString &texte);
QString nettoyerCibleFenetre(const QString &texte);
std::optional<PlanFenetres> planNomme(const QString &texte);
Resultat adeVedetteNommee(const QString &texte, const QStringList &sessions);
std::optional<QString> cibleVedetteOuverte(const QString &nom, const QStringList &noms);

// ---- Ambiance, theme and music.
Resultat adeAmbiance(const QString &texte, const QString &brut);
Resultat adeTheme(const QString &texte, const QString &brut);
Resultat adeMusique(const QString &texte);
std::optional<qint64> premierEntier(const QString &texte);

// ---- Summaries, browser review, recipes and scenes.
Resultat adeResume(const QString &texte, const QStringList &sessions);
Resultat adeRevueNavigateur(const QString &texte, const QString &brut);
Resultat adeRecettes(const QString &texte, const QString &brut);
Resultat adeSceneNeuve(const QString &texte, const QString &brut, const QStringList &hotes);
Resultat adeScenes(const QString &texte, const QStringList &scenes);
QString nomDeRecette(const QString &texte);
QString pelerArticles(const QString &texte, const QStringList &mots);

// ---- Documents, tasks and orders to a crew role.
Resultat adeDocumentNomme(const QString &texte, const QString &brut);
Resultat adeTaches(const QString &texte, const QString &brut);
Resultat adeDocument(const QString &texte, const QString &brut);
Resultat adeDispatchNominatif(const QString &texte, const QString &brut);
QString corpsApresAgent(const QString &brut, AgentKind kind);

// ---- Journal, issues and status.
Resultat adeJournal(const QString &texte);
Resultat adeIssues(const QString &texte);
Resultat adeEtat(const QString &texte);
bool parleDeJob(const QString &texte);

// ---- Request classifiers, for the orchestrator when no intent was found. Each takes the
// request already lower-cased.
bool isMemory(const QString &requete);
bool isWeb(const QString &requete);
bool wantsExternalBrowser(const QString &requete);
std::optional<QString> assigneeTail(const QString &requete);
bool isCapacites(const QString &requete);
bool isPageRead(const QString &requete);
// The same, on the lower-cased request already without its accents (`sansDiacritiques`).
bool isMemorySansMarques(const QString &sansMarques);
bool isWebSansMarques(const QString &sansMarques);
bool isPageReadSansMarques(const QString &sansMarques);

// ---- Steps whose readers belong to subsystems still to come: each declines until its own
// subsystem fills it.
Resultat adeFichiers(const QString &texte, const QString &brut, const QStringList &sessions,
                     const QStringList &fichiers);
// The agent a files order names: `sansCorrespondance` when a name was said that is no agent's.
struct CibleFichiers {
    std::optional<QString> cible;
    bool sansCorrespondance = false;
    bool operator==(const CibleFichiers &) const = default;
};
CibleFichiers cibleFichiers(const QString &texte, const QStringList &sessions);
Resultat adeFichierNomme(const QString &texte, const QStringList &fichiers);
const QSet<QString> &formesEpingler();
const QStringList &interditsFichiers();
const QStringList &verbesMontrerFichiers();
const QStringList &tetesQuestionFichiers();
const QSet<QString> &creuxFichiers();
std::optional<RelaisDicte> relaisDicte(const QString &brut, const QStringList &sessions);
std::optional<QString> relaisAnnule(const QString &brut);
bool relaisListes(const QString &brut);
struct ReferencesDictees {
    QList<RefEnvoi> envois;
    bool cocher = false;
};
std::optional<ReferencesDictees> referencesDictees(const QString &brut, const QStringList &sessions);
QStringList enumerationDictee(const QString &brut);
// `brut`, the order as said, gives the job its order when a colon brings it.
Resultat adeJobs(const QString &texte, const QString &brut = {});
Resultat adeMissions(const QString &texte, const QString &brut);
bool estOrdreNu(const QString &texte, const QStringList &verbes);
std::optional<JobPlanning> planningJob(const QString &texte);
std::optional<QString> titreJob(const QString &texte);
QString nomJob(const QString &texte);
// false: a disabling phrase; true: an enabling one; nothing: neither.
std::optional<bool> basculeVerbe(const QString &texte);
std::optional<QString> demandeDeMission(const QString &brut);
// A spoken change to the plan that waits for the go-ahead: add a step, remove one by rank or name.
std::optional<AmendementPlan> amendementPlan(const QString &requete);
std::optional<std::pair<QString, QString>> refusMotive(const QString &brut);
std::optional<RegleApprobation> regleApprobation(const QString &brut);
Resultat adeMemoire(const QString &texte, const QString &brut);
Resultat adeQuotas(const QString &texte);
bool adeEstVeille(const QString &texte);
// The skill named after "la skill", "the skill"…; empty when none is.
QString nomSkill(const QString &s);
// What the memory search is about, after "sur", "à propos de"…
std::optional<QString> sujetMemoire(const QString &s);

} // namespace Intents
