#include "platform/pty/ProcessusPty.h"

#include "support/Attente.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <thread>

namespace {

ProcessusPty::Lancement sh(const QString &script)
{
    return {.programme = QStringLiteral("/bin/sh"),
            .arguments = {QStringLiteral("-c"), script},
            .environnement = {QStringLiteral("PATH=/usr/bin:/bin"), QStringLiteral("TERM=xterm-256color")},
            .dossier = QStringLiteral("/tmp"),
            .colonnes = 100,
            .lignes = 30};
}

struct Enregistreur {
    explicit Enregistreur(ProcessusPty &pty)
    {
        QObject::connect(&pty, &ProcessusPty::donnees, [this](const QByteArray &b) { sortie += b; });
        QObject::connect(&pty, &ProcessusPty::fini, [this](const ProcessusPty::Fin &f) { fin = f; });
    }
    QByteArray sortie;
    std::optional<ProcessusPty::Fin> fin;
};

} // namespace

TEST(ProcessusPty, ExitCodeSizeFolderAndEnvironmentReachTheChild)
{
    ProcessusPty pty;
    Enregistreur e(pty);
    ASSERT_TRUE(
        pty.demarrer(sh(QStringLiteral("stty size; pwd; echo \"[$TERM]\"; echo \"[$HOME]\"; exit 3"))));
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 5000));
    EXPECT_EQ(e.fin->code, std::optional<int>(3));
    EXPECT_TRUE(e.sortie.contains("30 100"));
    EXPECT_TRUE(e.sortie.contains("/tmp"));
    EXPECT_TRUE(e.sortie.contains("[xterm-256color]"));
    EXPECT_TRUE(e.sortie.contains("[]")) << "nothing is inherited beyond the given environment";
}

TEST(ProcessusPty, DeathBySignalHasNoExitCode)
{
    ProcessusPty pty;
    Enregistreur e(pty);
    ASSERT_TRUE(pty.demarrer(sh(QStringLiteral("echo pret; exec sleep 30"))));
    ASSERT_TRUE(wxtest::attendre([&] { return e.sortie.contains("pret"); }, 5000));
    pty.tuer();
    EXPECT_FALSE(e.fin.has_value()) << "the end is reported after tuer() returns";
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 5000));
    EXPECT_FALSE(e.fin->code.has_value());
    EXPECT_EQ(e.fin->signal, SIGKILL);
}

TEST(ProcessusPty, TypingAndResizingReachTheChild)
{
    ProcessusPty pty;
    Enregistreur e(pty);
    ASSERT_TRUE(pty.demarrer(sh(QStringLiteral("trap 'stty size' WINCH; read l; echo \"lu:$l\"; read l2"))));
    pty.ecrire("bonjour\n");
    // The trap is set before the echo: a resize seen after it is always caught.
    ASSERT_TRUE(wxtest::attendre([&] { return e.sortie.contains("lu:bonjour"); }, 5000));
    pty.redimensionner(120, 40);
    pty.ecrire("\n");
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 5000));
    EXPECT_TRUE(e.sortie.contains("40 120"));
}

TEST(ProcessusPty, TerminerEndsAChildThatIgnoresTerm)
{
    ProcessusPty pty;
    Enregistreur e(pty);
    ASSERT_TRUE(pty.demarrer(sh(QStringLiteral("trap '' TERM HUP; echo pret; while :; do sleep 1; done"))));
    ASSERT_TRUE(wxtest::attendre([&] { return e.sortie.contains("pret"); }, 5000));
    pty.terminer(200);
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 5000));
    EXPECT_FALSE(e.fin->code.has_value());
    EXPECT_EQ(e.fin->signal, SIGKILL);
}

TEST(ProcessusPty, RefusesAProgramThatCannotRun)
{
    ProcessusPty pty;
    for (const char *programme : {"/nonexistent/prog", "relative/sh", "/tmp"}) {
        ProcessusPty::Lancement l = sh({});
        l.programme = QString::fromUtf8(programme);
        EXPECT_FALSE(pty.demarrer(l)) << programme;
    }
    EXPECT_EQ(pty.pid(), 0);
}

TEST(ProcessusPty, AFloodingChildLeavesTheEventLoopRunning)
{
    ProcessusPty pty;
    Enregistreur e(pty);
    qsizetype recu = 0;
    // A consumer slower than the producer, as a screen that parses every byte is.
    QObject::connect(&pty, &ProcessusPty::donnees, [&](const QByteArray &b) {
        recu += b.size();
        QThread::usleep(2000);
    });
    ASSERT_TRUE(pty.demarrer(sh(QStringLiteral("exec yes"))));
    ASSERT_TRUE(wxtest::attendre([&] { return recu > 0; }, 5000));
    QElapsedTimer horloge;
    horloge.start();
    qint64 ticA = -1;
    QTimer::singleShot(10, [&] { ticA = horloge.elapsed(); });
    ASSERT_TRUE(wxtest::attendre([&] { return ticA >= 0; }, 5000));
    EXPECT_LT(ticA, 1000) << "a timer waited behind the reads";
    // What was read ahead comes before the end. Read as fast as `yes` writes, it came in
    // pieces of a few dozen bytes: thousands of the slow consumer's calls, and an end a
    // minute after the kill.
    const qsizetype avantFin = recu;
    int pieces = 0;
    QObject::connect(&pty, &ProcessusPty::donnees, [&] { ++pieces; });
    pty.tuer();
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 20000));
    const qsizetype octets = recu - avantFin;
    EXPECT_LE(pieces, octets / 1024 + 4) << pieces << " pieces for " << octets << " bytes after the kill";
}

// More than the reader keeps ahead, behind a consumer that stalls at first: the reader waits
// on a full buffer, is woken once the consumer catches up, and every byte arrives in order.
TEST(ProcessusPty, OutputBeyondTheBufferArrivesWholeAfterAStall)
{
    ProcessusPty pty;
    Enregistreur e(pty);
    bool bloque = false;
    QObject::connect(&pty, &ProcessusPty::donnees, [&](const QByteArray &) {
        if (!std::exchange(bloque, true))
            QThread::msleep(400);
    });
    ASSERT_TRUE(pty.demarrer(sh(QStringLiteral("stty -onlcr; seq 1 1500000"))));
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 60000));
    QByteArray attendu;
    for (int i = 1; i <= 1500000; ++i)
        attendu += QByteArray::number(i) + '\n';
    ASSERT_GT(attendu.size(), 8 * 1024 * 1024);
    EXPECT_TRUE(e.sortie == attendu) << e.sortie.size() << " bytes instead of " << attendu.size();
}

// An owner that parses off its own thread gets every byte there, in order, the last ones
// before the end is reported, and nothing through donnees().
TEST(ProcessusPty, AParserOnAThreadOfItsOwnGetsEveryByteInOrderBeforeTheEnd)
{
    ProcessusPty pty;
    Enregistreur e(pty);
    std::mutex verrou;
    QByteArray recu;
    int horsDuFilPrincipal = 0;
    const auto principal = std::this_thread::get_id();
    pty.lireSurLeFil([&](const char *octets, qsizetype n) {
        std::lock_guard garde(verrou);
        recu.append(octets, n);
        horsDuFilPrincipal += std::this_thread::get_id() != principal;
    });
    QByteArray finRecue;
    QObject::connect(&pty, &ProcessusPty::fini, [&] {
        std::lock_guard garde(verrou);
        finRecue = recu;
    });
    ASSERT_TRUE(pty.demarrer(sh(QStringLiteral("stty -onlcr; seq 1 300000"))));
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 60000));
    QByteArray attendu;
    for (int i = 1; i <= 300000; ++i)
        attendu += QByteArray::number(i) + '\n';
    EXPECT_TRUE(finRecue == attendu) << finRecue.size() << " bytes instead of " << attendu.size();
    EXPECT_GT(horsDuFilPrincipal, 0);
    EXPECT_TRUE(e.sortie.isEmpty());
}

// A child that writes in short bursts, apart (an agent's screen redrawn at each frame): each
// burst reaches the parser with one wake-up of this object's threads, not one to read it and
// a second to hand it over, and in order. The reading thread also blocks, for most bursts
// at times, inside poll(), which waits for the kernel to finish handing the pty's input
// over: no hand-over of ours, which would wake the pty's other threads as often.
TEST(ProcessusPty, EachShortBurstCostsOneWakeUp)
{
    // The threads the pty starts are the ones not running before it.
    const auto taches = [] {
        QMap<QString, qint64> reveils;
        for (const QString &t :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(QStringLiteral("/proc/self/task/%1/status").arg(t));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &ligne : f.readAll().split('\n'))
                if (ligne.startsWith("voluntary_ctxt_switches:"))
                    reveils[t] = ligne.mid(ligne.indexOf(':') + 1).trimmed().toLongLong();
        }
        return reveils;
    };
    const auto avant = taches();
    ProcessusPty pty;
    Enregistreur e(pty);
    std::mutex verrou;
    QByteArray recu;
    pty.lireSurLeFil([&](const char *octets, qsizetype n) {
        std::lock_guard garde(verrou);
        recu.append(octets, n);
    });
    constexpr int rafales = 100;
    ASSERT_TRUE(pty.demarrer(
        sh(QStringLiteral("stty -onlcr; for i in $(seq 1 %1); do echo ligne$i; sleep 0.01; done; sleep 30")
               .arg(rafales))));
    QByteArray attendu;
    for (int i = 1; i <= rafales; ++i)
        attendu += "ligne" + QByteArray::number(i) + '\n';
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            std::lock_guard garde(verrou);
            return recu.size() >= attendu.size();
        },
        30000));
    const auto apres = taches();
    QList<qint64> reveils;
    QString parFil;
    for (auto it = apres.cbegin(); it != apres.cend(); ++it)
        if (!avant.contains(it.key())) {
            reveils.append(it.value());
            parFil += QStringLiteral(" %1").arg(it.value());
        }
    std::sort(reveils.begin(), reveils.end());
    const qint64 horsLecteur =
        reveils.isEmpty() ? 0 : std::accumulate(reveils.cbegin(), reveils.cend() - 1, qint64(0));
    {
        std::lock_guard garde(verrou);
        EXPECT_TRUE(recu == attendu) << recu.toStdString();
    }
    EXPECT_LE(horsLecteur, rafales / 2)
        << "wake-ups of each of the pty's threads for " << rafales << " bursts:" << parFil.toStdString();
    pty.tuer();
    ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 10000));
}

// The child ends while its reader waits on a full buffer with a piece in hand, behind a
// consumer that stalls past the reaping: that piece still comes, before the last words.
TEST(ProcessusPty, AChildEndingWhileItsReaderWaitsLosesNothing)
{
    for (const bool surLeFil : {false, true}) {
        ProcessusPty pty;
        Enregistreur e(pty);
        std::mutex verrou;
        QByteArray recu;
        bool bloque = false;
        const auto prendre = [&](const char *octets, qsizetype n) {
            if (!std::exchange(bloque, true))
                QThread::msleep(1500);
            std::lock_guard garde(verrou);
            recu.append(octets, n);
        };
        if (surLeFil)
            pty.lireSurLeFil(prendre);
        else
            QObject::connect(&pty, &ProcessusPty::donnees,
                             [&](const QByteArray &b) { prendre(b.constData(), b.size()); });
        // More than the buffer, then, once the reader waits on it, a last piece.
        constexpr qsizetype taille = 4 * 1024 * 1024 + 12288;
        ASSERT_TRUE(pty.demarrer(
            sh(QStringLiteral("head -c %1 /dev/zero | tr '\\0' x; sleep 0.2; printf fin").arg(taille))));
        ASSERT_TRUE(wxtest::attendre([&] { return e.fin.has_value(); }, 20000));
        std::lock_guard garde(verrou);
        EXPECT_TRUE(recu == QByteArray(taille, 'x') + "fin")
            << recu.size() << " bytes, ending in " << recu.right(8).toStdString() << " ("
            << (surLeFil ? "parsing thread" : "owner's thread") << ")";
    }
}
