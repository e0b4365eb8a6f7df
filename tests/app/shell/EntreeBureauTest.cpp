// The desktop entry that `make run` installs so that wexmoor:// links reach the program.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

TEST(EntreeBureau, registersTheProgramForWexmoorLinks)
{
    QTemporaryDir donnees;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), donnees.path());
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
    EXPECT_TRUE(contenu.contains("\nExec=\"/opt/un dossier/wexmoor\" %u\n")) << "the link comes as the argument";

    const QString valider = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!valider.isEmpty()) {
        QProcess v;
        v.start(valider, {entree});
        ASSERT_TRUE(v.waitForFinished(10000));
        EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().constData();
    }
}
