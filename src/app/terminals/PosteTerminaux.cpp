#include "terminals/PosteTerminaux.h"

#include "transcripts/CibleJournal.h"

#include "brains/BrainRouter.h"
#include "brains/CLIRunner.h"
#include "headless/Comptes.h"
#include "integrations/Appeau.h"
#include "platform/UserDefaults.h"
#include "scenes/OperationsScenes.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/DialogueFeuVert.h"
#include "terminals/EnvTerminal.h"
#include "terminals/SessionsLocales.h"
#include "terminals/SondeTmux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QClipboard>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

// ssh gives up connecting after this many seconds; the whole run after the second figure.
constexpr int delaiConnexionRenommage = 5;
constexpr double delaiRenommage = 15;

} // namespace

PosteTerminaux::PosteTerminaux(AppState &app) : m_app(app), m_appFaible(&app)
{
    m_survivants = new StoreSurvivants(m_registre, this);
    m_survivants->surRebrancher = [this](const Survivant &s) { rebrancherSurvivant(s); };
    m_survivants->surConfirmerFin = [this](const Survivant &s) { terminerSurvivant(s); };
    installerCrochetsParDefaut();
    // A tmux session keeps the new call sign too, here or on its host, so that it comes back
    // under it.
    connect(&app.terminaux(), &TerminauxStore::terminalRenomme, this,
            [this](const QString &id, const QString &nom) {
                const auto s = m_app.terminaux().session(id);
                if (!s || !s->tmux)
                    return;
                if (s->hote) {
                    const auto arguments = CommandeSSH::sansSurveillance(
                        *s->hote, CommandeSSH::commandeIndicatif(*s->tmux, nom), delaiConnexionRenommage);
                    if (arguments)
                        [](QStringList arguments) -> QCoro::Task<void> {
                            (void)co_await CLIRunner::run(CommandeSSH::binaire, arguments,
                                                          EnvTerminal::environnementProcessus(),
                                                          delaiRenommage);
                        }(*arguments);
                    return;
                }
                if (const auto tmux = binaireTmuxLocal())
                    SondeTmux::executer(*tmux, SessionsLocales::argumentsIndicatif(*s->tmux, nom), {});
            });
}

PosteTerminaux::~PosteTerminaux()
{
    for (const QString &chemin : std::as_const(m_fichiersEnv))
        QFile::remove(chemin);
}

void PosteTerminaux::installerCrochetsParDefaut()
{
    crochets.allerAuDossier = [this](const QString &dossier) {
        OperationsScenes::allerAuDossier(m_app, dossier);
    };
    crochets.attacherTerminalALaScene = [this](const QString &id, const std::optional<QString> &tmux) {
        OperationsScenes::attacherTerminalALaScene(m_app, id, tmux);
    };
    crochets.detacherTerminalDesScenes = [this](const QString &id) {
        OperationsScenes::detacherTerminalDesScenes(m_app, id);
    };
    crochets.noterTmuxDeScene = [this](const QString &hote, const QString &tmux) {
        OperationsScenes::noterTmuxDeScene(m_app, hote, tmux);
    };
    crochets.oublierTmuxDistant = [this](const QString &hote, const QString &tmux) {
        OperationsScenes::oublierTmuxDistant(m_app, hote, tmux);
    };
    crochets.oublierTmuxLocal = [this](const QString &tmux) {
        OperationsScenes::oublierTmuxLocal(m_app, tmux);
    };
    crochets.accorderPreConfiance = [](const AgentCLI &, const QString &, const QString &) {
        return std::optional<QString>();
    };
    // The accounts live in the cockpit's settings file, where the settings window keeps them.
    crochets.envComptes = [](const QString &idCli) {
        return Comptes::envSupplement(idCli, *UserDefaults::ouvrir());
    };
    crochets.reprendre = CibleJournal::reprendre;
    // The resumed conversation's transcript becomes the session's claim.
    crochets.suivreTranscript = [this](const QString &session, const QString &cwd, const QString &fil) {
        CibleJournal::oublier(m_app.dossierEtat(), session);
        CibleJournal::noter(CibleJournal::cheminTranscript(fil, cwd), m_app.dossierEtat(), session);
    };
    crochets.nomsCartesChat = [] { return QStringList{}; };
    crochets.lireApprobation = ApprobationTUI::lire;
    crochets.agentOuvert = [] {};
    crochets.appelerLAppeau = [this](const EvenementAppeau &e) { Appeau::appelerLAppeau(m_app, e); };
    crochets.annoncerAuHarlune = [](const QString &) { return false; };
    crochets.passeAnnonces = [](const QDateTime &) {};
    crochets.evaluerAttentes = [](const QDateTime &) {};
    crochets.oublierAttentes = [](const QString &) {};
    // No on-device model here: summaries come from a brain of the router when one has its
    // key, else from the screen itself.
    crochets.modeleLocal = [] { return false; };
    crochets.cerveauDisponible = [this] { return !m_app.brain().available().isEmpty(); };
    crochets.produireResume =
        [this](ModeResume mode, QString, AgentCLI cli,
               QString extrait) -> QCoro::Task<std::optional<ResumesVivants::TitreResume>> {
        if (mode != ModeResume::cascade)
            co_return std::nullopt;
        // Only the router is held across the wait: the hook may be replaced meanwhile.
        BrainRouter &routeur = m_app.brain();
        const BrainRouter::ResultatServi servi = co_await routeur.completeServed(
            ResumesVivants::promptCascadeTampon(cli, extrait), 30, BrainTask::extraction);
        if (!servi)
            co_return std::nullopt;
        co_return ResumesVivants::lire(servi->text);
    };
    crochets.demanderFeuVert = [](FeuVert f) -> QCoro::Task<bool> {
        co_return co_await DialogueFeuVert::demander(f.message, f.texte, f.bouton);
    };
    crochets.presserPapiers = [](const QString &texte) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        QClipboard *presse = QGuiApplication::clipboard();
        presse->clear();
        presse->setText(texte);
    };
}

void PosteTerminaux::plusTard(std::chrono::milliseconds delai, std::function<void()> action)
{
    const quint64 cle = ++m_prochainDiffere;
    m_differes.insert(cle, std::shared_ptr<Echeance>(m_app.horloge().apres(delai, [this, cle, action] {
                          const auto tenue = m_differes.take(cle);
                          action();
                      })));
}

QString PosteTerminaux::dossierLancements() const
{
    return QDir(m_app.dossierEtat()).filePath(QStringLiteral("lancements"));
}

void PosteTerminaux::oublierFichierEnv(const QString &session)
{
    const QString chemin = m_fichiersEnv.take(session);
    if (!chemin.isEmpty())
        QFile::remove(chemin);
}

void PosteTerminaux::amenerDevant(const QString &session)
{
    m_app.fenetres().setFocusId(session);
    m_app.terminaux().setDernierRegarde(session);
}

std::optional<QString> PosteTerminaux::binaireTmuxLocal() const
{
    return SessionsLocales::cheminTmux(
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), std::nullopt));
}
