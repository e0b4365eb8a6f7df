#include "platform/InstanceLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t droits(const QString &chemin)
{
    struct stat st {};
    ::stat(QFile::encodeName(chemin).constData(), &st);
    return st.st_mode & 0777;
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

} // namespace

TEST(InstanceLock, takesTheLockInANewOwnerOnlyDirectoryAndWritesItsPid)
{
    QTemporaryDir racine;
    const QString dossier = racine.filePath(QStringLiteral("a/b/Wexmoor"));
    auto issue = InstanceLock::acquire(dossier);
    ASSERT_TRUE(std::holds_alternative<InstanceLock::Acquired>(issue));
    EXPECT_EQ(droits(dossier), 0700u);
    EXPECT_EQ(droits(dossier + QStringLiteral("/.lock")), 0600u);
    EXPECT_EQ(lire(dossier + QStringLiteral("/.lock")), QByteArray::number(::getpid()) + '\n');
}

TEST(InstanceLock, aSecondHolderIsRefusedWithTheFirstPidUntilTheFirstLetsGo)
{
    QTemporaryDir dossier;
    auto premier = InstanceLock::acquire(dossier.path());
    ASSERT_TRUE(std::holds_alternative<InstanceLock::Acquired>(premier));

    // flock is per open file: a second descriptor in this same process is another holder.
    const auto second = InstanceLock::acquire(dossier.path());
    EXPECT_EQ(std::get<InstanceLock::HeldByOther>(second).pid, std::optional<qint32>(::getpid()));

    premier = InstanceLock::Failed{}; // drops the first lock
    EXPECT_TRUE(std::holds_alternative<InstanceLock::Acquired>(InstanceLock::acquire(dossier.path())));
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral(".lock")))) << "the file is never deleted";
}

TEST(InstanceLock, aStaleFileFromACrashedHolderIsRewrittenWithTheNewPid)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral(".lock"));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("99999999999 left by a crash\n");
    }
    QFile::setPermissions(fichier, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    auto issue = InstanceLock::acquire(dossier.path());
    ASSERT_TRUE(std::holds_alternative<InstanceLock::Acquired>(issue));
    EXPECT_EQ(lire(fichier), QByteArray::number(::getpid()) + '\n');
    EXPECT_EQ(droits(fichier), 0600u);
}

TEST(InstanceLock, aDirectoryThatCannotBeCreatedIsAFailureWithTheSystemsReason)
{
    QTemporaryDir racine;
    QFile fichier(racine.filePath(QStringLiteral("pas-un-dossier")));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    const auto issue = InstanceLock::acquire(fichier.fileName() + QStringLiteral("/Wexmoor"));
    ASSERT_TRUE(std::holds_alternative<InstanceLock::Failed>(issue));
    EXPECT_FALSE(std::get<InstanceLock::Failed>(issue).reason.isEmpty());
}

TEST(InstanceLock, holderPidAcceptsOnlyAPlain32BitDecimal)
{
    const std::vector<std::pair<QByteArray, std::optional<qint32>>> cas{
        {"4242\n", 4242},
        {"  +17 \n\n", 17},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"abc", std::nullopt},
        {"12 34", std::nullopt},
        {"0x10", std::nullopt},
        {"+", std::nullopt},
    };
    for (const auto &[texte, attendu] : cas)
        EXPECT_EQ(InstanceLock::lirePID(texte), attendu) << texte.constData();

    QTemporaryDir vide;
    EXPECT_EQ(InstanceLock::holderPID(vide.path()), std::nullopt) << "no lock file";
}
