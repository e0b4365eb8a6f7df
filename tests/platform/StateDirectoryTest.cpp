#include "platform/StateDirectory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QProcessEnvironment environnement(const QString &home, std::optional<QString> supportDir)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    if (supportDir)
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), *supportDir);
    return env;
}

} // namespace

TEST(StateDirectory, followsWxSupportDirElseTheDataFolder)
{
    QTemporaryDir home;
    const QString h = home.path();
    const std::vector<std::pair<std::optional<QString>, QString>> cas{
        {std::nullopt, h + QStringLiteral("/data/Wexmoor")},
        {QString(), h + QStringLiteral("/data/Wexmoor")},
        {QStringLiteral(" \t "), h + QStringLiteral("/data/Wexmoor")},
        {QStringLiteral("~/etat-dev"), h + QStringLiteral("/etat-dev")},
        {QStringLiteral("/srv/etat"), QStringLiteral("/srv/etat")},
        {QStringLiteral("/srv/etat "), QStringLiteral("/srv/etat ")}, // kept as given
    };
    for (const auto &[valeur, attendu] : cas)
        EXPECT_EQ(StateDirectory::url(environnement(h, valeur)), attendu) << valeur.value_or(QStringLiteral("<unset>")).toStdString();

    QProcessEnvironment sansXdg;
    sansXdg.insert(QStringLiteral("HOME"), h);
    EXPECT_EQ(StateDirectory::url(sansXdg), h + QStringLiteral("/.local/share/Wexmoor"));
}

// The process's own environment is read at every call, variable by variable: each case gives
// what the same variables given explicitly give, and a change is followed at once.
TEST(StateDirectory, followsTheProcessEnvironmentAsItChanges)
{
    QTemporaryDir home;
    const QString h = home.path();
    const QByteArray avant[] = {qgetenv("HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("WX_SUPPORT_DIR")};
    const bool avaitSupport = qEnvironmentVariableIsSet("WX_SUPPORT_DIR");
    const bool avaitXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const std::vector<std::optional<QString>> cas{std::nullopt, QString(), QStringLiteral(" \t "),
                                                  QStringLiteral("~"), QStringLiteral("~/etat-dev"),
                                                  QStringLiteral("/srv/etat")};
    for (const auto &valeur : cas) {
        const QProcessEnvironment env = environnement(h, valeur);
        qputenv("HOME", h.toLocal8Bit());
        qputenv("XDG_DATA_HOME", env.value(QStringLiteral("XDG_DATA_HOME")).toLocal8Bit());
        if (valeur)
            qputenv("WX_SUPPORT_DIR", valeur->toLocal8Bit());
        else
            qunsetenv("WX_SUPPORT_DIR");
        EXPECT_EQ(StateDirectory::url(), StateDirectory::url(env)) << valeur.value_or(QStringLiteral("<unset>")).toStdString();
    }
    qputenv("HOME", avant[0]);
    if (avaitXdg)
        qputenv("XDG_DATA_HOME", avant[1]);
    else
        qunsetenv("XDG_DATA_HOME");
    if (avaitSupport)
        qputenv("WX_SUPPORT_DIR", avant[2]);
    else
        qunsetenv("WX_SUPPORT_DIR");
}

TEST(StateDirectory, movesTheFormerFolderOnceAndNeverOverAnExistingOne)
{
    QTemporaryDir home;
    const QDir data(home.path() + QStringLiteral("/data"));
    ASSERT_TRUE(data.mkpath(QStringLiteral("Orlavane")));
    QFile session(data.filePath(QStringLiteral("Orlavane/session.json")));
    ASSERT_TRUE(session.open(QIODevice::WriteOnly));
    session.close();

    const auto env = environnement(home.path(), std::nullopt);
    EXPECT_EQ(StateDirectory::url(env), data.filePath(QStringLiteral("Wexmoor")));
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("Wexmoor/session.json"))));
    EXPECT_FALSE(data.exists(QStringLiteral("Orlavane")));

    ASSERT_TRUE(data.mkpath(QStringLiteral("Orlavane")));
    StateDirectory::url(env);
    EXPECT_TRUE(data.exists(QStringLiteral("Orlavane"))) << "both present: nothing moves";

    // An explicit state directory never triggers the move.
    QTemporaryDir autre;
    const QDir data2(autre.path() + QStringLiteral("/data"));
    ASSERT_TRUE(data2.mkpath(QStringLiteral("Orlavane")));
    StateDirectory::url(environnement(autre.path(), autre.path() + QStringLiteral("/ici")));
    EXPECT_TRUE(data2.exists(QStringLiteral("Orlavane")));
}
