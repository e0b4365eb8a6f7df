#include "voice/VoixSysteme.h"
#include "voice/VoiceEngine.h"

#include "kit/temps/Horloge.h"

#include "platform/CanalInstance.h"
#include "platform/InstanceLock.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// speech-dispatcher started on demand can outlive its client when no sound server answers; its
// socket lies under the test's own home, so that path finds the daemons this test started.
void arreterSpeechd(const QString &dossier)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool nombre = false;
        const int n = pid.toInt(&nombre);
        if (!nombre)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray ligne = f.readAll();
        if (ligne.startsWith("/usr/bin/speech-dispatcher") && ligne.contains(dossier.toLocal8Bit()))
            ::kill(n, SIGKILL);
    }
}

// The machine's own speech modules, not the silent one every test process is given.
struct ModulesDeLaMachine {
    QTemporaryDir dossier;
    const QByteArray avant = qgetenv("XDG_CONFIG_HOME");
    ModulesDeLaMachine() { qputenv("XDG_CONFIG_HOME", dossier.path().toUtf8()); }
    ~ModulesDeLaMachine()
    {
        if (avant.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", avant);
    }
    ModulesDeLaMachine(const ModulesDeLaMachine &) = delete;
    ModulesDeLaMachine &operator=(const ModulesDeLaMachine &) = delete;
};

struct Compte {
    int fins = 0;
    int arrets = 0;
};

// Lets the event loop run for `ms`, long after a 1 ms guard would have gone off.
void laisserPasser(int ms)
{
    bool passe = false;
    QTimer::singleShot(ms, [&] { passe = true; });
    ASSERT_TRUE(wxtest::attendre([&] { return passe; }));
}

} // namespace

TEST(FinEnonce, EndsEachUtteranceExactlyOnce)
{
    struct Cas {
        const char *nom;
        std::function<void(FinEnonce &, Compte &)> apres; // what happens once the line started
        Compte attendu;
    };
    const std::vector<Cas> cas{
        // speech-dispatcher never says the line ended: the guard stops the voice and ends it.
        {"guard", [](FinEnonce &, Compte &) {}, {1, 1}},
        {"natural end", [](FinEnonce &f, Compte &) { f.finNaturelle(); }, {1, 0}},
        {"natural end twice",
         [](FinEnonce &f, Compte &) {
             f.finNaturelle();
             f.finNaturelle();
         },
         {1, 0}},
        {"stopped", [](FinEnonce &f, Compte &) { f.annuler(); }, {0, 0}},
        // The forced stop reports "ready" at once: still a single end.
        {"stop reports ready", [](FinEnonce &, Compte &) {}, {1, 1}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        FinEnonce f;
        Compte n;
        const bool rapporte = std::string(c.nom) == "stop reports ready";
        f.commencer(
            1, [&] { ++n.fins; },
            [&] {
                ++n.arrets;
                if (rapporte)
                    f.finNaturelle();
            });
        EXPECT_TRUE(f.enCours());
        c.apres(f, n);
        laisserPasser(50);
        EXPECT_EQ(n.fins, c.attendu.fins);
        EXPECT_EQ(n.arrets, c.attendu.arrets);
        EXPECT_FALSE(f.enCours());
    }
}

TEST(FinEnonce, ANewLineDropsTheEndOfThePreviousOne)
{
    FinEnonce f;
    int premiere = 0, seconde = 0;
    f.commencer(
        1, [&] { ++premiere; }, [] {});
    f.commencer(
        60000, [&] { ++seconde; }, [] {});
    laisserPasser(50);
    EXPECT_EQ(premiere, 0);
    EXPECT_EQ(seconde, 0);
    f.finNaturelle();
    EXPECT_EQ(premiere, 0);
    EXPECT_EQ(seconde, 1);
}

TEST(VoixSysteme, TheGuardGrowsWithTheLine)
{
    EXPECT_GE(VoixSysteme::gardePourTexte(QString()), 3000);
    // A long reply must not be cut by a guard sized for a short one.
    EXPECT_GT(VoixSysteme::gardePourTexte(QString(400, QLatin1Char('a'))),
              VoixSysteme::gardePourTexte(QStringLiteral("Bonjour")) + 400 * 70);
}

// The real speechd voice on this machine, usually with no sound server: whether it speaks,
// fails or stays "speaking", the line ends and the voice comes back to rest.
TEST(VoixSysteme, ALineOnSpeechDispatcherAlwaysEnds)
{
    ModulesDeLaMachine machine;
    VoixSysteme voix(QStringLiteral("speechd"), [](const QString &) { return 300; });
    if (!voix.disponible())
        GTEST_SKIP() << "no speech-dispatcher engine here";
    int fins = 0;
    voix.dire(QStringLiteral("Bonjour"), QStringLiteral("fr-FR"), 0.0, [&] { ++fins; });
    EXPECT_TRUE(voix.parle());
    ASSERT_TRUE(wxtest::attendre([&] { return fins > 0; }, 10000));
    laisserPasser(400);
    EXPECT_EQ(fins, 1);
    EXPECT_FALSE(voix.parle());
    arreterSpeechd(QDir::homePath());
}

// speech-dispatcher going away under a live voice must not take the cockpit with it.
TEST(VoixSysteme, AWriteToAClosedSocketFailsInsteadOfKillingTheProcess)
{
    VoixSysteme voix(QStringLiteral("moteur-absent"));
    int bouts[2];
    ASSERT_EQ(::pipe(bouts), 0);
    ::close(bouts[0]);
    errno = 0;
    EXPECT_EQ(::write(bouts[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(bouts[1]);
}

TEST(VoixSysteme, AMissingEngineSaysSoInFrenchAndTheEngineComesBackToRest)
{
    wxtest::EnFrancais fr;
    {
        auto r = UserDefaults::ouvrir();
        r->remove("ttsEnabled");
        r->remove("ttsBackend");
    }
    auto voix = std::make_unique<VoixSysteme>(QStringLiteral("moteur-absent"));
    EXPECT_FALSE(voix->disponible());
    VoiceEngine::Dependances d;
    d.synthese = std::move(voix);
    d.sousTests = [] { return false; };
    VoiceEngine moteur(std::move(d));

    moteur.speak(QStringLiteral("Ada a fini."));
    EXPECT_EQ(moteur.statusMessage(),
              QStringLiteral("Voix du système indisponible — vérifiez speech-dispatcher"));
    EXPECT_FALSE(moteur.enTrainDeParler());
    // The next line is not stuck behind the first one.
    moteur.speak(QStringLiteral("Encore."));
    EXPECT_FALSE(moteur.enTrainDeParler());
}

TEST(VoixSysteme, TheCockpitStartsAndQuitsWithNoSoundServer)
{
    const QString programme = wxtest::builtProgram(QStringLiteral("wexmoor"));
    ASSERT_FALSE(programme.isEmpty());
    QTemporaryDir racine;
    const QString etat = racine.filePath(QStringLiteral("etat"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PULSE_SERVER"), racine.filePath(QStringLiteral("pas-de-son")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), racine.path());
    // The machine's own speech modules, whose voices take seconds to list at the start.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), racine.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.start(programme);
    ASSERT_TRUE(p.waitForStarted(5000));
    // Listening on its channel means the start went past the voice engine's set-up.
    ASSERT_TRUE(
        wxtest::attendre([&] { return QFileInfo::exists(CanalInstance::cheminSocket(etat)); }, 15000));
    EXPECT_EQ(p.state(), QProcess::Running);
    p.terminate();
    // Quitting waits for the system voice's first connection, which a loaded machine can
    // stretch to several seconds.
    const bool fini = p.waitForFinished(30000);
    if (!fini)
        p.kill();
    arreterSpeechd(env.value(QStringLiteral("HOME"), QDir::homePath()));
    arreterSpeechd(racine.path());
    ASSERT_TRUE(fini);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
}

// A speech daemon that takes the connection and never answers keeps the speech thread inside
// its client past the quit's wait: the cockpit still saves, ends at once and ends cleanly, never
// through the libraries' exit-time destructors under that thread's feet.
TEST(VoixSysteme, TheCockpitQuitsCleanlyWhileTheSpeechClientIsStillConnecting)
{
    const QString programme = wxtest::builtProgram(QStringLiteral("wexmoor"));
    ASSERT_FALSE(programme.isEmpty());
    QTemporaryDir racine;
    // Listening only: the kernel queues the client's connection and nobody ever replies.
    QLocalServer muet;
    ASSERT_TRUE(muet.listen(racine.filePath(QStringLiteral("speechd.sock"))));
    const QString etat = racine.filePath(QStringLiteral("etat"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), racine.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), racine.path());
    env.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + muet.fullServerName());
    p.setProcessEnvironment(env);
    p.start(programme);
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(
        wxtest::attendre([&] { return QFileInfo::exists(CanalInstance::cheminSocket(etat)); }, 15000));
    p.terminate();
    const bool fini = p.waitForFinished(30000);
    if (!fini)
        p.kill();
    ASSERT_TRUE(fini) << "the quit waited on the speech client";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(etat).filePath(QStringLiteral("session.json"))));
}
