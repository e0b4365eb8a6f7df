#include "session/TerminaisonSession.h"
#include "session/SessionData.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <sys/stat.h>

namespace {

const char *const variableEnfant = "WX_TEST_ENFANT_SIGTERM";
const char *const variableBloque = "WX_TEST_ENFANT_BLOQUE";

// Run by the test below as a child process: a state that lives in its event loop until the
// signal arrives, as the cockpit does.
TEST(TerminaisonEnfant, ServesUntilSigterm)
{
    if (qEnvironmentVariableIsEmpty(variableEnfant))
        GTEST_SKIP() << "only run as the child of SigtermSavesTheSessionAndExitsZero";
    const QString dossier = qEnvironmentVariable(variableEnfant);
    AppState app(AppState::Options{.dossierEtat = [dossier] { return dossier; }});
    app.addHistory(QStringLiteral("✓"), QStringLiteral("avant le signal"));
    app.setNotes({NoteItem::nouvelle(QStringLiteral("penser au café"))});
    app.setEtiquettes({{QStringLiteral("rouge"), QStringLiteral("term.1")}});
    // A wait that never ends, on the event loop's thread (a server that never answers).
    std::promise<void> jamais;
    if (!qEnvironmentVariableIsEmpty(variableBloque))
        QTimer::singleShot(0, [&jamais] {
            std::printf("bloque\n");
            std::fflush(stdout);
            jamais.get_future().wait();
        });
    std::printf("pret\n");
    std::fflush(stdout);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

// Starts the child above with its state in `dossier`, stuck on its event loop or not, and
// returns once it has printed `attendu`; what it printed goes into `sortie`.
void lancerEnfant(QProcess &enfant, const QString &dossier, bool bloque, const QByteArray &attendu,
                  QByteArray &sortie)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variableEnfant), dossier);
    if (bloque)
        env.insert(QString::fromLatin1(variableBloque), QStringLiteral("1"));
    enfant.setProcessEnvironment(env);
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=TerminaisonEnfant.ServesUntilSigterm")});
    while (!sortie.contains(attendu) && enfant.waitForReadyRead(10000))
        sortie += enfant.readAllStandardOutput();
}

// Nothing can be saved from a stuck event loop, but the process must still go when the system
// ends it.
TEST(TerminaisonSession, SigtermEndsAProcessWhoseEventLoopIsStuck)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QProcess enfant;
    QByteArray sortie;
    lancerEnfant(enfant, dossier.path(), true, "bloque\n", sortie);
    ASSERT_TRUE(sortie.contains("bloque\n")) << sortie.constData();

    enfant.terminate(); // SIGTERM
    const bool fini = enfant.waitForFinished(int(
        std::chrono::milliseconds(TerminaisonSession::delaiArretForce + std::chrono::seconds(30)).count()));
    if (!fini) {
        enfant.kill();
        enfant.waitForFinished(5000);
    }
    EXPECT_TRUE(fini) << "the stuck process ignored SIGTERM";
}

TEST(TerminaisonSession, SigtermSavesTheSessionAndExitsZero)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QProcess enfant;
    QByteArray sortie;
    lancerEnfant(enfant, dossier.path(), false, "pret\n", sortie);
    ASSERT_TRUE(sortie.contains("pret\n")) << sortie.constData();
    // Nothing saved yet: the debounced save is a second away.
    EXPECT_FALSE(QFile::exists(dossier.path() + QStringLiteral("/session.json")));

    enfant.terminate(); // SIGTERM
    ASSERT_TRUE(enfant.waitForFinished(10000));
    EXPECT_EQ(enfant.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(enfant.exitCode(), 0) << enfant.readAllStandardOutput().constData();

    const QString chemin = dossier.path() + QStringLiteral("/session.json");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    EXPECT_FALSE(octets.contains('\n'));
    const auto lu = SessionData::lire(octets);
    ASSERT_TRUE(lu);
    ASSERT_EQ(lu->history.size(), 1);
    // Seconds since 2001-01-01 UTC: about a second ago on the wall clock.
    const double depuis2001 = double(QDateTime::currentMSecsSinceEpoch() - 978307200000LL) / 1000.0;
    EXPECT_NEAR(QJsonDocument::fromJson(octets)
                    .object()
                    .value(QStringLiteral("history"))
                    .toArray()
                    .first()
                    .toObject()
                    .value(QStringLiteral("time"))
                    .toDouble(),
                depuis2001, 60.0);

    // The next launch restores what was there.
    AppState suivant(AppState::Options{.headless = true, .dossierEtat = [&] { return dossier.path(); }});
    ASSERT_EQ(suivant.history().size(), 1);
    EXPECT_EQ(suivant.history().first().text, QStringLiteral("avant le signal"));
    ASSERT_EQ(suivant.notes().size(), 1);
    EXPECT_EQ(suivant.notes().first().text, QStringLiteral("penser au café"));
    EXPECT_EQ(suivant.etiquettes().value(QStringLiteral("rouge")), QStringLiteral("term.1"));
}

} // namespace
