// The desktop entry that `make run` installs so that wexmoor:// links reach the program, and
// launchers, docks and notifications show the cockpit's logo.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// How far two images of one size are apart, as the mean difference of their channels (0–255).
double ecart(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    double somme = 0;
    for (int l = 0; l < x.height(); ++l) {
        const uchar *p = x.constScanLine(l);
        const uchar *q = y.constScanLine(l);
        for (int i = 0; i < x.width() * 4; ++i)
            somme += std::abs(int(p[i]) - int(q[i]));
    }
    return somme / (x.width() * x.height() * 4.0);
}

} // namespace

TEST(EntreeBureau, registersTheProgramForWexmoorLinksWithItsLogo)
{
    QTemporaryDir donnees;
    QTemporaryDir reglages;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
    // xdg-mime records the scheme's handler there, never in the account running the tests.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), reglages.path());
    p.setProcessEnvironment(env);
    const QString programme = QStringLiteral("/opt/un dossier/wexmoor");
    p.start(wxtest::sourceDir() + QStringLiteral("/scripts/install-desktop-entry"), {programme});
    ASSERT_TRUE(p.waitForFinished(20000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    const QString entree = donnees.filePath(QStringLiteral("applications/wexmoor.desktop"));
    QFile f(entree);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray contenu = f.readAll();
    EXPECT_TRUE(contenu.contains("\nMimeType=x-scheme-handler/wexmoor;\n"));
    EXPECT_TRUE(contenu.contains("\nExec=\"/opt/un dossier/wexmoor\" %u\n"))
        << "the link comes as the argument";
    EXPECT_TRUE(contenu.contains("\nName[fr]=Wexmoor\n"));
    EXPECT_TRUE(contenu.contains("\nComment[fr]=Cockpit des agents de code IA en ligne de commande\n"));
    // The class Qt gives the cockpit's X window: its application name.
    EXPECT_TRUE(contenu.contains("\nStartupWMClass=Wexmoor\n"));
    EXPECT_TRUE(contenu.contains("\nIcon=wexmoor\n")) << "a name the icon theme resolves";

    // The theme holds the logo itself at each size, not another picture nor a stretched one.
    const QImage logo(wxtest::sourceDir() + QStringLiteral("/src/app/shell/ressources/logo-hub.png"));
    ASSERT_FALSE(logo.isNull());
    for (const int taille : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(taille);
        const QImage icone(
            donnees.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/wexmoor.png").arg(taille)));
        ASSERT_FALSE(icone.isNull());
        EXPECT_EQ(icone.size(), QSize(taille, taille));
        EXPECT_LT(ecart(icone, logo.scaled(taille, taille, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                  4.0);
    }

    const QString valider = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(valider.isEmpty()) << "desktop-file-utils is one of the cockpit's packages";
    QProcess v;
    v.start(valider, {entree});
    ASSERT_TRUE(v.waitForFinished(10000));
    EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().constData();
    EXPECT_EQ(v.readAllStandardOutput(), QByteArray()) << "no warning either";
}
