#include "brains/AmeFichiers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

void ecrireAme(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(AmeFichiers, SoulIsTheBodyOfTheFileOrTheBuiltInText)
{
    QTemporaryDir dossier;
    const AmeFichiers ame{dossier.path()};
    EXPECT_EQ(ame.soul(), AmeFichiers::soulParDefaut());
    ecrireAme(dossier.filePath(QStringLiteral("SOUL.md")), "---\nton: sec\n---\n\n  Sois bref.\n");
    EXPECT_EQ(ame.soul(), QStringLiteral("Sois bref."));
    ecrireAme(dossier.filePath(QStringLiteral("SOUL.md")), "---\nton: sec\n---\n");
    EXPECT_EQ(ame.soul(), AmeFichiers::soulParDefaut());
    ecrireAme(dossier.filePath(QStringLiteral("SOUL.md")), "\xff\xfe");
    EXPECT_EQ(ame.soul(), AmeFichiers::soulParDefaut());
    EXPECT_TRUE(AmeFichiers::soulParDefaut().startsWith(QStringLiteral("You are the crew")));
    EXPECT_FALSE(AmeFichiers::soulParDefaut().endsWith(u'\n'));
}

TEST(AmeFichiers, FactsAreAppendedAsBulletsAndNothingIsLost)
{
    QTemporaryDir dossier;
    const AmeFichiers ame{dossier.filePath(QStringLiteral("brelvo"))};
    const QString user = ame.racine + QStringLiteral("/USER.md");
    EXPECT_FALSE(ame.ajouterAuUser(QStringLiteral("  \n"), QDateTime()));
    ASSERT_TRUE(ame.ajouterAuUser(QStringLiteral("  aime le thé  "), QDateTime()));
    EXPECT_EQ(lire(user), QByteArray("# USER\n- aime le thé\n"));
    ecrireAme(user, "# USER\nsans fin");
    ASSERT_TRUE(ame.ajouterAuUser(QStringLiteral("parle vite"), QDateTime()));
    EXPECT_EQ(lire(user), QByteArray("# USER\nsans fin\n- parle vite\n"));
    EXPECT_EQ(ame.user(), QStringLiteral("# USER\nsans fin\n- parle vite"));
    // A file that cannot be read back is kept as it is.
    ecrireAme(user, "\xff\xfe notes");
    EXPECT_FALSE(ame.ajouterAuUser(QStringLiteral("encore"), QDateTime()));
    EXPECT_EQ(lire(user), QByteArray("\xff\xfe notes"));
}
