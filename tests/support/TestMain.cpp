#include "support/TestSupport.h"

#include "platform/FilsLaisses.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <unistd.h>

#if defined(WX_TEST_MAIN_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    // A private home and XDG tree for this process: tests never see or touch the user's files.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/wx-test-home-XXXXXX"));
    if (home.isValid()) {
        wxtest::habiter(home.path().toUtf8());
        // The speech daemon a cockpit of the tests starts speaks through one silent module with
        // a voice a language: with the machine's modules, listing their voices took the speech
        // client and the daemon seconds of CPU at each start. A test about the machine's own
        // voice gives itself another configuration folder.
        const QString parole = home.path() + QStringLiteral("/.config/speech-dispatcher");
        wxtest::ecrireFichier(parole + QStringLiteral("/speechd.conf"),
                              "AddModule \"muet\" \"sd_generic\" \"muet.conf\"\n"
                              "DefaultModule muet\n"
                              "AudioOutputMethod \"alsa\"\n"
                              "AudioALSADevice \"null\"\n");
        wxtest::ecrireFichier(parole + QStringLiteral("/modules/muet.conf"),
                              "GenericExecuteSynth \"true\"\n"
                              "GenericLanguage \"fr\" \"fr\" \"utf-8\"\n"
                              "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
                              "AddVoice \"fr\" \"MALE1\" \"fr\"\n"
                              "AddVoice \"en\" \"MALE1\" \"en\"\n");
        qunsetenv("HARLUNE_CONTROL_URL");
        qunsetenv("HARLUNE_CONTROL_TOKEN");
        qunsetenv("HARLUNE_NODE_ID");
        qunsetenv("WX_SUPPORT_DIR");
        // A tmux server of the process's own: the user's (their cockpit's sessions, or the one
        // `make test` runs inside) would show as survivors and take the tests' commands.
        qunsetenv("TMUX");
        qunsetenv("TMUX_PANE");
        if (QDir().mkdir(home.path() + QStringLiteral("/tmux")))
            qputenv("TMUX_TMPDIR", (home.path() + QStringLiteral("/tmux")).toUtf8());
        // The runtime folder too: without one, every sound client of the process and of its
        // children makes its own folder in /tmp and leaves it there.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            const QString run = home.path() + QStringLiteral("/run");
            if (QDir().mkdir(run) &&
                QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", run.toUtf8());
        }
        // A run under CI is marked so in its environment, and the terminal tools our users run read
        // the marks (gemini's interface library drops its interactive screen for "CI",
        // "CONTINUOUS_INTEGRATION" or any "CI_" name): the tests' agents live as on a desktop.
        QList<QByteArray> marques;
        for (char **e = environ; e && *e; ++e) {
            const QByteArray entree(*e);
            const QByteArray nom = entree.left(entree.indexOf('='));
            if (nom == "CI" || nom == "CONTINUOUS_INTEGRATION" || nom.startsWith("CI_"))
                marques.append(nom);
        }
        for (const QByteArray &nom : marques)
            qunsetenv(nom.constData());
        // The machine's desktop is not the tests'. The locale they are written in, which every
        // Debian system has; xdg-open with no desktop session to hand a file to, no mailcap
        // entry (run-mailcap would give a page to the machine's browser) and no browser of the
        // user's; only the fonts scripts/install-deps brings. A test about one of these sets
        // its own.
        QList<QByteArray> locales;
        for (char **e = environ; e && *e; ++e) {
            const QByteArray entree(*e);
            const QByteArray nom = entree.left(entree.indexOf('='));
            if (nom.startsWith("LC_"))
                locales.append(nom);
        }
        for (const QByteArray &nom : locales)
            qunsetenv(nom.constData());
        qunsetenv("LANGUAGE");
        qputenv("LANG", "C.UTF-8");
        for (const char *nom :
             {"XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
              "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP", "BROWSER"})
            qunsetenv(nom);
        // Named, so that xdg-open does not ask the session bus which desktop runs.
        qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
        const QString mailcap = home.path() + QStringLiteral("/mailcap");
        wxtest::ecrireFichier(mailcap, {});
        qputenv("MAILCAPS", mailcap.toUtf8());
        const QString polices = home.path() + QStringLiteral("/fonts.conf");
        wxtest::ecrirePolices(polices, home.path() + QStringLiteral("/.cache/fontconfig"));
        qputenv("FONTCONFIG_FILE", polices.toUtf8());
        qunsetenv("FONTCONFIG_PATH");
        // Every cockpit a test starts keeps its usual start: no tutorial at first launch.
        qputenv("WX_BREVET", "0");
        // The desktop's settings are the run's own: a developer's switched-off animations change
        // nothing a test sees, and a test may switch them.
        if (qEnvironmentVariableIsEmpty("GSETTINGS_BACKEND"))
            qputenv("GSETTINGS_BACKEND", "memory");
        // Qt settles the settings folder once per process, from the HOME of its first use: a case
        // giving itself a HOME would leave its folder to every later case of the process, and
        // bring it back after removing it. Every case of the process shares this home's instead.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, home.path() + QStringLiteral("/.config"));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int resultat = RUN_ALL_TESTS();
    // Every case chosen was skipped (a program or a device this machine lacks): the code CTest
    // reports as skipped rather than passed.
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    if (resultat == 0 && tests.test_to_run_count() > 0 &&
        tests.skipped_test_count() == tests.test_to_run_count())
        resultat = 77;
    // No speech daemon started on demand by this process or its children outlives it. Each
    // cockpit's own daemons were ended, late ones included, when the cockpit was.
    if (home.isValid())
        wxtest::arreterSpeechdSous(home.path(), false);
    wxtest::arreterSpeechdOrphelins();
    // A test's system voice may have left its thread inside the speech client, as a cockpit can:
    // the process then ends without running destructors, so the private home goes first.
    if (home.isValid())
        home.remove();
    return FilsLaisses::terminer(resultat);
}
