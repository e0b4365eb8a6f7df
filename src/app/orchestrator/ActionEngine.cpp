#include "orchestrator/ActionEngine.h"

#include "integrations/Integrations.h"
#include "integrations/SuiviLinear.h"
#include "intents/CapacitesCatalogue.h"
#include "intents/Intents.h"
#include "intents/Resolve.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "memory/KnowledgeSelect.h"
#include "memory/MemoireCrew.h"
#include "missions/ApprobationsEtat.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/WebPilot.h"
#include "platform/OuvreurFichiers.h"
#include "shell/AgentFeedStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool contientUn(const QString &t, std::initializer_list<const char *> mots)
{
    for (const char *m : mots)
        if (t.contains(QString::fromUtf8(m)))
            return true;
    return false;
}

} // namespace

ActionEngine::ActionEngine(AppState &app) : app(app), garde(&app) {}

std::optional<QString> ActionEngine::stateType(const QString &texte)
{
    const QString f = Pliage::plier(texte);
    struct Regle {
        std::initializer_list<const char *> marqueurs;
        const char *type;
    };
    static const Regle regles[] = {
        {{"annul", "cancel"}, "canceled"},
        {{"backlog"}, "backlog"},
        {{"revue", "review", "relecture"}, "started"},
        {{"termin", "fini"}, "completed"},
        {{"resolu", "fait", "done", "donne", "complet", "clot", "resolve", "closed"}, "completed"},
        {{"en cours", "demarr", "commenc", "start", "in progress", "in-progress"}, "started"},
        {{"a faire", "todo", "to do", "a traiter"}, "unstarted"},
    };
    for (const Regle &r : regles)
        if (contientUn(f, r.marqueurs))
            return QString::fromUtf8(r.type);
    return std::nullopt;
}

bool ActionEngine::isLinearStateIntent(const QString &texte)
{
    const bool verbe = contientUn(texte, {"passe", "passant", "bascule", "marque", "déplace", "deplace",
                                          "change", "move", "mark", "switch", " set ", "put "}) ||
                       texte.startsWith(u"set ");
    return verbe && stateType(texte).has_value();
}

bool ActionEngine::looksLikeIssueRef(const QString &texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty() || t.size() > 12)
        return false;
    int chiffres = 0, lettres = 0;
    for (const QChar c : t) {
        if (c.isDigit()) {
            ++chiffres;
        } else if (c.isLetter()) {
            if (chiffres > 0)
                return false;
            ++lettres;
        } else if (c != u'-' && c != u' ' && c != u'.') {
            return false;
        }
    }
    return chiffres >= 1 && chiffres <= 5 && lettres <= 6;
}

bool ActionEngine::demandeCommentaire(const QString &lower)
{
    if (contientUn(lower, {"commente", "ajoute un commentaire", "add a comment", "add comment",
                           "leave a comment", "post a comment", "write a comment"}))
        return true;
    // « comment KTR-56: … », "comment on KTR-56" and "comment the last issue: …" ask to comment;
    // « comment ça marche ? » and « comment on fait ? » ask how. The word asks to comment when an
    // issue reference or a colon comes right after it, or an English word that points at one.
    static const QRegularExpression commenter(
        QStringLiteral(R"((?:^|[\s,.;!?])comment(?:\s+on)?\s*(?::|#?\d+\b|[a-z]+-\d+\b|)"
                       R"((?:the|this|that|my|our|last|latest|issue|ticket)\b))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return commenter.match(lower).hasMatch();
}

AgentStatus ActionEngine::statusAfter(const AppState &app)
{
    const auto i = app.agentIndex(AgentKind::Verificateur).value_or(0);
    const auto &agents = app.agentFeed().agents();
    if (i < 0 || i >= agents.size() || agents[i].logs.isEmpty())
        return AgentStatus::Done;
    return agents[i].logs.last().glyph == u"✕" ? AgentStatus::Error : AgentStatus::Done;
}

QCoro::Task<void> ActionEngine::run(QString query, RouteDecision decision)
{
    constexpr AgentKind V = AgentKind::Verificateur;
    app.setStatus(V, AgentStatus::Working);
    const QString lower = query.toLower();
    if (decision.intent == u"capacités") {
        const auto sections = CapacitesCatalogue::sections(app.capacitesEtat());
        app.setCapacitesVisible(true);
        app.say(CapacitesCatalogue::enonce(sections));
        app.addHistory(QStringLiteral("✓"), L(QStringLiteral("Capacités — la carte est posée")));
        app.setStatus(V, AgentStatus::Done);
        co_return;
    }
    if (Intents::isMemory(lower)) {
        co_await app.memoireCrew().showMemoireCard(query);
        if (garde)
            app.setStatus(V, AgentStatus::Done);
        co_return;
    }
    const bool fait = co_await agirSurLesServices(query, decision, lower);
    if (!garde || fait)
        co_return;
    app.log(V, QStringLiteral("•"), L(QStringLiteral("Aucune action interne identifiée")));
    app.setStatus(V, AgentStatus::Done);
}

namespace {

using namespace Integrations;
constexpr AgentKind V = AgentKind::Verificateur;

std::optional<IntegrationService> serviceCible(const std::optional<QString> &cible)
{
    return cible ? integrationServiceFromRaw(*cible) : std::nullopt;
}

} // namespace

QCoro::Task<bool> ActionEngine::agirSurLesServices(QString query, RouteDecision decision, QString lower)
{
    if (decision.target == u"web" || Intents::isWeb(lower)) {
        co_await WebPilot::runWeb(app, query, decision);
        if (!garde)
            co_return true;
        app.setStatus(V, statusAfter(app));
        co_return true;
    }
    const QSet<IntegrationService> configures = co_await configuredServicesAsync();
    if (!garde)
        co_return true;
    if (const auto service = serviceCible(decision.target)) {
        if (configures.contains(*service)) {
            if (*service != IntegrationService::github && modeApprobation(app) == ModeApprobation::differe) {
                QPointer<AppState> etat(&app);
                retenir(Lf(QStringLiteral("%@ — %@"), nomAffiche(*service), Graphemes::debut(query, 60)),
                        toRaw(*service), query,
                        [etat, service = *service, query, decision]() -> QCoro::Task<void> {
                            if (!etat)
                                co_return;
                            ActionEngine moteur(*etat);
                            co_await moteur.runIntegration(service, query, decision);
                        });
                co_return true;
            }
            co_await runIntegration(*service, query, decision);
            if (!garde)
                co_return true;
            app.setStatus(V, statusAfter(app));
        } else {
            openTarget(*decision.target, configures);
            app.setStatus(V, AgentStatus::Done);
        }
        co_return true;
    }
    const bool chiffre = std::any_of(query.cbegin(), query.cend(), [](QChar c) { return c.isDigit(); });
    if (stateType(lower) && chiffre && configures.contains(IntegrationService::linear)) {
        if (modeApprobation(app) == ModeApprobation::differe) {
            QPointer<AppState> etat(&app);
            retenir(Lf(QStringLiteral("Linear — %@"), Graphemes::debut(query, 60)),
                    QStringLiteral("linear.update_state"), query,
                    [etat, query, decision]() -> QCoro::Task<void> {
                        if (!etat)
                            co_return;
                        ActionEngine moteur(*etat);
                        co_await moteur.changerEtatEtRafraichir(query, decision);
                    });
            co_return true;
        }
        const auto e = co_await changeIssueState(query, decision);
        if (!garde)
            co_return true;
        if (!e)
            app.log(V, QStringLiteral("✕"), QStringLiteral("Linear : ") + e.error());
        else
            co_await suivi().refreshLinearIssues();
        if (!garde)
            co_return true;
        app.setStatus(V, statusAfter(app));
        co_return true;
    }
    co_return false;
}

void ActionEngine::retenir(const QString &titre, const QString &outil, const QString &query,
                           std::function<QCoro::Task<void>()> geste)
{
    if (app.veilleuse())
        app.log(V, QStringLiteral("•"),
                Lf(QStringLiteral("Geste retenu (veilleuse) : %@ — à confirmer au réveil"), outil));
    differerGeste(app, V, ApprobationCategorie::McpEcriture, titre, std::nullopt, query, outil,
                  std::move(geste));
    app.setStatus(V, AgentStatus::Idle);
}

QCoro::Task<void> ActionEngine::changerEtatEtRafraichir(QString query, RouteDecision decision)
{
    const auto e = co_await changeIssueState(query, decision);
    if (!garde)
        co_return;
    if (!e)
        app.log(V, QStringLiteral("✕"), QStringLiteral("Linear : ") + e.error());
    else
        co_await suivi().refreshLinearIssues();
}

SuiviLinear &ActionEngine::suivi() const
{
    return app.orchestrator().linear();
}

bool ActionEngine::openTarget(const QString &cible, const QSet<Integrations::IntegrationService> &configures)
{
    static const QMap<QString, QString> pages{{"notion", "https://www.notion.so"},
                                              {"linear", "https://linear.app"},
                                              {"github", "https://github.com"}};
    if (!pages.contains(cible))
        return false;
    const QString adresse = pages.value(cible);
    OuvreurFichiers::ouvrir(adresse);
    const QString mot = cible.left(1).toUpper() + cible.mid(1);
    app.log(V, QStringLiteral("✓"), QStringLiteral("Ouverture ") + mot + QStringLiteral(" : ") + adresse);
    if (const auto service = integrationServiceFromRaw(cible); service && !configures.contains(*service))
        app.log(V, QStringLiteral("•"),
                QStringLiteral("Astuce : colle ta clé dans ~/brelvo/.env pour des actions ") +
                    nomAffiche(*service) + QStringLiteral(" réelles"));
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Deep link %@"), mot));
    return true;
}

void ActionEngine::ouvrirPage(const QString &adresse)
{
    // Only web pages leave the cockpit: a reply's other schemes could start anything.
    const QUrl url(adresse);
    if (url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http"))
        OuvreurFichiers::ouvrir(url.toString());
}

QCoro::Task<void> ActionEngine::runIntegration(Integrations::IntegrationService service, QString query,
                                               RouteDecision decision)
{
    const QString lower = query.toLower();
    const QString titre = decision.title.value_or(Graphemes::debut(query, 80));
    const QString description = QStringLiteral("Créé à la voix depuis Harlune.\n\nDemande : ") + query;
    const QString nom = nomAffiche(service);
    app.log(V, QStringLiteral("✻"), QStringLiteral("Cogitating… ") + nom + QStringLiteral(" : ") + titre);
    std::expected<void, QString> resultat;
    if (service == IntegrationService::linear) {
        bool action = true;
        const QString destinataire = assigneeQuery(query, decision).value_or(query);
        if (lower.contains(u"attribu") || lower.contains(u"assign"))
            resultat = co_await assignLastIssue(destinataire, query);
        else if (decision.comment || demandeCommentaire(lower))
            resultat = co_await commentOnIssue(query, decision);
        else if (decision.state || isLinearStateIntent(lower))
            resultat = co_await changeIssueState(query, decision);
        else
            action = false;
        if (!garde)
            co_return;
        if (action) {
            if (resultat)
                co_await suivi().refreshLinearIssues();
            if (!garde)
                co_return;
        } else if (looksLikeIssueRef(titre)) {
            app.log(V, QStringLiteral("✕"),
                    QStringLiteral("« ") + titre +
                        QStringLiteral(" » ressemble à un numéro d'issue, pas à un titre — rien n'a été "
                                       "créé. Que faire avec cette issue ?"));
            app.say(
                Lf(QStringLiteral("%@ ressemble à un numéro d'issue. Que voulez-vous en faire ?"), titre));
            co_return;
        } else {
            const auto cree = co_await linearCreateIssue(titre, description, std::nullopt);
            if (!garde)
                co_return;
            if (cree) {
                suivi().lastLinearIssue = *cree;
                app.log(V, QStringLiteral("✓"),
                        QStringLiteral("Issue ") + cree->identifier + QStringLiteral(" créée (équipe ") +
                            cree->team + u')');
                app.addHistory(QStringLiteral("✓"),
                               Lf(QStringLiteral("Linear %@ — %@"), cree->identifier, titre));
                co_await suivi().refreshLinearIssues();
                if (!garde)
                    co_return;
                ouvrirPage(cree->url);
            } else {
                resultat = std::unexpected(cree.error().description());
            }
        }
    } else if (service == IntegrationService::notion) {
        const auto page = co_await notionCreatePage(titre, description);
        if (!garde)
            co_return;
        if (page) {
            app.log(V, QStringLiteral("✓"), QStringLiteral("Page Notion créée"));
            // A page takes forty lines: the user hears how many stayed out.
            app.addHistory(
                QStringLiteral("✓"),
                page->lignesLaissees > 0
                    ? Lf(QStringLiteral(
                             "Notion — %@ (%lld ligne(s) au-delà de la quarantième laissée(s) de côté)"),
                         titre, qint64(page->lignesLaissees))
                    : Lf(QStringLiteral("Notion — %@"), titre));
            ouvrirPage(page->url);
        } else {
            resultat = std::unexpected(page.error().description());
        }
    } else {
        const QSet<IntegrationService> configures = co_await configuredServicesAsync();
        if (!garde)
            co_return;
        openTarget(QStringLiteral("github"), configures);
    }
    if (!resultat) {
        // The failure is the panel's last line, so that the verifier ends in error and not on
        // the page opened as a way out.
        const QSet<IntegrationService> configures = co_await configuredServicesAsync();
        if (!garde)
            co_return;
        openTarget(service == IntegrationService::notion ? QStringLiteral("notion")
                                                         : QStringLiteral("linear"),
                   configures);
        app.log(V, QStringLiteral("✕"), nom + QStringLiteral(" : ") + resultat.error());
    }
}

std::optional<Integrations::LinearIssueSummary>
ActionEngine::issueByTitle(const QString &query, const QList<LinearIssueSummary> &issues)
{
    const QStringList jetons = KnowledgeSelect::tokens(query);
    if (jetons.isEmpty())
        return std::nullopt;
    std::optional<LinearIssueSummary> meilleure;
    double score = 0;
    bool egalite = false;
    for (const LinearIssueSummary &issue : issues) {
        const QStringList titre = KnowledgeSelect::tokens(issue.title);
        if (titre.isEmpty())
            continue;
        int couverts = 0;
        for (const QString &t : titre) {
            const bool couvert = std::any_of(jetons.cbegin(), jetons.cend(), [&](const QString &q) {
                return q == t || (t.size() >= 4 && (t.startsWith(q) || q.startsWith(t)));
            });
            couverts += couvert ? 1 : 0;
        }
        const double s = double(couverts) / double(titre.size());
        if (s < 0.6)
            continue;
        if (!meilleure || s > score) {
            meilleure = issue;
            score = s;
            egalite = false;
        } else if (s == score) {
            egalite = true;
        }
    }
    if (egalite)
        return std::nullopt;
    return meilleure;
}

QCoro::Task<std::optional<ActionEngine::IssueResolue>> ActionEngine::resolveLinearIssue(QString query)
{
    if (suivi().linearIssues.isEmpty())
        co_await suivi().refreshLinearIssues();
    if (!garde)
        co_return std::nullopt;
    const QList<LinearIssueSummary> issues = suivi().linearIssues;
    const QList<qint64> nombres = Resolve::numberCandidates(query);
    if (!nombres.isEmpty()) {
        QList<LinearIssueSummary> candidates;
        for (const LinearIssueSummary &i : issues)
            for (qint64 n : nombres)
                if (i.identifier.endsWith(u'-' + QString::number(n))) {
                    candidates << i;
                    break;
                }
        // An identifier written whole settles a number two teams share (the answer to "which one?").
        if (candidates.size() > 1) {
            QList<LinearIssueSummary> nommees;
            for (const LinearIssueSummary &c : candidates)
                if (query.contains(c.identifier, Qt::CaseInsensitive))
                    nommees << c;
            if (nommees.size() == 1)
                candidates = nommees;
        }
        if (candidates.size() == 1)
            co_return IssueResolue{candidates.first().internalId, candidates.first().identifier};
        if (candidates.size() > 1) {
            QStringList ids;
            for (const auto &c : candidates)
                ids << c.identifier;
            app.log(V, QStringLiteral("•"),
                    QStringLiteral("Plusieurs issues possibles : ") + ids.join(QStringLiteral(", ")));
        }
        co_return std::nullopt;
    }
    if (const auto parTitre = issueByTitle(query, issues))
        co_return IssueResolue{parTitre->internalId, parTitre->identifier};
    if (const auto &derniere = suivi().lastLinearIssue)
        co_return IssueResolue{derniere->id, derniere->identifier};
    co_return std::nullopt;
}

QCoro::Task<std::expected<void, QString>> ActionEngine::changeIssueState(QString query,
                                                                         RouteDecision decision)
{
    const auto issue = co_await resolveLinearIssue(query);
    if (!garde)
        co_return std::expected<void, QString>{};
    if (!issue) {
        demanderQuelleIssue(query, decision);
        co_return std::expected<void, QString>{};
    }
    const QString texteEtat = decision.state.value_or(query);
    const auto etats = co_await linearTeamStates();
    if (!garde)
        co_return std::expected<void, QString>{};
    if (!etats)
        co_return std::unexpected(etats.error().description());
    if (etats->isEmpty()) {
        app.log(V, QStringLiteral("✕"), QStringLiteral("États Linear introuvables pour l'équipe"));
        co_return std::expected<void, QString>{};
    }
    const QString plie = Pliage::plier(texteEtat).trimmed();
    std::optional<LinearWorkflowState> choisi;
    for (const LinearWorkflowState &e : *etats) {
        const QString nom = Pliage::plier(e.name).trimmed();
        if (!nom.isEmpty() && plie.contains(nom)) {
            choisi = e;
            break;
        }
    }
    if (!choisi)
        if (const auto type = stateType(texteEtat))
            for (const LinearWorkflowState &e : *etats)
                if (e.type == *type) {
                    choisi = e;
                    break;
                }
    if (!choisi) {
        QStringList noms;
        for (const auto &e : *etats)
            noms << e.name;
        app.log(V, QStringLiteral("✕"),
                QStringLiteral("État « ") + texteEtat.left(30) + QStringLiteral(" » inconnu (états : ") +
                    noms.join(QStringLiteral(", ")) + u')');
        co_return std::expected<void, QString>{};
    }
    app.log(V, QStringLiteral("⟳"),
            issue->identifier + QStringLiteral(" → ") + choisi->name + QStringLiteral("…"));
    const auto maj = co_await linearUpdateState(issue->id, choisi->id);
    if (!garde)
        co_return std::expected<void, QString>{};
    if (!maj)
        co_return std::unexpected(maj.error().description());
    app.log(V, QStringLiteral("✓"),
            issue->identifier + QStringLiteral(" passée en « ") + choisi->name + QStringLiteral(" »"));
    app.addHistory(QStringLiteral("✓"),
                   Lf(QStringLiteral("Linear %@ → %@"), issue->identifier, choisi->name));
    co_return std::expected<void, QString>{};
}

void ActionEngine::demanderQuelleIssue(const QString &query, const RouteDecision &decision)
{
    AppState *etat = &app;
    demanderQuelleIssue(
        query, [etat, query, decision](QString reponse) -> QCoro::Task<std::expected<void, QString>> {
            ActionEngine moteur(*etat);
            const QString texte = reponse + QString::fromUtf8(" — ") + query;
            auto r = co_await moteur.changeIssueState(texte, decision);
            co_return r;
        });
}

void ActionEngine::demanderQuelleIssue(const QString &query, Reprise reprise)
{
    app.log(V, QStringLiteral("✕"), QStringLiteral("Quelle issue ? Donne son numéro (ex. « KTR-56 »)"));
    const QString question = QStringLiteral("Quelle issue ? Réponds avec son numéro (ex. « KTR-56 »)");
    PendingClarification q;
    q.prompt = question;
    q.sourcePhrase = query;
    q.agent = V;
    q.openEnded = false;
    q.askedAt = app.horloge().maintenant();
    QPointer<AppState> etat(&app);
    q.resume = [etat, reprise](QString reponse) -> QCoro::Task<void> {
        if (!etat)
            co_return;
        ActionEngine moteur(*etat);
        etat->setStatus(V, AgentStatus::Working);
        const auto r = co_await reprise(reponse);
        if (!etat)
            co_return;
        // A failed retry after the answer must not pass for a success.
        if (!r)
            etat->log(V, QStringLiteral("✕"), QStringLiteral("Linear : ") + r.error());
        co_await moteur.suivi().refreshLinearIssues();
        if (etat)
            etat->setStatus(V, statusAfter(*etat));
    };
    const std::optional<ClarifyForm> form = issuePickerForm(query, suivi().linearIssues);
    app.orchestrator().setPendingClarification(std::move(q));
    app.setStatus(V, AgentStatus::Listening);
    app.log(V, QStringLiteral("✻"), question);
    if (form)
        app.orchestrator().setPendingForm(form);
    app.say(question);
    app.showToast(question);
    app.addHistory(QStringLiteral("✻"),
                   question + (form ? L(QStringLiteral(" — réponds au micro, dans la barre ou sur la carte."))
                                    : L(QStringLiteral(" — réponds au micro ou dans la barre."))));
}

int ActionEngine::bestIssueGuess(const QString &query, const QList<LinearIssueSummary> &issues)
{
    const QList<qint64> nombres = Resolve::numberCandidates(query);
    for (qsizetype i = 0; i < issues.size(); ++i)
        for (qint64 n : nombres)
            if (issues[i].identifier.endsWith(u'-' + QString::number(n)))
                return int(i);
    return 0;
}

std::optional<ClarifyForm> ActionEngine::issuePickerForm(const QString &query,
                                                         const QList<LinearIssueSummary> &issues)
{
    if (issues.isEmpty())
        return std::nullopt;
    ClarifyForm::Field::Picker picker;
    for (const LinearIssueSummary &i : issues)
        picker.options.append({i.identifier, i.identifier + QStringLiteral(" — ") + i.title +
                                                 QStringLiteral(" [") + i.stateName + u']'});
    picker.selected = bestIssueGuess(query, issues);
    return ClarifyForm{QStringLiteral("Quelle issue ?"),
                       {ClarifyForm::Field{QStringLiteral("issue"), QStringLiteral("Issue"), picker, true}},
                       QStringLiteral("Valider"),
                       QStringLiteral("{issue}")};
}

std::optional<QString> ActionEngine::assigneeQuery(const QString &query, const RouteDecision &decision)
{
    if (decision.assignee && !decision.assignee->isEmpty())
        return decision.assignee;
    const QString lower = query.toLower();
    if (lower.contains(u"attribu") || lower.contains(u"assign"))
        return Intents::assigneeTail(lower);
    return std::nullopt;
}

QCoro::Task<std::expected<void, QString>> ActionEngine::assignLastIssue(QString assignee, QString query)
{
    if (suivi().linearIssues.isEmpty())
        co_await suivi().refreshLinearIssues();
    if (!garde)
        co_return std::expected<void, QString>{};
    const QList<LinearIssueSummary> issues = suivi().linearIssues;
    std::optional<IssueResolue> issue;
    auto n = Resolve::standaloneNumber(query);
    if (!n)
        n = Resolve::standaloneNumber(assignee);
    if (n) {
        QStringList memeNumero;
        for (const LinearIssueSummary &i : issues)
            if (i.identifier.endsWith(u'-' + QString::number(*n))) {
                memeNumero << i.identifier;
                if (!issue)
                    issue = IssueResolue{i.internalId, i.identifier};
            }
        for (const LinearIssueSummary &i : issues)
            if (memeNumero.size() > 1 && memeNumero.contains(i.identifier) &&
                query.contains(i.identifier, Qt::CaseInsensitive)) {
                issue = IssueResolue{i.internalId, i.identifier};
                memeNumero = {i.identifier};
            }
        // Two teams' issues carry that number: assigning the first could touch the wrong one.
        if (memeNumero.size() > 1) {
            app.log(V, QStringLiteral("•"),
                    QStringLiteral("Plusieurs issues possibles : ") + memeNumero.join(QStringLiteral(", ")));
            AppState *etat = &app;
            demanderQuelleIssue(
                query, [etat, assignee](QString reponse) -> QCoro::Task<std::expected<void, QString>> {
                    ActionEngine moteur(*etat);
                    auto r = co_await moteur.assignLastIssue(assignee, reponse);
                    co_return r;
                });
            co_return std::expected<void, QString>{};
        }
    }
    if (!issue)
        if (const auto t = issueByTitle(query, issues))
            issue = IssueResolue{t->internalId, t->identifier};
    if (!issue && suivi().lastLinearIssue)
        issue = IssueResolue{suivi().lastLinearIssue->id, suivi().lastLinearIssue->identifier};
    if (!issue) {
        app.log(V, QStringLiteral("✕"),
                QStringLiteral(
                    "Quelle issue ? Donne son numéro (ex. « attribue KTR-56 à … ») ou crée-en une d'abord"));
        co_return std::expected<void, QString>{};
    }
    app.log(V, QStringLiteral("✻"),
            QStringLiteral("Cogitating… qui est « ") + Graphemes::debut(assignee, 60) +
                QStringLiteral(" » ?"));
    const auto membres = co_await linearListUsers();
    if (!garde)
        co_return std::expected<void, QString>{};
    if (!membres)
        co_return std::unexpected(membres.error().description());
    const auto membre = linearFindUser(assignee, *membres);
    if (!membre) {
        QStringList noms;
        for (const auto &m : membres->mid(0, 6))
            noms << m.displayName;
        app.log(V, QStringLiteral("✕"),
                QStringLiteral("Destinataire introuvable (membres : ") + noms.join(QStringLiteral(", ")) +
                    u')');
        co_return std::expected<void, QString>{};
    }
    const auto r = co_await linearAssignIssue(issue->id, membre->id);
    if (!garde)
        co_return std::expected<void, QString>{};
    if (!r)
        co_return std::unexpected(r.error().description());
    app.log(V, QStringLiteral("✓"),
            issue->identifier + QStringLiteral(" attribuée à ") + membre->displayName);
    app.addHistory(QStringLiteral("✓"),
                   Lf(QStringLiteral("Linear %@ → %@"), issue->identifier, membre->displayName));
    co_return std::expected<void, QString>{};
}

QString ActionEngine::commentBody(const QString &query, const RouteDecision &decision)
{
    if (decision.comment && !decision.comment->trimmed().isEmpty())
        return decision.comment->trimmed();
    if (const qsizetype deuxPoints = query.indexOf(u':'); deuxPoints >= 0) {
        const QString apres = query.mid(deuxPoints + 1).trimmed();
        if (!apres.isEmpty())
            return apres;
    }
    QStringList mots = query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    static const QRegularExpression reference(QStringLiteral("^[A-Za-z]+-[0-9]+$"));
    static const QStringList vides{"ajoute", "un", "sur", "add", "on", "a"};
    while (!mots.isEmpty()) {
        const QString m = mots.first().toLower();
        if (m.startsWith(u"comment") || vides.contains(m) || Resolve::standaloneNumber(m) ||
            reference.match(mots.first()).hasMatch())
            mots.removeFirst();
        else
            break;
    }
    return mots.join(u' ').trimmed();
}

QCoro::Task<std::expected<void, QString>> ActionEngine::commentOnIssue(QString query, RouteDecision decision)
{
    const auto issue = co_await resolveLinearIssue(query);
    if (!garde)
        co_return std::expected<void, QString>{};
    if (!issue) {
        app.log(V, QStringLiteral("✕"),
                QStringLiteral("Quelle issue commenter ? Donne son numéro (ex. « commente KTR-56 : … »)"));
        co_return std::expected<void, QString>{};
    }
    const QString corps = commentBody(query, decision);
    if (corps.isEmpty()) {
        app.log(V, QStringLiteral("✕"), QStringLiteral("Commentaire vide — dicte le texte après « : »"));
        co_return std::expected<void, QString>{};
    }
    app.log(V, QStringLiteral("⟳"),
            QStringLiteral("Commentaire sur ") + issue->identifier + QStringLiteral("…"));
    const auto r = co_await linearAddComment(issue->id, corps);
    if (!garde)
        co_return std::expected<void, QString>{};
    if (!r)
        co_return std::unexpected(r.error().description());
    app.log(V, QStringLiteral("✓"), QStringLiteral("Commentaire ajouté sur ") + issue->identifier);
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Linear %@ — commentaire : %@"), issue->identifier,
                                           Graphemes::debut(corps, 60)));
    co_return std::expected<void, QString>{};
}
