#include "kit/agents/RechercheOutil.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

#include <signal.h>

using namespace std::chrono_literals;

namespace {

// A stand-in login shell: `corps` runs as its profile, then the command it was given (-lc CMD).
QString shell(const QTemporaryDir &d, const QString &nom, const QByteArray &corps)
{
    const QString chemin = d.filePath(nom);
    wxtest::ecrireFichier(chemin, "#!/bin/sh\n" + corps + "\nexec /bin/sh -c \"$2\"\n");
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return chemin;
}

} // namespace

TEST(RechercheOutil, ReadsTheLoginShellsPathWhateverItsProfilePrints)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    struct Cas {
        const char *quoi;
        QByteArray profil;
        std::optional<QStringList> attendu;
    };
    const Cas cas[] = {
        {"a profile that greets and sets PATH",
         "echo 'Bienvenue sur la machine'\necho '@wx-path@/faux' >&2\nPATH=/opt/npm/bin:relatif::/usr/bin:/opt/npm/bin; "
         "export PATH",
         QStringList{QStringLiteral("/opt/npm/bin"), QStringLiteral("/usr/bin")}},
        {"a profile that fails", "exit 3", std::nullopt},
        {"a shell that prints nothing of the command", "echo bonjour; exit 0", std::nullopt},
    };
    int n = 0;
    for (const Cas &c : cas) {
        const QString s = shell(d, QStringLiteral("sh%1").arg(n++), c.profil);
        EXPECT_EQ(RechercheOutil::lireCheminConnexion(s, 5s), c.attendu) << c.quoi;
    }
    EXPECT_EQ(RechercheOutil::lireCheminConnexion(d.filePath(QStringLiteral("absent")), 5s), std::nullopt);
}

TEST(RechercheOutil, AProfileThatNeverEndsIsCutShortWithWhatItStarted)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString pid = d.filePath(QStringLiteral("pid"));
    // Something that reads the terminal would hang too: the shell gets no input at all.
    const QString s = shell(d, QStringLiteral("lent"),
                            "sleep 120 &\necho $! > '" + QFile::encodeName(pid) + "'\nread ligne\nwait");
    QElapsedTimer montre;
    montre.start();
    EXPECT_EQ(RechercheOutil::lireCheminConnexion(s, 1500ms), std::nullopt);
    EXPECT_LT(montre.elapsed(), 4000);
    QFile f(pid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t sleep = pid_t(f.readAll().trimmed().toInt());
    ASSERT_GT(sleep, 0);
    EXPECT_TRUE(wxtest::attendre([&] { return ::kill(sleep, 0) != 0; }, 5000)) << "the profile's child still runs";
}

TEST(RechercheOutil, TheRealShellsReadTheUsersProfile)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    wxtest::ecrireFichier(d.filePath(QStringLiteral(".profile")), "PATH=\"$HOME/bin:$PATH\"; export PATH\n");
    wxtest::ecrireFichier(d.filePath(QStringLiteral(".bash_profile")), ". \"$HOME/.profile\"\n");
    const QByteArray homeAvant = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(d.path()));
    for (const char *s : {"/bin/sh", "/bin/bash"}) {
        if (!QFile::exists(QString::fromLatin1(s)))
            continue;
        const auto dossiers = RechercheOutil::lireCheminConnexion(QString::fromLatin1(s), 5s);
        ASSERT_TRUE(dossiers) << s;
        EXPECT_EQ(dossiers->value(0), d.filePath(QStringLiteral("bin"))) << s;
    }
    qputenv("HOME", homeAvant);
}

TEST(RechercheOutil, TheLoginShellIsAskedOnceOffTheCallersThread)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString s = shell(d, QStringLiteral("connexion"), "PATH=/opt/connexion/bin:/usr/bin; export PATH");
    const QByteArray shellAvant = qgetenv("SHELL");
    qputenv("SHELL", QFile::encodeName(s));
    RechercheOutil::poserDossiersConnexion({});
    std::atomic_int appels{0};
    std::atomic<void *> fil{nullptr};
    RechercheOutil::demarrerCheminConnexion([&] {
        fil = QThread::currentThread();
        ++appels;
    });
    RechercheOutil::demarrerCheminConnexion([&] { ++appels; });
    EXPECT_TRUE(wxtest::attendre([&] { return appels > 0; }, 10000));
    EXPECT_EQ(appels, 1);
    EXPECT_NE(fil.load(), static_cast<void *>(QThread::currentThread()));
    EXPECT_EQ(RechercheOutil::dossiersConnexion(),
              (QStringList{QStringLiteral("/opt/connexion/bin"), QStringLiteral("/usr/bin")}));
    RechercheOutil::poserDossiersConnexion({});
    qputenv("SHELL", shellAvant);
}
