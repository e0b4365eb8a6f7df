#include "browser/moteur/Navigateur.h"
#include "door/BudgetPorte.h"
#include "kit/agents/CacheDisponibiliteCLI.h"
#include "kit/agents/RechercheOutil.h"
#include "kit/temps/Horloge.h"
#include "kit/theme/PoliceTerminal.h"
#include "platform/BusSession.h"
#include "platform/ChoixRendu.h"
#include "platform/DispositionClavier.h"
#include "platform/FilsLaisses.h"
#include "platform/StateDirectory.h"
#include "shell/AppLanguage.h"
#include "shell/CompositionCockpit.h"
#include "shell/ContexteLancement.h"
#include "shell/Demarrage.h"
#include "voice/ToucheGeste.h"

#include <QGuiApplication>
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
    // Before anything that may reach D-Bus, and before any thread: a bus of our own where the
    // display has none, rather than one autolaunched that outlives us.
    BusSession::assurer();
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
    // Before the first Qt Quick window: its renderer depends on what would draw it.
    ChoixRendu::choisir(env);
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
    // The terminal faces are unpacked meanwhile, not when the first terminal opens.
    PoliceTerminal::preparer();
    // Connected first, so the window goes the moment the quit begins; whatever still has to
    // end (terminals, voices, the warm child) does so behind it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] {
        for (QWindow *fenetre : QGuiApplication::topLevelWindows())
            fenetre->hide();
    });

    CompositionCockpit cockpit({.dossierEtat = dossierEtat, .verrouTenu = bool(verrouTenu), .liens = liens});
    app.exec();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Everything of ours is saved and closed by now. A speech thread still inside the speech
    // client would crash on the libraries' exit-time destructors (seen on a loaded machine,
    // where connecting takes seconds).
    const int code = lancer(argc, argv);
    BusSession::terminer();
    return FilsLaisses::terminer(code);
}
