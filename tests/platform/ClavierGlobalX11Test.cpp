#include "platform/ClavierGlobalX11.h"

#include "support/Attente.h"
#include "support/ServeurX.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(ClavierGlobalX11, WithoutADisplayItListensToNothing)
{
    const QByteArray avant = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    ClavierGlobalX11 clavier([](const ClavierGlobalX11::Evenement &) {});
    EXPECT_FALSE(clavier.actif());
    if (!avant.isEmpty())
        qputenv("DISPLAY", avant);
}

// Keys pressed on the display reach it with no window of ours on it, let alone focused.
TEST(ClavierGlobalX11, HearsTheKeysOfTheWholeDisplay)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb or xdotool absent";
    QProcess serveur;
    const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, "640x480x24");
    ASSERT_FALSE(affichage.isEmpty());
    const QByteArray avant = qgetenv("DISPLAY");
    qputenv("DISPLAY", affichage.toLatin1());

    QList<std::pair<quint32, bool>> vus;
    {
        ClavierGlobalX11 clavier([&](const ClavierGlobalX11::Evenement &e) {
            // xdotool may press another modifier along with it.
            if (!e.repetition && e.keycodeX == 108)
                vus.append({e.keycodeX, e.appui});
        });
        ASSERT_TRUE(clavier.actif());
        QProcess::execute(xdotool, {"keydown", "Alt_R"});
        QProcess::execute(xdotool, {"keyup", "Alt_R"});
        ASSERT_TRUE(wxtest::attendre([&] { return vus.size() >= 2; }, 10000));
    }
    EXPECT_EQ(vus, (QList<std::pair<quint32, bool>>{{108, true}, {108, false}}));

    if (avant.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", avant);
    serveur.terminate();
    serveur.waitForFinished();
}
