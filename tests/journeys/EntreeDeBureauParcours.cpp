#include "journeys/Parcours.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

// A dock puts the running cockpit under its launcher when the desktop entry names the class of
// the cockpit's window; the window also carries the logo for the docks that draw it themselves.
namespace {

class EntreeDeBureau : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }
};

TEST_F(EntreeDeBureau, TheEntryNamesTheClassOfTheCockpitsWindow)
{
    etape(QStringLiteral("the cockpit's window shows"));
    const QString fenetre = c().fenetre();
    ASSERT_FALSE(fenetre.isEmpty());

    etape(QStringLiteral("its X class is read"));
    const QString wmClass =
        c().lancer(QStringLiteral("xprop"), {QStringLiteral("-id"), fenetre, QStringLiteral("WM_CLASS")});
    const QRegularExpressionMatch classe =
        QRegularExpression(QStringLiteral("WM_CLASS\\(STRING\\) = \"([^\"]*)\", \"([^\"]*)\""))
            .match(wmClass);
    ASSERT_TRUE(classe.hasMatch()) << wmClass.toStdString();
    // Its first two numbers are the picture's width and height, which xprop shows as "256 x 256"
    // or, in older versions, as the numbers themselves.
    const QString icone =
        c().lancer(QStringLiteral("xprop"), {QStringLiteral("-id"), fenetre, QStringLiteral("-len"),
                                             QStringLiteral("8"), QStringLiteral("_NET_WM_ICON")});
    EXPECT_TRUE(icone.contains(QStringLiteral("256 x 256")) || icone.contains(QStringLiteral("256, 256")))
        << icone.left(200).toStdString();

    etape(QStringLiteral("the desktop entry is installed"));
    QTemporaryDir donnees;
    QTemporaryDir reglages;
    QProcess p;
    QProcessEnvironment env = c().env;
    env.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), reglages.path());
    p.setProcessEnvironment(env);
    p.start(wxtest::sourceDir() + QStringLiteral("/scripts/install-desktop-entry"),
            {QStringLiteral("/bin/true")});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QFile entree(donnees.filePath(QStringLiteral("applications/wexmoor.desktop")));
    ASSERT_TRUE(entree.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch declaree =
        QRegularExpression(QStringLiteral("^StartupWMClass=(.*)$"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(entree.readAll()));
    ASSERT_TRUE(declaree.hasMatch());
    EXPECT_EQ(declaree.captured(1), classe.captured(2)) << wmClass.toStdString();
}

} // namespace
