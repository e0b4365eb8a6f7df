#include "browser/BrancherNavigateur.h"
#include "browser/moteur/Navigateur.h"
#include "door/BudgetPorte.h"
#include "door/PorteApplication.h"
#include "mainwindow/VueRacine.h"
#include "platform/CanalInstance.h"
#include "platform/FilsLaisses.h"
#include "platform/StateDirectory.h"
#include "shell/AppDelegate.h"
#include "shell/AppLanguage.h"
#include "shell/ContexteLancement.h"
#include "shell/Demarrage.h"
#include "state/AppState.h"
#include "platform/DispositionClavier.h"
#include "voice/ToucheGeste.h"
#include "hosts/HotesStore.h"
#include "integrations/LienEntrant.h"
#include "integrations/Secrets.h"
#include "intents/PreConfiance.h"
#include "terminals/PosteTerminaux.h"
#include "voice/VoiceEngine.h"
#include "voice/VoixSysteme.h"
#include "kit/temps/Horloge.h"
#include "kit/agents/CacheDisponibiliteCLI.h"
#include "kit/agents/RechercheOutil.h"

#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>


namespace wx {
const char *versionCoeur();
}

namespace {

// Held for the life of the process; the system drops the lock when the process ends.
std::shared_ptr<void> verrouTenu;

int lancer(int argc, char **argv)
{
    // Before any thread or pipe: the door's share of descriptors is judged against this limit.
    leverLimiteDescripteurs();
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (const auto langue = Demarrage::langueForcee(env, ContexteLancement::demoMode()))
        Langue::setOverride(langue);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QStringList liens = Demarrage::liens(arguments);

    const QString dossierEtat = StateDirectory::url();
    verrouTenu = Demarrage::prendreVerrou(dossierEtat, liens);

    // The web engine's shared graphics context and our local-page scheme come before the app.
    Navigateur::preparerMoteur();
    QGuiApplication app(argc, argv);
    Navigateur::enregistrerTypes();
    // Where right Alt is AltGr, the default voice-command key is one that types nothing; known
    // before any setting reads the keys.
    if (QGuiApplication::platformName() == u"xcb")
        ToucheGeste::poserAltGr(DispositionClavier::altGrSurLAffichage().value_or(false));
    // Tools the login shell's PATH holds count once it has answered; until then the fixed
    // places and our own PATH do.
    RechercheOutil::demarrerCheminConnexion([] { CacheDisponibiliteCLI::partage().oublier(); });
    QGuiApplication::setOrganizationName(QStringLiteral("Wexmoor"));
    QGuiApplication::setApplicationName(QStringLiteral("Wexmoor"));
    // No display name: Qt would append it to every window title, and the main window's title
    // already names the cockpit ("Harlune — 2" while two things wait).
    QGuiApplication::setApplicationVersion(QString::fromLatin1(wx::versionCoeur()));
    QGuiApplication::setDesktopFileName(QStringLiteral("wexmoor"));
    // Connected first, so the window goes the moment the quit begins; whatever still has to
    // end (terminals, voices, the warm child) does so behind it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] {
        for (QWindow *fenetre : QGuiApplication::topLevelWindows())
            fenetre->hide();
    });

    // The one state of the cockpit: restores the session and saves it on quit and SIGTERM.
    // Built before the instance channel opens, so a running cockpit always has it.
    // The voice engine speaks the cockpit's replies aloud.
    AppState::Options options;
    options.parole = creerVoiceEngineCockpit();
    AppState etat(std::move(options));
    // A local claude or codex starts in a folder already trusted in the tool's own settings.
    etat.posteTerminaux().crochets.accorderPreConfiance = [](const AgentCLI &cli, const QString &dossier,
                                                             const QString &home) {
        return PreConfiance::accorder(cli, dossier, home).avertissement;
    };
    BrancherNavigateur::brancher(etat);
    // The control door opens with the root view's set-up and closes at its teardown.
    PorteApplication porte(etat);
    VueRacine vueRacine(etat, {.demarrer = [&porte] { porte.demarrerPorte(); },
                               .arreter = [&porte] { porte.arreterPorte(); }});
    AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                 {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&etat)},
                                  {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(&vueRacine)}});

    CanalInstance canal;
    if (verrouTenu)
        canal.ecouter(dossierEtat);

    AppDelegate delegate;
    delegate.applicationWillFinishLaunching(&canal);
    // The tokens are read from the keychain off the GUI thread before anyone asks.
    Secrets::prechargerJetons();
    // An authorisation ends with a wexmoor://oauth/… link.
    delegate.setGestionnaireURL([&etat](const QUrl &url) { LienEntrant::recevoir(etat, url); });
    porte.vue = [&delegate] { return delegate.window(); };
    QTimer::singleShot(0, &delegate, [&delegate, &etat, liens] {
        delegate.applicationDidFinishLaunching();
        etat.hotes().charger(QDir::homePath());
        for (const QString &lien : liens)
            delegate.handleURL(lien);
    });
    app.exec();
    vueRacine.teardown();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Everything of ours is saved and closed by now. A speech thread still inside the speech
    // client would crash on the libraries' exit-time destructors (seen on a loaded machine,
    // where connecting takes seconds).
    return FilsLaisses::terminer(lancer(argc, argv));
}
