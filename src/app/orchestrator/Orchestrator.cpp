#include "orchestrator/Orchestrator.h"

#include "integrations/RechercheNotion.h"
#include "files/voix/VoixFichiers.h"
#include "focus/FocusCard.h"
#include "scenes/CommandesFocus.h"
#include "scenes/NotesCanvas.h"
#include "background/VeilleWatch.h"
#include "background/Veilleuse.h"
#include "background/VeilleuseLogique.h"
#include "intents/PlanPropose.h"
#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "missions/RegleApprobation.h"

#include "brains/BrainConfig.h"
#include "brains/BrainRouter.h"
#include "hold/CargoIntent.h"
#include "hold/SouteCockpit.h"
#include "brains/JSONExtract.h"
#include "brains/WarmRouter.h"
#include "campaigns/BenchVecuPoints.h"
#include "door/PorteApplication.h"
#include "forge/ForgeMissions.h"
#include "browser/ActionsPage.h"
#include "hosts/HotesStore.h"
#include "integrations/RechercheNotion.h"
#include "integrations/SuiviLinear.h"
#include "intents/CapacitesCatalogue.h"
#include "intents/CrewName.h"
#include "intents/Intents.h"
#include "intents/PiloteVoixHarlune.h"
#include "terminals/TerminauxStore.h"
#include "intents/TireurIntentions.h"
#include "intents/VoixADE.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPHumanize.h"
#include "mcp/MCPManager.h"
#include "orchestrator/Agents.h"
#include "orchestrator/PromptRoutage.h"
#include "orchestrator/WebPilot.h"
#include "orchestrator/ResumesCrew.h"
#include "windows/PresentationFenetres.h"
#include "workshop/OrdresAtelier.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "settings/ReglagesWindow.h"
#include "shell/AgentFeedStore.h"
#include "shell/PulseStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"
#include "voice/FXVocalBus.h"
#include "voice/MainsLibres.h"
#include "voice/ParoleReelle.h"
#include "voice/VoiceEngine.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcOrchestrateur, "wx.orchestrateur")

namespace {

// Lower case, no diacritics, trimmed.
QString normalise(const QString &t)
{
    return Pliage::plier(t).trimmed();
}

int nombreDeMots(const QString &t)
{
    return int(t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size());
}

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
    const QString texte = ParoleReelle::homophonesCuits(ParoleReelle::sansDisfluences(brut)).trimmed();
    if (!dansUnePhrase)
        app.fxVocal().rangSequence = 0;
    if (texte == brut.trimmed())
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Demande : « %@ »"), texte));
    else
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Demande : « %@ » (entendu : « %@ »)"), texte, brut));
    app.refreshIntegrations();
    const QString normal = normalise(texte);
    const QString lower = texte.toLower();

    // A held tool call takes a yes or a no; anything else leaves it held.
    if (app.mcpCockpit().pendingTool()) {
        if (const auto verdict = greenLightVerdict(texte)) {
            if (*verdict)
                app.mcpCockpit().confirmPendingTool();
            else
                app.mcpCockpit().cancelPendingTool();
            co_return;
        }
    }

    // A held page action, the same way.
    if (ActionsPage::de(app).pendingPageAction()) {
        if (const auto verdict = greenLightVerdict(texte)) {
            if (*verdict)
                ActionsPage::de(app).confirmPageAction();
            else
                ActionsPage::de(app).cancelPageAction();
            co_return;
        }
    }

    // The yes or the no to the review offer just spoken.
    if (consommerReponseRevue(app, texte))
        co_return;

    // A spoken rule settles the held approvals, unless it is an answer to the proposed plan.
    if (!app.approbations().attentes().isEmpty()) {
        if (const auto regle = RegleApprobation::analyser(texte)) {
            const QString plie = Intents::plier(texte);
            const bool pourLePlan = missionEnAttenteValidation(app)
                                    && (estMotValidationPlan(plie) || estMotAnnulationPlan(plie)
                                        || Intents::amendementPlan(texte));
            if (!pourLePlan) {
                trancherLotApprobations(app, *regle);
                co_return;
            }
        }
    }

    // The question waiting for an answer.
    if (m_clarification && m_clarification->openEnded &&
        m_clarification->askedAt.msecsTo(app.horloge().maintenant()) > 180'000) {
        setPendingClarification(std::nullopt);
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("Question restée sans réponse — abandonnée.")));
    }
    // Giving the question up is anyone's, the door's too: only answering it may be the user's.
    static const QStringList annulations{"annule",     "annuler",       "abandonne",
                                         "abandonner", "laisse tomber", "stop"};
    if (m_clarification && annulations.contains(normal)) {
        cancelClarification();
        co_return;
    }
    // An agent must not approve its own work: the door's requests never answer such a question,
    // and the door tells its caller so.
    if (m_clarification && m_clarification->humainSeulement && app.entree().tourDeLaPorte()) {
        if (nombreDeMots(texte) < 6) {
            const QString refus = L(QStringLiteral(
                "La porte de commande ne répond pas à cette question : réponds au micro ou dans la barre."));
            app.addHistory(QStringLiteral("✕"), refus);
            if (porte)
                porte->noterRefus(refus);
            co_return;
        }
    } else if (m_clarification) {
        if (!m_clarification->openEnded) {
            const PendingClarification question = *m_clarification;
            setPendingClarification(std::nullopt);
            if (nombreDeMots(texte) < 6) {
                app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Précision reçue : « %@ »"), texte));
                if (question.resume)
                    co_await question.resume(texte);
                co_return;
            }
        }
    }

    static const QStringList annuler{"annule", "annuler", "annule ca", "reviens"};
    if (app.hud().toastUndoLabel() && annuler.contains(normal)) {
        app.performToastUndo();
        co_return;
    }

    // The night: its report told again, or an order to sleep or to stay awake.
    if (VeilleuseCommande::isNightReportQuery(texte)) {
        Veilleuse::raconteLaNuit(app);
        co_return;
    }
    if (const auto ordre = VeilleuseCommande::detect(texte)) {
        if (*ordre == VeilleuseCommand::veille)
            app.veilleWatch().commandeVeille();
        else
            app.veilleWatch().activerMaintienEveille();
        co_return;
    }
    // Wake-word listening switched on or off, typed or spoken.
    if (MainsLibres::traiterCommande(app, texte))
        co_return;

    // The plan that waits for the go-ahead takes a yes, a no or an amendment.
    if (const std::optional<Mission> plan = missionEnAttenteValidation(app)) {
        const QString plie = Intents::plier(texte);
        if (estMotValidationPlan(plie)) {
            validerPlanPropose(app, plan->id);
            co_return;
        }
        if (estMotAnnulationPlan(plie)) {
            rejeterPlanPropose(app, plan->id);
            co_return;
        }
        if (const auto amendement = Intents::amendementPlan(texte)) {
            amenderPlan(app, plan->id, *amendement);
            co_return;
        }
    }

    // « valide le formulaire » names the open page's form: the command grammar would read its
    // « valide » as the approvals' batch rule and swallow it.
    if (const auto action = WebPilot::pageAction(texte);
        action && action->cas == WebPilot::PageActionSpec::Cas::submit && app.tuiles().browserVisible()
        && !ActionsPage::de(app).pendingPageAction() && !Intents::isWeb(lower)) {
        ActionsPage::de(app).requestPageAction(*action);
        co_return;
    }

    // Compound orders, then the command grammar.
    if (voix) {
        const QStringList sessions = voix->sessionsConnues();
        const QStringList scenes = voix->scenesConnues();
        const QStringList consignes = Intents::decouperConsignes(texte, sessions, scenes);
        if (!consignes.isEmpty()) {
            if (consignes.size() > 1)
                app.addHistory(QStringLiteral("•"),
                               Lf(QStringLiteral("%lld consignes, dans l'ordre."), qint64(consignes.size())));
            const bool avant = std::exchange(dansUnePhrase, true);
            for (const QString &consigne : consignes) {
                co_await handle(consigne);
                if (!*vivant)
                    co_return;
            }
            dansUnePhrase = avant;
            co_return;
        }
        if (const auto intent = Intents::ade(texte, sessions, scenes, app.hotes().noms(),
                                             VoixFichiers::fichiersAuRegardNoms(app))) {
            const InstantaneVocal avant = voix->instantaneVocal();
            voix->executerIntentADEBrut(*intent);
            voix->signalerCausalite(*intent, avant);
            co_return;
        }
    }

    // A family of windows brought before the user's eyes.
    static const QStringList lieux{"poste", "missions", "crew", "memoire", "notes"};
    if (const auto lieu = canvasNavIntent(texte, lieux)) {
        TuilesUtilitaires::focusCible(app, *lieu);
        co_return;
    }

    // The focus music tile.
    if (isFocusIntent(texte)) {
        TuilesUtilitaires::setFocus(app, true);
        co_return;
    }

    // The browser card itself, as the palette's entry opens it: no brain is needed for that.
    if (isBrowserIntent(texte)) {
        TuilesUtilitaires::setBrowser(app, true);
        co_return;
    }

    // An agent's screen read out, as the door's `lire` does: no brain is needed for that either.
    if (porte && voix)
        if (const auto nom = lectureEcranIntent(texte, app.terminaux().noms())) {
            const IntentionHarlune lire{IntentionHarlune::Lire{*nom, false}};
            if (const auto reponse = PiloteVoixHarlune(app, *porte, *voix, true).executer(lire)) {
                app.addHistory(QStringLiteral("•"), *reponse);
                app.say(*reponse);
            }
            co_return;
        }

    // A label for the window in focus, as the door's `nommer_zone` puts it.
    if (porte)
        if (const auto nom = nommageZoneIntent(texte)) {
            const ReponsePorte r = porte->nommerZonePorte(*nom, QString());
            const QString phrase = r.ok ? r.spoken_text.value_or(QString()) : r.error.value_or(QString());
            if (!r.ok)
                app.addHistory(QStringLiteral("✕"), phrase);
            app.say(phrase);
            co_return;
        }

    // A question about the open page.
    if (Intents::isPageRead(lower)) {
        ActionsPage::de(app).readCurrentPage(texte);
        co_return;
    }

    // Memory.
    if (Intents::isMemory(lower) || Agents::faitARetenir(texte)) {
        RouteDecision d;
        d.agent = AgentKind::Scribe;
        d.intent = QStringLiteral("mémoire");
        enqueue(AgentKind::Scribe, QStringLiteral("→ Mémoire"), [this, texte]() -> QCoro::Task<void> {
            Agents agents(app);
            co_await agents.runScribe(texte);
        });
        co_return;
    }

    // The cargo hold: a workbook, the hold itself, or a line of it. A chained request goes on.
    if (!splitFirstFollowup(texte)) {
        const CargoIntent soute = CargoIntent::classify(texte);
        const auto *ligne = std::get_if<CargoIntent::Ligne>(&soute.cas);
        if (std::holds_alternative<CargoIntent::MontreFichier>(soute.cas)
            || std::holds_alternative<CargoIntent::ListeSoute>(soute.cas) || (ligne && !hasActionVerb(texte))) {
            enqueue(AgentKind::Chercheur, QStringLiteral("→ Soute"),
                    [this, vivant, soute, texte]() -> QCoro::Task<void> {
                        app.setStatus(AgentKind::Chercheur, AgentStatus::Working);
                        app.log(AgentKind::Chercheur, QStringLiteral("⟳"),
                                L(QStringLiteral("Lecture de la soute…")));
                        std::optional<SouteCockpit::Reponse> reponse;
                        if (const auto *fichier = std::get_if<CargoIntent::MontreFichier>(&soute.cas))
                            reponse = co_await app.soute().showClasseur(fichier->indice, texte);
                        else if (const auto *l = std::get_if<CargoIntent::Ligne>(&soute.cas))
                            reponse = co_await app.soute().runLigne(l->query, texte);
                        else
                            reponse = co_await app.soute().showSoute();
                        // A state torn down during the reading ends it too.
                        if (!*vivant)
                            co_return;
                        // The log ends on the answer, not on the reading that led to it.
                        if (reponse)
                            app.log(AgentKind::Chercheur, reponse->glyphe, reponse->texte);
                        app.setStatus(AgentKind::Chercheur, AgentStatus::Done);
                    });
            co_return;
        }
    }

    // An order for the open page, held for the green light.
    if (app.tuiles().browserVisible() && !ActionsPage::de(app).pendingPageAction() && !Intents::isWeb(lower)) {
        if (const auto action = WebPilot::pageAction(texte)) {
            ActionsPage::de(app).requestPageAction(*action);
            co_return;
        }
    }

    // A video link to play, or words to look a video up with.
    if (lower.contains(u"youtu"))
        if (const auto cible = FocusCard::cible(texte)) {
            CommandesFocus::playYouTube(app, *cible);
            co_return;
        }
    if (const auto requete = youtubeSearchQuery(texte)) {
        CommandesFocus::searchYouTube(app, *requete);
        co_return;
    }
    // The voice keys live in the settings window.
    if (const auto montrer = connectionsIntent(texte)) {
        if (*montrer) {
            ReglagesWindow::partage().present(SectionReglages::voix);
            app.addHistory(QStringLiteral("✓"), L(QStringLiteral("Réglages — voix (clés)")));
        } else {
            app.showToast(L(QStringLiteral("Les clés vivent dans Réglages ▸ Voix (⌘,).")).replace(u'⌘', QStringLiteral("Ctrl+")));
        }
        co_return;
    }
    // A look-up in Notion, answered on a result card.
    if (const auto recherche = notionSearchQuery(texte)) {
        RechercheNotion::notionSearchAndShow(app, *recherche);
        co_return;
    }

    // A crew role called by name.
    if (const auto appel = addressedAgent(texte)) {
        const auto [kind, reste] = *appel;
        app.addHistory(QStringLiteral("⟳"), Lf(QStringLiteral("Appel direct : %@ (%@)"), crewName(kind), AgentKinds::title(kind)));
        QString ordre = reste;
        std::optional<QString> suiteOrdre;
        if (const auto coupe = splitFirstFollowup(reste)) {
            ordre = coupe->head;
            suiteOrdre = coupe->tail;
        }
        RouteDecision d = heuristic(ordre.isEmpty() ? texte : ordre, app);
        d.agent = kind;
        d.followup = suiteOrdre;
        app.say(Lf(QStringLiteral("%@ sur le coup"), crewName(kind)));
        const QString query = ordre.isEmpty() ? texte : ordre;
        enqueue(kind, QStringLiteral("→ ") + crewName(kind), [this, vivant, d, query]() -> QCoro::Task<void> {
            Agents agents(app);
            co_await agents.run(d.agent, query, d);
            if (*vivant)
                co_await suite(d, false);
        });
        co_return;
    }

    // A post-it for the canvas.
    if (const auto note = parseNote(texte)) {
        NotesCanvas::addNote(app, *note);
        app.addHistory(QStringLiteral("✓"),
                       Lf(QStringLiteral("Note épinglée : « %@ »"), Graphemes::debut(*note, 50)));
        co_return;
    }

    // Generated cards: a new one, an order to a live one, a share, a retouch.
    if (OrdresAtelier::traiter(app, texte))
        co_return;

    // The small language model of the intents, when it is switched on.
    if (voix && porte && ReglageMoteurIntentions::actif()) {
        const auto *voixEngine = dynamic_cast<const VoiceEngine *>(&app.parole());
        const AdresseVoix adresse = voixEngine && voixEngine->enConversation() ? AdresseVoix::microOuvert
                                                                                : AdresseVoix::pressionTouche;
        // A newer request drops this one's answer, as it drops the spoken one.
        auto abandon = std::make_shared<bool>(false);
        app.entree().annulation = [abandon] { *abandon = true; };
        const auto verdict = co_await TireurIntentions::traduire(app, texte, adresse);
        if (!*vivant || *abandon)
            co_return;
        if (verdict && TireurIntentions::executer(app, *porte, *voix, *verdict, adresse))
            co_return;
    }

    // Routing.
    app.beginActivity(L(QStringLiteral("Routage…")));
    const RouteDecision decision = co_await route(texte);
    if (!*vivant)
        co_return;
    app.endActivity();
    if (m_clarification && m_clarification->openEnded && (decision.answersPending || decision.intent == u"incompris")) {
        const PendingClarification question = *m_clarification;
        setPendingClarification(std::nullopt);
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Précision reçue : « %@ »"), texte));
        if (question.resume)
            co_await question.resume(texte);
        co_return;
    }
    if (decision.intent == u"incompris") {
        incompris(texte, decision);
        co_return;
    }
    app.addHistory(QStringLiteral("⟳"),
                   Lf(QStringLiteral("Routé vers l'agent %@ (%@)"), AgentKinds::title(decision.agent), decision.intent));
    if (!decision.intent.isEmpty())
        app.say(MCPHumanize::capitalizedFirst(decision.intent));
    const auto coupe = splitFirstFollowup(texte);
    const QString query = coupe ? coupe->head : texte;
    enqueue(decision.agent, QStringLiteral("→ agent ") + AgentKinds::title(decision.agent),
            [this, vivant, decision, query]() -> QCoro::Task<void> {
                Agents agents(app);
                co_await agents.run(decision.agent, query, decision);
                if (*vivant)
                    co_await suite(decision, true);
            });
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
    const auto vivant = m_vivant;
    if (const auto coupe = splitFirstFollowup(texte)) {
        RouteDecision d = co_await route(coupe->head);
        QString suiteTexte = coupe->tail;
        if (d.followup && !d.followup->trimmed().isEmpty())
            suiteTexte += QStringLiteral(" puis ") + *d.followup;
        d.followup = suiteTexte;
        co_return d;
    }
    if (Intents::isCapacites(Pliage::plier(texte))) {
        RouteDecision d;
        d.agent = AgentKind::Verificateur;
        d.intent = QStringLiteral("capacités");
        co_return d;
    }
    const QList<MCPTool> &outils = app.mcp().tools();
    if (auto d = mcpHeuristic(Pliage::plier(texte), app, true); d && d->tool) {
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
        if (d.followup && !replie(texte).contains(replie(*d.followup))) {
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
