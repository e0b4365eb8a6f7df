#include "terminals/AdaptateurEmulateur.h"
#include "terminals/EnvTerminal.h"
#include "terminals/SurfaceMuette.h"
#include "terminals/TerminauxStore.h"

#include "support/Attente.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

// Gone, or dead and waiting to be reaped.
bool fini(qint32 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray texte = stat.readAll();
    const qsizetype fin = texte.lastIndexOf(')');
    return fin >= 0 && texte.mid(fin + 2, 1) == "Z";
}

std::shared_ptr<AdaptateurEmulateur> lancer(const QString &script, const QString &pret,
                                            const QString &dossier)
{
    auto surface = std::make_shared<AdaptateurEmulateur>();
    surface->demarrer({.binaire = QStringLiteral("/bin/sh"),
                       .arguments = {QStringLiteral("-c"), script},
                       .cwd = dossier,
                       .env = EnvTerminal::curer({}, wxtest::home(), dossier)},
                      [](const EtatTerminal &) {});
    wxtest::attendre([&] { return surface->tampon().contains(pret); });
    return surface;
}

} // namespace

// At quit every terminal is asked to end; one that ignores the request, and what it
// started, are killed once the grace has passed.
TEST(ArretTerminaux, QuittingEndsEveryTerminalEvenOneThatIgnoresTheRequest)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    TerminauxStore store;
    store.setSessions({wxtest::session("term.1", "Ada"), wxtest::session("term.2", "Émile")});
    auto docile = lancer(QStringLiteral("echo pret; exec sleep 600"), QStringLiteral("pret"), dossier.path());
    auto tetu = lancer(QStringLiteral("trap '' HUP TERM; sleep 600 & echo $! > petit; echo pret; wait; wait"),
                       QStringLiteral("pret"), dossier.path());
    ASSERT_TRUE(docile->pid() && tetu->pid());
    store.monterSurface("term.1", docile);
    store.monterSurface("term.2", tetu);
    QFile petit(dossier.filePath(QStringLiteral("petit")));
    ASSERT_TRUE(wxtest::attendre([&] { return petit.exists() && petit.size() > 0; }));
    ASSERT_TRUE(petit.open(QIODevice::ReadOnly));
    const qint32 sonEnfant = petit.readAll().trimmed().toInt();

    store.arreterTousLesTerminauxMaintenant(std::chrono::milliseconds(150));

    // Well before the surface's own delayed kill (1.5 s), which no timer would run at quit.
    EXPECT_TRUE(wxtest::attendre([&] { return fini(*docile->pid()); }, 1000));
    EXPECT_TRUE(wxtest::attendre([&] { return fini(*tetu->pid()); }, 1000)) << "killed after the grace";
    EXPECT_TRUE(wxtest::attendre([&] { return fini(sonEnfant); }, 1000)) << "its own child goes with it";
}

// A terminal whose child ended long ago keeps its pid for the card; that number may by now be
// any other program's, which quitting must not kill.
TEST(ArretTerminaux, QuittingLeavesAloneTheProgramThatNowHasAnEndedChildsPid)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    auto fini = lancer(QStringLiteral("echo pret; exit 0"), QStringLiteral("pret"), dossier.path());
    ASSERT_TRUE(fini->pid());
    EXPECT_TRUE(wxtest::attendre([&] { return !fini->pidEnCours(); }, 5000)) << "reaped";
    EXPECT_TRUE(fini->pid()) << "the card still knows it ran";

    // Another program, not the cockpit's child, standing where a reused pid would.
    QProcess autre;
    autre.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(autre.waitForStarted());
    auto finie = std::make_shared<SurfaceMuette>();
    finie->pidMuet = qint32(autre.processId());
    finie->finiMuet = true;
    TerminauxStore store;
    store.setSessions({wxtest::session("term.1", "Ada"), wxtest::session("term.2", "Émile")});
    store.monterSurface("term.1", fini);
    store.monterSurface("term.2", finie);

    store.arreterTousLesTerminauxMaintenant(std::chrono::milliseconds(50));

    EXPECT_FALSE(autre.waitForFinished(300)) << "a program that only has the ended child's pid was killed";
    autre.kill();
    autre.waitForFinished(2000);
}
