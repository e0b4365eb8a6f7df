#include "kit/ssh/CommandeSSH.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(Guillemeter, QuotesEveryWordAndSurvivesARealShell)
{
    const QString cas[] = {QString(), QStringLiteral("simple"), QStringLiteral("it's"), QStringLiteral("''"),
                           QStringLiteral("$HOME `id` $(id) \\ \" ; | & *"), QStringLiteral("a\nb")};
    EXPECT_EQ(CommandeSSH::guillemeter(QString()), QStringLiteral("''"));
    EXPECT_EQ(CommandeSSH::guillemeter(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
    for (const QString &texte : cas) {
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("printf %s ") + CommandeSSH::guillemeter(texte)});
        ASSERT_TRUE(sh.waitForFinished(5000));
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), texte);
    }
}
