#include "orchestrator/Agents.h"

#include "brains/AmeFichiers.h"
#include "brains/BrainRouter.h"
#include "intents/VoixADE.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPHumanize.h"
#include "mcp/MCPRunner.h"
#include "memory/MemoireCrew.h"
#include "memory/Skills.h"
#include "orchestrator/ActionEngine.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>
#include <QUuid>

#include <array>

QCoro::Task<void> Agents::run(AgentKind kind, QString query, RouteDecision decision)
{
    switch (kind) {
    case AgentKind::Chef:
        co_await runMission(query, decision, true);
        break;
    case AgentKind::Codeur:
        co_await runForge(query, decision);
        break;
    case AgentKind::Chercheur:
        co_await runChercheur(query);
        break;
    case AgentKind::Verificateur:
        co_await runVerificateur(query, decision);
        break;
    case AgentKind::Scribe:
        co_await runScribe(query);
        break;
    }
}

QCoro::Task<void> Agents::runVerificateur(QString query, RouteDecision decision)
{
    if (decision.tool) {
        MCPRunner runner(app);
        const QString outil = *decision.tool;
        const QString arguments = decision.toolArgsJSON.value_or(QStringLiteral("{}"));
        const std::optional<QString> intent = decision.intent.isEmpty() ? std::nullopt : std::optional<QString>(decision.intent);
        co_await runner.run(outil, arguments, query, intent);
        co_return;
    }
    ActionEngine moteur(app);
    co_await moteur.run(query, decision);
}

QCoro::Task<void> Agents::runChercheur(QString query)
{
    AppState *etat = &app;
    QPointer<AppState> garde(etat);
    etat->setStatus(AgentKind::Chercheur, AgentStatus::Working);
    etat->log(AgentKind::Chercheur, QStringLiteral("✻"),
              Lf(QStringLiteral("Recherche : %@"), Graphemes::debut(query, 120)));
    if (etat->brain().available().isEmpty()) {
        etat->log(AgentKind::Chercheur, QStringLiteral("✕"), L(QStringLiteral("Aucun cerveau disponible.")));
        etat->setStatus(AgentKind::Chercheur, AgentStatus::Error);
        co_return;
    }
    const QString sansContexte;
    const QString contexte = co_await etat->memoireCrew().slotsPrompt(query, AgentKind::Chercheur, sansContexte);
    if (!garde)
        co_return;
    if (contexte.contains(u"<MEMORY>"))
        etat->log(AgentKind::Chercheur, QStringLiteral("•"), L(QStringLiteral("Mémoire consultée")));
    QString prompt;
    if (!contexte.isEmpty())
        prompt = contexte + QStringLiteral("\n\n");
    prompt += QStringLiteral("Answer this question factually and briefly, in ") + Langue::promptLanguageName()
              + QStringLiteral(".\nSay plainly when you do not know. No preamble.\n\nQuestion: ") + query;
    const BrainRouter::ResultatServi reponse = co_await etat->brain().completeServed(prompt, 90, BrainTask::summary);
    if (!garde)
        co_return;
    if (!reponse) {
        etat->log(AgentKind::Chercheur, QStringLiteral("✕"), description(reponse.error()));
        etat->setStatus(AgentKind::Chercheur, AgentStatus::Error);
        co_return;
    }
    const QString texte = reponse->text.trimmed();
    ToolResultCardModel carte;
    carte.id = QUuid::createUuid();
    carte.toolQualified = QStringLiteral("chercheur.reponse");
    carte.title = L(QStringLiteral("Recherche"));
    carte.text = texte.isEmpty() ? L(QStringLiteral("(réponse vide)")) : texte;
    carte.time = etat->horloge().maintenant();
    etat->mcpCockpit().addToolResult(carte);
    etat->mcpCockpit().setToolResultSummary(carte.id, Graphemes::debut(texte, 200));
    etat->log(AgentKind::Chercheur, QStringLiteral("✓"), L(QStringLiteral("Réponse posée sur le canvas")));
    etat->addHistory(QStringLiteral("✓"), L(QStringLiteral("Recherche livrée")));
    etat->setStatus(AgentKind::Chercheur, AgentStatus::Done);
    etat->say(MCPHumanize::forEar(Graphemes::debut(texte, 280)));
}

QCoro::Task<void> Agents::runScribe(QString query)
{
    AppState *etat = &app;
    QPointer<AppState> garde(etat);
    etat->setStatus(AgentKind::Scribe, AgentStatus::Working);
    if (const auto nom = Skills::demandeDeSkill(query)) {
        const auto skill = co_await etat->memoireCrew().creerSkillDepuisProcedure(*nom);
        if (!garde)
            co_return;
        if (skill) {
            etat->log(AgentKind::Scribe, QStringLiteral("✓"), Lf(QStringLiteral("Skill « %@ » écrite (désactivée)"), skill->nom));
            etat->say(L(QStringLiteral("Skill écrite. Elle reste désactivée tant que vous ne l'activez pas.")));
        } else {
            etat->log(AgentKind::Scribe, QStringLiteral("✕"), L(QStringLiteral("Rien de récent à ranger en skill.")));
        }
        etat->setStatus(AgentKind::Scribe, AgentStatus::Done);
        co_return;
    }
    if (const auto fait = faitARetenir(query)) {
        const QDateTime maintenant = etat->horloge().maintenant();
        const QString id = maintenant.toUTC().toString(Qt::ISODate);
        const QString source = QStringLiteral("note");
        const QString texteFait = *fait;
        const bool stocke = co_await etat->memoireCrew().lockMemoire(source, id, texteFait);
        if (!garde)
            co_return;
        // The profile line is written whatever the database did: it is the user's own file.
        bool profilEchoue = false;
        if (faitPersonnel(*fait) && !etat->ame().ajouterAuUser(*fait, maintenant)) {
            profilEchoue = true;
            etat->log(AgentKind::Scribe, QStringLiteral("✕"), L(QStringLiteral("USER.md n'a pas pu être complété.")));
        }
        if (!stocke) {
            // Saying "retenu" when nothing was kept would lose the fact without a word.
            etat->log(AgentKind::Scribe, QStringLiteral("✕"),
                      Lf(QStringLiteral("Rien n'a été retenu : %@"), Graphemes::debut(*fait, 120)));
            etat->addHistory(QStringLiteral("✕"), L(QStringLiteral("Fiche non mémorisée")));
            etat->setStatus(AgentKind::Scribe, AgentStatus::Error);
            etat->say(L(QStringLiteral("Je n'ai rien pu retenir : la mémoire n'est pas disponible.")));
            co_return;
        }
        etat->log(AgentKind::Scribe, QStringLiteral("✓"),
                  Lf(QStringLiteral("Retenu : %@"), Graphemes::debut(*fait, 120)));
        etat->addHistory(QStringLiteral("✓"), L(QStringLiteral("Fiche mémorisée")));
        etat->setStatus(AgentKind::Scribe, profilEchoue ? AgentStatus::Error : AgentStatus::Done);
        etat->say(L(QStringLiteral("C'est retenu.")));
        co_return;
    }
    co_await etat->memoireCrew().showMemoireCard(query);
    if (!garde)
        co_return;
    etat->log(AgentKind::Scribe, QStringLiteral("✓"), L(QStringLiteral("Mémoire consultée")));
    etat->setStatus(AgentKind::Scribe, AgentStatus::Done);
}

std::optional<QString> Agents::faitARetenir(const QString &texte)
{
    return faitARetenir(texte, Pliage::plier(texte));
}

std::optional<QString> Agents::faitARetenir(const QString &texte, const QString &plie)
{
    static const std::array prefixes{"retiens que ",          "retiens ",       "souviens-toi que ",
                                     "souviens toi que ",     "memorise que ",  "memorise ",
                                     "note dans ta memoire ", "remember that ", "keep in mind that "};
    const QString &normal = plie;
    for (const char *p : prefixes) {
        if (!normal.startsWith(QLatin1StringView(p)))
            continue;
        const QString reste = texte.mid(qsizetype(qstrlen(p))).trimmed();
        if (reste.isEmpty())
            return std::nullopt;
        return reste;
    }
    return std::nullopt;
}

bool Agents::faitPersonnel(const QString &texte)
{
    const QString f = Pliage::plier(texte).trimmed();
    for (const char *p : {"je ", "j'", "mon ", "ma ", "mes ", "chez moi", "on utilise", "notre "})
        if (f.startsWith(QLatin1StringView(p)))
            return true;
    return false;
}
