#include "mcp/CockpitMCP.h"
#include "mcp/SlackMessage.h"

#include "mcp/MCPHumanize.h"
#include "mcp/MCPRunner.h"
#include "mcp/ToolResultsModel.h"
#include "brains/BrainRouter.h"
#include "integrations/Secrets.h"
#include "canvas/Choregraphe.h"
#include "canvas/SourcesCanvas.h"
#include "missions/ApprobationsEtat.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"
#include "state/EntreeDemandes.h"
#include "state/HudStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

Q_DECLARE_LOGGING_CATEGORY(lcMCP)

namespace {

QVariantMap enCarte(const MCPServerStatus &s)
{
    return {{QStringLiteral("name"), s.name},
            {QStringLiteral("state"), toRaw(s.state)},
            {QStringLiteral("detail"), s.detail},
            {QStringLiteral("toolCount"), s.toolCount}};
}

QVariantList enListe(const QList<MCPServerStatus> &statuts)
{
    QVariantList l;
    for (const MCPServerStatus &s : statuts)
        l.append(enCarte(s));
    return l;
}

QStringList cassees(const QList<MCPServerStatus> &statuts)
{
    QStringList noms;
    for (const MCPServerStatus &s : statuts)
        if (s.casse())
            noms.append(s.name);
    return noms;
}

QString idCarte(const QUuid &id)
{
    return QStringLiteral("tool.") + id.toString(QUuid::WithoutBraces).toUpper();
}

bool debugMCP()
{
    static const bool actif = qgetenv("WX_MCP_DEBUG") == "1";
    return actif;
}

} // namespace

CockpitMCP::CockpitMCP(AppState &app, MCPManager::Options options)
    : app(app), m_mcp(std::make_unique<MCPManager>(std::move(options))), m_resultats(std::make_unique<ToolResultsModel>())
{
    // Escape drops a held call; a realtime yes or no decides it.
    app.cascadeEchap().installer(
        CascadeEchap::Etape::outilEnAttente, [this] { return m_pending.has_value(); }, [this] { cancelPendingTool(); });
    auto suivant = app.entree().verdictTenu.prendre();
    app.entree().verdictTenu = [this, suivant](bool oui) {
        if (m_pending) {
            oui ? confirmPendingTool() : cancelPendingTool();
            return true;
        }
        return suivant && suivant(oui);
    };
    // At night, or while several crew tasks run, a guarded call joins the approvals queue
    // instead of waiting on its own card.
    differerOutil = [&app](const PendingToolCall &call) { ::differerOutil(app, call); };
    // A Slack request rarely names ids: the channel, the member and the text are found first.
    reprendreSlack = [&app](MCPTool tool, QString argsJSON, QString requestText, std::optional<QString> intent) {
        return SlackMessage::reprendre(app, std::move(tool), std::move(argsJSON), std::move(requestText), std::move(intent));
    };
    // The canvas keeps room for the held call's card and sizes the result cards.
    app.choregraphe().sources.pendingTool = [this] { return m_pending.has_value(); };
    app.choregraphe().sources.carteOutil = [this](const QString &uuid) -> std::optional<SourcesCanvas::CarteOutil> {
        const QUuid id(uuid);
        for (const ToolResultCardModel &c : m_resultats->cartes())
            if (c.id == id)
                return SourcesCanvas::CarteOutil{c.summary, c.toolQualified};
        return std::nullopt;
    };
    modeApprobationFile = [&app] { return modeApprobation(app) == ModeApprobation::differe; };
    // The brains' cascade writes the repairs and the summaries.
    QPointer<AppState> etat(&app);
    cerveau.disponible = [etat] {
        if (!etat)
            return false;
        const QList<BrainPtr> &cerveaux = etat->brain().brains();
        return std::any_of(cerveaux.begin(), cerveaux.end(), [](const BrainPtr &b) { return b->isAvailable(); });
    };
    cerveau.completer = [etat](QString prompt, double timeout, BrainTask task) -> QCoro::Task<std::optional<QString>> {
        if (!etat)
            co_return std::nullopt;
        const std::optional<QString> langue;
        const BrainRouter::ResultatServi servi = co_await etat->brain().completeServed(prompt, timeout, task, langue);
        if (!servi)
            co_return std::nullopt;
        co_return servi->text;
    };
    // The result cards on the canvas, and what their sizes depend on.
    SourcesCanvas &sources = app.choregraphe().sources;
    sources.toolResults = [this] { return m_resultats->ids(); };
    sources.carteOutil = [this](const QString &uuid) -> std::optional<SourcesCanvas::CarteOutil> {
        const auto carte = m_resultats->carte(QUuid::fromString(uuid));
        if (!carte)
            return std::nullopt;
        return SourcesCanvas::CarteOutil{carte->summary, carte->toolQualified};
    };
    // No server outlives the cockpit: each group is ended, killed after a grace, reaped.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { m_mcp->arreterTout(std::chrono::milliseconds(1500)); });
}

CockpitMCP::~CockpitMCP()
{
    app.choregraphe().sources.toolResults = nullptr;
    app.choregraphe().sources.pendingTool = nullptr;
    app.choregraphe().sources.carteOutil = nullptr;
}

// ---- Start and statuses ----

void CockpitMCP::startMCP()
{
    if (m_demarre)
        return;
    m_demarre = true;
    QPointer<CockpitMCP> moi(this);
    m_mcp->repairBrain = [moi](QString prompt) -> QCoro::Task<std::optional<QString>> {
        if (!moi || !moi->cerveau.disponible || !moi->cerveau.completer || !moi->cerveau.disponible())
            co_return std::nullopt;
        const auto completer = moi->cerveau.completer.fonction();
        const std::optional<QString> reponse = co_await completer(prompt, 30, BrainTask::routing);
        co_return reponse;
    };
    m_mcp->onStatusChange = [this](const QList<MCPServerStatus> &statuts) { surStatuts(statuts); };
    reloadMCP();
    BusWx::observer(NomsWx::wxReloadConnections, this, [moi](const QVariant &) {
        QMetaObject::invokeMethod(
            moi.data(),
            [moi] {
                if (!moi)
                    return;
                // Tokens changed in the keychain are read again.
                Secrets::oublierJetons();
                Secrets::prechargerJetons();
                moi->app.refreshIntegrations();
                moi->app.showToast(L(QStringLiteral("Connexions rechargées")));
            },
            Qt::QueuedConnection);
    });
    BusWx::observer(NomsWx::wxMCPStatusRequest, this, [moi](const QVariant &) {
        QMetaObject::invokeMethod(
            moi.data(),
            [moi] {
                if (moi)
                    BusWx::instance().poster(NomsWx::wxMCPStatus,
                                             QVariantMap{{QStringLiteral("statuses"), enListe(moi->m_statuses)}});
            },
            Qt::QueuedConnection);
    });
}

void CockpitMCP::reloadMCP()
{
    QPointer<AppState> etat(&app);
    m_mcp->reload([etat](const QString &glyph, const QString &texte) {
        if (etat)
            etat->addHistory(glyph, texte);
    });
}

void CockpitMCP::surStatuts(const QList<MCPServerStatus> &statuts)
{
    const QStringList avant = cassees(m_statuses);
    m_statuses = statuts;
    emit mcpStatusesChanged();
    BusWx::instance().poster(NomsWx::wxMCPStatus, QVariantMap{{QStringLiteral("statuses"), enListe(statuts)}});
    if (debugMCP()) {
        QStringList lignes;
        for (const MCPServerStatus &s : statuts)
            lignes.append(QStringLiteral("%1 %2 (%3)%4")
                              .arg(s.name, toRaw(s.state))
                              .arg(s.toolCount)
                              .arg(s.detail.isEmpty() ? QString() : QStringLiteral(" ") + s.detail));
        qCInfo(lcMCP).noquote() << QStringLiteral("[mcp] statuts : ") + lignes.join(QStringLiteral(" ; "));
        if (std::any_of(statuts.begin(), statuts.end(),
                        [](const MCPServerStatus &s) { return s.state == MCPServerStatus::Etat::connected; }))
            qCInfo(lcMCP).noquote() << QStringLiteral("[mcp] catalogue :\n") + m_mcp->routingCatalogCompact(160);
    }
    for (const QString &nom : cassees(statuts)) {
        if (avant.contains(nom))
            continue;
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Connexion « %@ » en panne"), nom));
        app.showToast(Lf(QStringLiteral("Connexion « %@ » en panne — voir Réglages ▸ Comptes & clés"), nom));
        break;
    }
}

QVariantList CockpitMCP::statutsPourVue() const
{
    return enListe(m_statuses);
}

// ---- Green light ----

void CockpitMCP::requestGreenLight(PendingToolCall call)
{
    if (differerOutil && modeApprobationFile && modeApprobationFile()) {
        differerOutil(call);
        return;
    }
    const QString q = call.tool.id();
    const QString cible = MCPHumanize::forEar(MCPHumanize::spokenConfirmation(q, call.resolvedTarget));
    m_pending = std::move(call);
    emit pendingToolChanged();
    // The layout pass below places the card: the scene changes without one of its own.
    if (!std::holds_alternative<Scenes::Overview>(app.scene()))
        app.poserScene(Scenes::Overview{});
    app.addHistory(QStringLiteral("✻"), Lf(QStringLiteral("Feu vert demandé : %@"), q));
    app.say(Lf(QStringLiteral("Feu vert requis : %@. Dites « vas-y » pour exécuter, « annule » sinon."), cible));
    const QString annonce = Lf(QStringLiteral("Feu vert requis : %@. Vas-y pour exécuter, Annuler sinon."), cible);
    if (!annonce.isEmpty())
        emit app.hud().annonce(annonce);
    app.choreograph(QStringLiteral("mcp-pending"), true, false);
    if (app.veilleuse()) {
        const QString ligne = Lf(QStringLiteral("Feu vert préparé (en attente jusqu'au réveil) : %@"), q);
        if (noterNuit)
            noterNuit(q);
        app.addHistory(QStringLiteral("☾"), ligne);
    }
}

void CockpitMCP::confirmPendingTool()
{
    if (!m_pending)
        return;
    const PendingToolCall call = *std::exchange(m_pending, std::nullopt);
    emit pendingToolChanged();
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Feu vert donné : %@"), call.tool.id()));
    app.choreograph(QStringLiteral("mcp-confirmed"), true, false);
    if (call.surFeuVert) {
        call.surFeuVert();
        if (advanceChainIfClear)
            advanceChainIfClear();
        return;
    }
    const QPointer<CockpitMCP> moi(this);
    [](QPointer<CockpitMCP> moi, AppState *etat, PendingToolCall call) -> QCoro::Task<> {
        co_await MCPRunner(*etat).execute(call.tool, call.argsJSON, call.requestText, call.intent);
        if (moi && moi->advanceChainIfClear)
            moi->advanceChainIfClear();
    }(moi, &app, call);
}

void CockpitMCP::cancelPendingTool()
{
    if (!m_pending)
        return;
    const PendingToolCall call = *std::exchange(m_pending, std::nullopt);
    emit pendingToolChanged();
    app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Annulé : %@ (rien n'a été exécuté)"), call.tool.id()));
    app.say(L(QStringLiteral("Annulé. Rien n'est parti.")));
    const QString phrase = call.requestText.trimmed();
    if (noterBench && !phrase.isEmpty())
        noterBench({phrase, call.intent, call.tool.id(), call.argsJSON, QStringLiteral("greenLightCancelled"), std::nullopt});
    app.choreograph(QStringLiteral("mcp-cancelled"), true, false);
    if (abandonDeferredChain)
        abandonDeferredChain(QStringLiteral("feu vert annulé"));
}

QVariantMap CockpitMCP::pendingPourVue() const
{
    if (!m_pending)
        return {};
    // Each value whole: the user approves what they read, never a value cut in its middle.
    QVariantList arguments;
    for (const auto &[cle, valeur] : m_pending->argsPretty())
        arguments.append(QVariantMap{{QStringLiteral("key"), cle},
                                     {QStringLiteral("label"), MCPHumanize::keyLabel(cle)},
                                     {QStringLiteral("value"), valeur}});
    return {{QStringLiteral("server"), m_pending->tool.server},
            {QStringLiteral("qualified"), m_pending->tool.id()},
            {QStringLiteral("title"), MCPHumanize::title(m_pending->tool.id(), m_pending->intent)},
            {QStringLiteral("target"), m_pending->resolvedTarget.value_or(QString())},
            {QStringLiteral("arguments"), arguments}};
}

// ---- Result cards ----

void CockpitMCP::addToolResult(ToolResultCardModel carte)
{
    for (const ToolResultCardModel &sortie : m_resultats->ajouter(std::move(carte)))
        app.choregraphe().oublierLeNoeud(idCarte(sortie.id));
    app.choreograph(QStringLiteral("tool-result"), true, false);
}

void CockpitMCP::setToolResultSummary(const QUuid &id, const QString &summary)
{
    m_resultats->setSummary(id, summary);
}

void CockpitMCP::removeToolResult(const QUuid &id)
{
    if (!m_resultats->retirer(id))
        return;
    app.choregraphe().oublierLeNoeud(idCarte(id));
    app.choreograph(QStringLiteral("tool-result-close"), true, false);
}
