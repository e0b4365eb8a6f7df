#include "voice/VoixSysteme.h"
#include "voice/TTSRepli.h"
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
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <QTimer>

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <csignal>
#include <mutex>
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

// What the stand-in speech objects of one test saw, read from the test's thread.
struct Plateau {
    std::mutex verrou;
    QStringList dites;
    int vivants = 0;
    int plusVivants = 0; // most alive at once
    int faits = 0;
    int etatInitial = QTextToSpeech::Ready; // the first state of the next one made
    QObject *actuel = nullptr;
};

// A speech object that starts each line at once and ends it when the test says.
class MoteurFactice final : public MoteurTTS {
public:
    explicit MoteurFactice(std::shared_ptr<Plateau> p) : p_(std::move(p))
    {
        std::lock_guard l(p_->verrou);
        p_->plusVivants = std::max(p_->plusVivants, ++p_->vivants);
        ++p_->faits;
        etat_ = p_->etatInitial;
        p_->actuel = this;
    }
    ~MoteurFactice() override
    {
        std::lock_guard l(p_->verrou);
        --p_->vivants;
        p_->actuel = nullptr;
    }
    int etat() const override { return etat_; }
    void dire(const QString &texte, const QString &, double) override
    {
        {
            std::lock_guard l(p_->verrou);
            p_->dites << texte;
        }
        changer(QTextToSpeech::Speaking);
    }
    void arreter() override { changer(QTextToSpeech::Ready); }
    void changer(int e)
    {
        etat_ = e;
        emit etatChange(e);
    }

private:
    std::shared_ptr<Plateau> p_;
    int etat_ = QTextToSpeech::Ready;
};

std::shared_ptr<ParoleSysteme> paroleFactice(const std::shared_ptr<Plateau> &p)
{
    return std::make_shared<ParoleSysteme>(QStringLiteral("factice"),
                                           [p] { return std::make_unique<MoteurFactice>(p); });
}

QStringList dites(Plateau &p)
{
    std::lock_guard l(p.verrou);
    return p.dites;
}

// The line being said ends on its own, on the speech thread as the real client reports it.
void finirLigne(Plateau &p)
{
    std::lock_guard l(p.verrou);
    ASSERT_NE(p.actuel, nullptr);
    QMetaObject::invokeMethod(
        p.actuel, [m = static_cast<MoteurFactice *>(p.actuel)] { m->changer(QTextToSpeech::Ready); });
}

int filsDeVoix()
{
    int n = 0;
    for (const QString &t :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/comm").arg(t));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "voix-systeme")
            ++n;
    }
    return n;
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

// Two voices on the one speech object (the voice engine's and the announcements'): each hears
// of its own lines only, and one stopping never stops nor ends the other.
TEST(VoixSysteme, TwoVoicesSharingTheSystemVoiceEndOnlyTheirOwnLines)
{
    struct Cas {
        const char *nom;
        std::function<void(VoixSysteme &a, VoixSysteme &b, Plateau &)> apres; // both lines asked
        QStringList ditesAttendues;
        int finsA, finsB;
    };
    const std::vector<Cas> cas{
        {"the second line waits for the first and ends on its own",
         [](VoixSysteme &, VoixSysteme &b, Plateau &p) {
             EXPECT_EQ(dites(p), QStringList{"Ada a fini."});
             finirLigne(p);
             ASSERT_TRUE(wxtest::attendre([&] { return dites(p).size() == 2; }));
             EXPECT_TRUE(b.parle()) << "the first line's end ended the second";
             finirLigne(p);
         },
         {"Ada a fini.", "Tâche lancée."},
         1,
         1},
        {"the first voice cut short lets the second speak",
         [](VoixSysteme &a, VoixSysteme &b, Plateau &p) {
             a.arreterNet();
             ASSERT_TRUE(wxtest::attendre([&] { return dites(p).size() == 2; }));
             EXPECT_TRUE(b.parle());
             finirLigne(p);
         },
         {"Ada a fini.", "Tâche lancée."},
         0,
         1},
        {"a waiting line dropped is never said",
         [](VoixSysteme &, VoixSysteme &b, Plateau &p) {
             b.arreterNet();
             finirLigne(p);
         },
         {"Ada a fini."},
         1,
         0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        auto plateau = std::make_shared<Plateau>();
        auto parole = paroleFactice(plateau);
        VoixSysteme a(parole, [](const QString &) { return 60000; });
        VoixSysteme b(parole, [](const QString &) { return 60000; });
        ASSERT_TRUE(wxtest::attendre([&] { return a.pret() && b.pret(); }));
        int finsA = 0, finsB = 0;
        a.dire(QStringLiteral("Ada a fini."), QStringLiteral("fr-FR"), 1.0, [&] { ++finsA; });
        b.dire(QStringLiteral("Tâche lancée."), QStringLiteral("fr-FR"), 0.5, [&] { ++finsB; });
        ASSERT_TRUE(wxtest::attendre([&] { return !dites(*plateau).isEmpty(); }));
        c.apres(a, b, *plateau);
        ASSERT_TRUE(wxtest::attendre([&] { return !a.parle() && !b.parle(); }));
        laisserPasser(50);
        EXPECT_EQ(dites(*plateau), c.ditesAttendues);
        EXPECT_EQ(finsA, c.finsA);
        EXPECT_EQ(finsB, c.finsB);
    }
}

// The announcements' voice fails to reach its engine and is made again for its next line, while
// the voice engine's lives on: the speech object is made again in place, never beside another.
TEST(VoixSysteme, OneSpeechObjectThroughAFailureAndItsRecovery)
{
    auto plateau = std::make_shared<Plateau>();
    plateau->etatInitial = QTextToSpeech::Error;
    auto parole = paroleFactice(plateau);
    VoixSysteme duMoteur(parole);
    TTSRepli::Dependances d;
    d.synthese = [parole] { return std::make_unique<VoixSysteme>(parole); };
    d.fournisseur = [] { return std::nullopt; };
    d.sousTests = [] { return false; };
    TTSRepli annonces(std::move(d));
    annonces.preparer();
    ASSERT_TRUE(wxtest::attendre([&] { return parole->pret(); }));
    EXPECT_TRUE(duMoteur.enEchec());
    {
        std::lock_guard l(plateau->verrou);
        plateau->etatInitial = QTextToSpeech::Ready;
    }
    annonces.dire(QStringLiteral("Ada a fini."));
    ASSERT_TRUE(wxtest::attendre([&] { return dites(*plateau) == QStringList{"Ada a fini."}; }));
    EXPECT_TRUE(duMoteur.disponible()) << "the voice engine's voice came back with it";
    std::lock_guard l(plateau->verrou);
    EXPECT_EQ(plateau->faits, 2);
    EXPECT_EQ(plateau->plusVivants, 1);
}

// The cockpit's two system voices on the real plug-in, its daemon out of reach: one speech
// thread, one speech object, and still one once the announcements' voice is made again after
// the failure. (A reachable daemon adds its client's reader thread, under the same name.)
TEST(VoixSysteme, TheCockpitsSystemVoicesHoldOneSpeechObjectThroughAFailure)
{
    // A thread an earlier voice left inside a slow speech client ends once that client is done.
    ASSERT_TRUE(wxtest::attendre([] { return filsDeVoix() == 0; }, 30000));
    QTemporaryDir racine;
    const QByteArray avant = qgetenv("SPEECHD_ADDRESS");
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + racine.filePath(QStringLiteral("personne.sock")).toUtf8());
    const auto remettre = qScopeGuard([&] {
        avant.isNull() ? qunsetenv("SPEECHD_ADDRESS") : qputenv("SPEECHD_ADDRESS", avant);
        wxtest::arreterSpeechdSous(racine.path(), false);
    });
    auto duMoteur = std::make_unique<VoixSysteme>();
    if (!duMoteur->disponible())
        GTEST_SKIP() << "no speech-dispatcher engine here";
    auto annonces = std::make_unique<VoixSysteme>();
    ASSERT_TRUE(wxtest::attendre([&] { return duMoteur->enEchec() && annonces->enEchec(); }, 30000));
    EXPECT_EQ(filsDeVoix(), 1);
    // What the announcements do after a failure: a new voice, then the failed one goes.
    auto encore = std::make_unique<VoixSysteme>();
    annonces = std::move(encore);
    ASSERT_TRUE(wxtest::attendre([&] { return annonces->enEchec(); }, 30000));
    EXPECT_EQ(filsDeVoix(), 1);
    annonces.reset();
    duMoteur.reset();
    EXPECT_TRUE(wxtest::attendre([] { return filsDeVoix() == 0; }));
}
