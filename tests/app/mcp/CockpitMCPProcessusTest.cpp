#include "app/mcp/CockpitDeTest.h"

#include <QDir>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace wxtest;

QString serveurReference(const char *paquet)
{
    return buildDir() + QStringLiteral("/mcp-serveurs/node_modules/@modelcontextprotocol/%1/dist/index.js").arg(QLatin1String(paquet));
}

// The process groups of every process whose environment carries the mark.
QSet<qint64> groupesMarques(const QByteArray &marque)
{
    QSet<qint64> groupes;
    for (const QString &entree : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entree.toLongLong(&ok);
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (ok && environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marque))
            groupes.insert(::getpgid(pid_t(pid)));
    }
    groupes.remove(-1);
    return groupes;
}

// The real cockpit, off screen, starts the servers of mcp.json, says what they offer, and
// leaves none of their processes behind when it is asked to end.
TEST(CockpitMCPProcessus, TheCockpitStartsTheServersAndLeavesNoProcessAfterQuit)
{
    for (const char *paquet : {"server-everything", "server-filesystem"})
        ASSERT_TRUE(QFileInfo::exists(serveurReference(paquet))) << "run scripts/install-deps --tests";
    QTemporaryDir etat, fichiers;
    ASSERT_TRUE(etat.isValid() && fichiers.isValid());
    const QString valeurMarque = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray marque = "WX_MARQUE_TEST=" + valeurMarque.toUtf8();
    const QMap<QString, QString> env{{"WX_MARQUE_TEST", valeurMarque}};
    poserMcpJson(mcpJson({
        MCPServerConfig{.name = "everything", .command = "node", .args = {serveurReference("server-everything"), "stdio"}, .env = env},
        MCPServerConfig{.name = "filesystem", .command = "node", .args = {serveurReference("server-filesystem"), fichiers.path()}, .env = env},
        serveurFactice("tetu", "tetu", {}, env),
    }));

    QProcess cockpit;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("WX_SUPPORT_DIR", etat.path());
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("WX_MCP_DEBUG", "1");
    e.insert("WX_TROUSSEAU_OFF", "1");
    cockpit.setProcessEnvironment(e);
    cockpit.start(builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    QString journal;
    const auto lire = [&] {
        journal += QString::fromUtf8(cockpit.readAllStandardError());
        return journal;
    };
    const QRegularExpression tousConnectes(
        QStringLiteral(R"(\[mcp\] statuts : everything connected \((\d+)\) ; filesystem connected \((\d+)\) ; tetu connected \(3\))"));
    ASSERT_TRUE(attendre([&] { return tousConnectes.match(lire()).hasMatch(); }, 60000)) << journal.toStdString();
    EXPECT_TRUE(journal.contains(QStringLiteral("- everything.echo [feu vert requis] (req: message)")));
    EXPECT_TRUE(journal.contains(QStringLiteral("[mcp:everything] ")));
    const int nEverything = tousConnectes.match(journal).captured(1).toInt();
    EXPECT_GT(nEverything, 0);

    const QSet<qint64> groupes = groupesMarques(marque);
    EXPECT_EQ(groupes.size(), 3);
    ::kill(pid_t(cockpit.processId()), SIGTERM);
    ASSERT_TRUE(cockpit.waitForFinished(30000));
    EXPECT_EQ(cockpit.exitCode(), 0);
    for (const qint64 g : groupes)
        EXPECT_TRUE(attendre([&] { return groupeDisparu(g); }, 5000)) << g;
    EXPECT_TRUE(groupesMarques(marque).isEmpty());

    QFile session(etat.filePath(QStringLiteral("session.json")));
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(session.readAll()).contains(QStringLiteral("MCP everything : %1 outils découverts").arg(nEverything)));
}

} // namespace
