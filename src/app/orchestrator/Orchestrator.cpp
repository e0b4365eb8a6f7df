#include "orchestrator/Orchestrator.h"

#include "brains/BrainConfig.h"
#include "brains/BrainRouter.h"
#include "brains/JSONExtract.h"
#include "brains/WarmRouter.h"
#include "campaigns/BenchVecuPoints.h"
#include "forge/ForgeMissions.h"
#include "integrations/SuiviLinear.h"
#include "intents/CapacitesCatalogue.h"
#include "intents/CrewName.h"
#include "intents/Intents.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPManager.h"
#include "orchestrator/Agents.h"
#include "orchestrator/PromptRoutage.h"
#include "orchestrator/RouteDemande.h"
#include "orchestrator/ResumesCrew.h"
#include "windows/PresentationFenetres.h"
#include "shell/AgentFeedStore.h"
#include "shell/PulseStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "state/CascadeEchap.h"
#include "voice/FXVocalBus.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOrchestrateur, "wx.orchestrateur")

namespace {

// A follow-up the model wrote, folded as the request is.
QString replie(const QString &t)
{
    return Pliage::plier(t).simplified();
}

QCoro::Task<void> reprendre(std::function<QCoro::Task<void>(QString)> resume, QString reponse)
{
    co_await resume(reponse);
}

} // namespace

// ---------------------------------------------------------------- the role queues

struct Orchestrator::File {
    struct Entree {
        QString label;
        Travail travail;
        bool activiteRendue = false;
    };
    std::deque<std::shared_ptr<Entree>> attente;
    std::shared_ptr<Entree> courant;
    bool enCours = false;
};

void Orchestrator::startLinearPolling()
{
    m_linear->startLinearPolling();
}

Orchestrator::Orchestrator(AppState &app)
    : app(app), m_linear(std::make_unique<SuiviLinear>(app)), m_resumes(std::make_unique<ResumesCrew>(app))
{
    PresentationFenetres::repliDeterministe = [](const QList<LogLine> &logs) {
        return ResumesVivants::repliDeterministe(logs).resume;
    };
    // Escape drops the question the cockpit waits on.
    app.cascadeEchap().installer(
        CascadeEchap::Etape::question, [this] { return m_clarification.has_value(); }, [this] { cancelClarification(); });
    CockpitMCP &mcp = app.mcpCockpit();
    mcp.advanceChainIfClear = [this] { advanceChainIfClear(); };
    mcp.abandonDeferredChain = [this](const QString &raison) { abandonDeferredChain(raison); };
}

Orchestrator::~Orchestrator()
{
    *m_vivant = false;
    app.cascadeEchap().installer(CascadeEchap::Etape::question, {}, {});
    CockpitMCP &mcp = app.mcpCockpit();
    mcp.advanceChainIfClear = nullptr;
    mcp.abandonDeferredChain = nullptr;
}

void Orchestrator::enqueue(AgentKind kind, const QString &label, Travail travail)
{
    auto &f = m_files[kind];
    if (!f)
        f = std::make_shared<File>();
    app.beginActivity(label);
    if (app.apparence().zenMode())
        app.apparence().zenReveal(kind);
    f->attente.push_back(std::make_shared<File::Entree>(File::Entree{label, std::move(travail)}));
    if (!f->enCours)
        derouler(kind);
}

QCoro::Task<void> Orchestrator::derouler(AgentKind kind)
{
    const auto vivant = m_vivant;
    const std::shared_ptr<File> f = m_files[kind];
    f->enCours = true;
    while (!f->attente.empty()) {
        f->courant = f->attente.front();
        f->attente.pop_front();
        co_await f->courant->travail();
        if (!*vivant)
            co_return;
        // A stop has already given this work's activity back.
        if (!std::exchange(f->courant->activiteRendue, true))
            app.endActivity();
        if (app.apparence().zenMode())
            app.apparence().zenScheduleHide(kind);
        f->courant.reset();
    }
    f->enCours = false;
}

int Orchestrator::enFile(AgentKind kind) const
{
    const auto it = m_files.find(kind);
    if (it == m_files.end())
        return 0;
    return int(it->second->attente.size()) + (it->second->courant ? 1 : 0);
}

// Every work of the role goes, the running one as well as those behind it, and each gives its
// activity back once.
void Orchestrator::stopAgent(AgentKind kind)
{
    const auto it = m_files.find(kind);
    if (it == m_files.end())
        return;
    const std::shared_ptr<File> f = it->second;
    m_files.erase(it);
    for (const auto &e : f->attente)
        if (!std::exchange(e->activiteRendue, true))
            app.endActivity();
    f->attente.clear();
    if (f->courant && !std::exchange(f->courant->activiteRendue, true))
        app.endActivity();
    app.log(kind, QStringLiteral("✕"), L(QStringLiteral("Interrompu par l'humain (ce qui était déjà parti reste parti)")));
    app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("%@ interrompu"), crewName(kind)));
    app.setStatus(kind, AgentStatus::Idle);
    if (const auto *travail = std::get_if<Scenes::AgentWork>(&app.scene()); travail && travail->kind == kind)
        app.setScene(Scenes::Overview{}, QStringLiteral("agent-stopped"));
}

void Orchestrator::dispatchStructured(const RouteDecision &decision, const QString &query)
{
    if (!decision.intent.isEmpty())
        app.say(decision.intent.left(1).toUpper() + decision.intent.mid(1));
    enqueue(decision.agent, QStringLiteral("→ carte (") + AgentKinds::title(decision.agent) + u')',
            [this, decision, query]() -> QCoro::Task<void> {
                Agents agents(app);
                co_await agents.run(decision.agent, query, decision);
            });
}

// ---------------------------------------------------------------- questions and chains

void Orchestrator::setPendingClarification(std::optional<PendingClarification> question)
{
    const std::optional<AgentKind> avant = m_clarification ? m_clarification->agent : std::nullopt;
    m_clarification = std::move(question);
    const std::optional<AgentKind> apres = m_clarification ? m_clarification->agent : std::nullopt;
    if (avant && avant != apres && app.agentFeed().panel(*avant).status == AgentStatus::Listening)
        app.setStatus(*avant, AgentStatus::Idle);
    if (!m_clarification)
        setPendingForm(std::nullopt);
}

void Orchestrator::setPendingForm(std::optional<ClarifyForm> form)
{
    if (form == m_form)
        return;
    m_form = std::move(form);
    emit app.pendingFormChanged();
}

void Orchestrator::submitClarifyForm(const QString &reponse)
{
    if (!m_clarification)
        return;
    const PendingClarification question = *m_clarification;
    setPendingClarification(std::nullopt);
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Précision (formulaire) : « %@ »"), reponse));
    if (!question.resume)
        return;
    // The work that asked goes on once the card's click has returned.
    const auto vivant = m_vivant;
    QMetaObject::invokeMethod(
        &app,
        [vivant, resume = question.resume, reponse] {
            if (*vivant)
                (void)reprendre(resume, reponse);
        },
        Qt::QueuedConnection);
}

void Orchestrator::cancelClarification()
{
    if (!m_clarification && !m_form)
        return;
    if (app.forge().feuVertEnAttente()) {
        app.forge().cancelForgeMission();
        return;
    }
    if (m_clarification) {
        // The question stands in only when no phrase raised it; a blank one that did gives no line.
        const bool promptSeul = !m_clarification->sourcePhrase;
        BenchVecuPoints::noter(app, {.phrase = promptSeul ? m_clarification->prompt : *m_clarification->sourcePhrase,
                                     .signal = QStringLiteral("clarificationAbandoned"),
                                     .context = promptSeul ? std::optional(QStringLiteral("prompt seul")) : std::nullopt});
    }
    setPendingClarification(std::nullopt);
    setPendingForm(std::nullopt);
    app.addHistory(QStringLiteral("✕"), L(QStringLiteral("Clarification abandonnée")));
    app.say(L(QStringLiteral("Clarification abandonnée.")));
    abandonDeferredChain(QStringLiteral("clarification abandonnée"));
    app.choreograph(QStringLiteral("clarify-cancelled"), true, false);
}

void Orchestrator::abandonDeferredChain(const QString &raison)
{
    const QString suite = deferredFollowup.value_or(QString()).trimmed();
    deferredFollowup.reset();
    if (suite.isEmpty())
        return;
    app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Suite abandonnée : « %@ » (rien n'a été exécuté)"), suite));
    app.say(L(QStringLiteral("J'abandonne aussi la suite de la demande.")));
    BenchVecuPoints::noter(app, {.phrase = suite, .signal = QStringLiteral("clarificationAbandoned"), .context = raison});
}

void Orchestrator::advanceChainIfClear()
{
    if (app.mcpCockpit().pendingTool() || m_clarification)
        return;
    const QString suite = deferredFollowup.value_or(QString()).trimmed();
    deferredFollowup.reset();
    if (suite.isEmpty())
        return;
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Temps suivant : « %@ »"), suite));
    handle(suite);
}

// What a crew role's work does once it is over: the rest of a chained request.
QCoro::Task<void> Orchestrator::suite(RouteDecision decision, bool apresRoutage)
{
    const QString f = decision.followup.value_or(QString()).trimmed();
    if (f.isEmpty())
        co_return;
    if (app.mcpCockpit().pendingTool()) {
        deferredFollowup = f;
        co_return;
    }
    if (!m_clarification) {
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Temps suivant : « %@ »"), f));
        co_await handle(f);
        co_return;
    }
    deferredFollowup = f;
    PendingClarification copie = *m_clarification;
    auto reprise = m_clarification->resume;
    copie.askedAt = app.horloge().maintenant();
    if (!apresRoutage) {
        copie.agent.reset();
        copie.openEnded = false;
    }
    const auto vivant = m_vivant;
    copie.resume = [this, reprise, vivant](QString reponse) -> QCoro::Task<void> {
        if (reprise)
            co_await reprise(reponse);
        if (*vivant)
            advanceChainIfClear();
    };
    setPendingClarification(std::move(copie));
}

// ---------------------------------------------------------------- the pipeline

QCoro::Task<void> Orchestrator::handle(QString brut)
{
    const auto vivant = m_vivant;
    const Demande demande = Demande::depuis(brut);
    if (!dansUnePhrase)
        app.fxVocal().rangSequence = 0;
    if (demande.texte == brut.trimmed())
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Demande : « %@ »"), demande.texte));
    else
        app.addHistory(QStringLiteral("•"),
                       Lf(QStringLiteral("Demande : « %@ » (entendu : « %@ »)"), demande.texte, brut));
    app.refreshIntegrations();
    for (const EtapeDemande &etape : RouteDemande::etapes()) {
        if (const auto *simple = std::get_if<EtapeSimple>(&etape.faire)) {
            if ((*simple)(*this, demande))
                co_return;
        } else if (co_await std::get<EtapeAttendue>(etape.faire)(*this, demande) || !*vivant) {
            co_return;
        }
    }
}

void Orchestrator::incompris(const QString &texte, const RouteDecision &decision)
{
    app.addHistory(QStringLiteral("✕"),
                   Lf(QStringLiteral("Pas compris : « %@ »"), Graphemes::debut(texte, 60)));
    app.say(CapacitesCatalogue::enonceIncompris(CapacitesCatalogue::sections(app.capacitesEtat())));
    BenchVecuPoints::noter(app, {.phrase = texte,
                                 .agent = toRaw(decision.agent),
                                 .intent = QStringLiteral("incompris"),
                                 .signal = QStringLiteral("incompris")});
    app.setCapacitesVisible(true);
}

// ---------------------------------------------------------------- routing

const QString &Orchestrator::routingSystemPrompt()
{
    static const QString texte = PromptRoutage::instructions() + QStringLiteral("\n\n");
    return texte;
}

QString Orchestrator::routingMessage(const QString &texte) const
{
    QStringList lignes;
    for (const AgentPanel &p : app.agentFeed().agents())
        lignes << QStringLiteral("- ") + toRaw(p.kind) + QStringLiteral(" (") + crewName(p.kind) + QStringLiteral("): ")
                      + AgentStatuses::label(p.status);
    QString attente;
    if (m_clarification && m_clarification->openEnded)
        attente = pendingQuestionLine(m_clarification->agent, m_clarification->prompt);
    return routingDynamicMessage(texte, lignes.join(u'\n'), app.mcp().routingCatalogCompact(160), attente);
}

RouteDecision Orchestrator::rescueIncompris(RouteDecision decision, const QString &texte)
{
    if (decision.intent == u"incompris") {
        const RouteDecision h = heuristic(texte, app);
        if (h.intent != u"incompris") {
            app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Routeur LLM incompris — repêché par la grammaire (%@)"), h.intent));
            decision = h;
        }
    }
    return fillNamedServerRead(decision, texte, app.mcp().tools());
}

QCoro::Task<std::optional<RouteDecision>> Orchestrator::demanderCascade(QString prompt, double delai, bool &erreur,
                                                                        QString &description)
{
    erreur = false;
    const BrainRouter::ResultatServi r = co_await app.brain().completeServed(prompt, delai, BrainTask::routing);
    if (!r) {
        erreur = true;
        description = ::description(r.error());
        co_return std::nullopt;
    }
    if (const auto objet = JSONExtract::firstObject(r->text))
        co_return decode(*objet);
    co_return std::nullopt;
}

QCoro::Task<RouteDecision> Orchestrator::route(QString texte)
{
    const QString plie = Pliage::plier(texte);
    co_return co_await route(std::move(texte), plie);
}

QCoro::Task<RouteDecision> Orchestrator::route(QString texte, QString plie)
{
    const auto coupe = splitFirstFollowup(texte);
    co_return co_await route(std::move(texte), std::move(plie), coupe);
}

QCoro::Task<RouteDecision> Orchestrator::route(QString texte, QString plie, std::optional<Coupe> coupe)
{
    const auto vivant = m_vivant;
    if (coupe) {
        RouteDecision d = co_await route(coupe->head);
        QString suiteTexte = coupe->tail;
        if (d.followup && !d.followup->trimmed().isEmpty())
            suiteTexte += QStringLiteral(" puis ") + *d.followup;
        d.followup = suiteTexte;
        co_return d;
    }
    if (Intents::isCapacites(plie)) {
        RouteDecision d;
        d.agent = AgentKind::Verificateur;
        d.intent = QStringLiteral("capacités");
        co_return d;
    }
    const QList<MCPTool> &outils = app.mcp().tools();
    if (auto d = mcpHeuristic(plie, app, true); d && d->tool) {
        for (const MCPTool &t : outils)
            if (t.id() == *d->tool)
                co_return *d;
    }
    const QSet<QString> disponibles = app.brain().available();
    if (disponibles.isEmpty()) {
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("Aucun cerveau disponible — routage heuristique.")));
        co_return heuristic(texte, app);
    }
    // A follow-up the model wrote must be the user's own words, or it would run something never asked.
    auto retenue = [&](RouteDecision d) {
        d = rescueIncompris(std::move(d), texte);
        if (d.followup && !plie.simplified().contains(replie(*d.followup))) {
            qCWarning(lcOrchestrateur).noquote() << "suite du modèle absente de la demande, ignorée :" << *d.followup;
            d.followup.reset();
        }
        return d;
    };
    const QString message = routingMessage(texte);
    const auto primaire = BrainRouter::primary(BrainTask::routing, BrainConfig::load(), disponibles, app.brain().known());
    if (primaire == u"claude") {
        const auto reponse = co_await WarmRouter::shared().route(message, 30);
        if (!*vivant)
            co_return RouteDecision{};
        if (reponse) {
            if (const auto objet = JSONExtract::firstObject(*reponse))
                if (const auto d = decode(*objet))
                    co_return retenue(*d);
        }
    }
    const QString prompt = routingSystemPrompt() + message;
    bool erreur = false;
    QString description;
    auto d = co_await demanderCascade(prompt, 45, erreur, description);
    if (!*vivant)
        co_return RouteDecision{};
    if (d)
        co_return retenue(*d);
    if (erreur) {
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Routage LLM : nouvel essai (%@)"), description));
        app.showToast(L(QStringLiteral("Routage : 2e essai…")));
        app.pulse().setOrchestratorStatus(L(QStringLiteral("routage — 2e essai…")));
    }
    d = co_await demanderCascade(prompt, 60, erreur, description);
    if (!*vivant)
        co_return RouteDecision{};
    if (d)
        co_return retenue(*d);
    if (erreur)
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Routage LLM indisponible (%@) — heuristique."), description));
    co_return heuristic(texte, app);
}
