#include "kit/door/InjectionPorte.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString bin = QStringLiteral("/opt/harlune/bin/harlune-mcp");
const QString url = QStringLiteral("http://127.0.0.1:51234");
const QString token = QStringLiteral("s3cr3t-jeton");
const QString noeud = QStringLiteral("session-7");

TEST(InjectionPorte, OnlyClaudeAndCodexSpeakMCP)
{
    EXPECT_EQ(InjectionPorte::forme(QStringLiteral("claude")), FormeInjection::fichierJSON);
    EXPECT_EQ(InjectionPorte::forme(QStringLiteral("codex")), FormeInjection::tomlPointe);
    for (const char *id : {"gemini", "grok", "Claude", ""}) {
        EXPECT_EQ(InjectionPorte::forme(QString::fromUtf8(id)), std::nullopt) << id;
        EXPECT_FALSE(InjectionPorte::parleMCP(QString::fromUtf8(id))) << id;
        EXPECT_TRUE(InjectionPorte::arguments(QString::fromUtf8(id), true, "/tmp/c.json", bin, url, token, noeud).isEmpty());
        EXPECT_TRUE(InjectionPorte::environnement(QString::fromUtf8(id), true, url, token, noeud).isEmpty());
    }
    EXPECT_TRUE(InjectionPorte::parleMCP(QStringLiteral("claude")));
    EXPECT_TRUE(InjectionPorte::parleMCP(QStringLiteral("codex")));
    EXPECT_EQ(InjectionPorte::drapeauConfig(QStringLiteral("gemini")), QStringLiteral("--mcp-config"));
}

TEST(InjectionPorte, CodexGetsSettingsButNeverTheTokenOnItsCommandLine)
{
    const QStringList args = InjectionPorte::arguments(QStringLiteral("codex"), true, "/ignored.json", bin, url, token, noeud);
    EXPECT_EQ(args, (QStringList{
                        "-c", "mcp_servers.harlune.command=\"/opt/harlune/bin/harlune-mcp\"",
                        "-c", "mcp_servers.harlune.env.HARLUNE_CONTROL_URL=\"http://127.0.0.1:51234\"",
                        "-c", "mcp_servers.harlune.env_vars=[\"HARLUNE_CONTROL_TOKEN\"]",
                        "-c", "mcp_servers.harlune.env.HARLUNE_NODE_ID=\"session-7\"",
                    }));
    for (const QString &arg : args)
        EXPECT_FALSE(arg.contains(token)) << qPrintable(arg);
    // The token reaches the server through codex's own environment.
    EXPECT_EQ(InjectionPorte::environnement(QStringLiteral("codex"), true, url, token, noeud).value("HARLUNE_CONTROL_TOKEN"),
              token);

    EXPECT_EQ(InjectionPorte::arguments(QStringLiteral("codex"), true, "", bin, "", "", ""),
              (QStringList{"-c", "mcp_servers.harlune.command=\"/opt/harlune/bin/harlune-mcp\""}));
    EXPECT_EQ(InjectionPorte::arguments(QStringLiteral("codex"), true, "", bin, url, "", "").size(), 4);
    EXPECT_TRUE(InjectionPorte::arguments(QStringLiteral("codex"), true, "/c.json", "", url, token, noeud).isEmpty());
    EXPECT_TRUE(InjectionPorte::arguments(QStringLiteral("codex"), false, "", bin, url, token, noeud).isEmpty());
}

TEST(InjectionPorte, ClaudeGetsItsConfigurationFile)
{
    EXPECT_EQ(InjectionPorte::arguments(QStringLiteral("claude"), true, "/s/mcp-7.json", bin, url, token, noeud),
              (QStringList{"--mcp-config", "/s/mcp-7.json"}));
    EXPECT_TRUE(InjectionPorte::arguments(QStringLiteral("claude"), true, "", bin, url, token, noeud).isEmpty());
    EXPECT_TRUE(InjectionPorte::arguments(QStringLiteral("claude"), false, "/s/mcp-7.json", bin, url, token, noeud).isEmpty());
    EXPECT_TRUE(InjectionPorte::environnement(QStringLiteral("claude"), false, url, token, noeud).isEmpty());
}

TEST(InjectionPorte, DoorVariablesLeaveOutWhatIsAbsent)
{
    using Env = QMap<QString, QString>;
    EXPECT_EQ(InjectionPorte::envPipe(url, token, noeud),
              (Env{{"HARLUNE_CONTROL_URL", url}, {"HARLUNE_CONTROL_TOKEN", token}, {"HARLUNE_NODE_ID", noeud}}));
    EXPECT_EQ(InjectionPorte::envPipe(url, "", noeud), (Env{{"HARLUNE_CONTROL_URL", url}, {"HARLUNE_NODE_ID", noeud}}));
    EXPECT_EQ(InjectionPorte::envPipe(" ", "", ""), (Env{{"HARLUNE_CONTROL_URL", " "}}));
    EXPECT_TRUE(InjectionPorte::envPipe("", "", "").isEmpty());
    EXPECT_EQ(InjectionPorte::environnement(QStringLiteral("claude"), true, url, token, noeud),
              InjectionPorte::envPipe(url, token, noeud));
}

TEST(InjectionPorte, JSONConfiguration)
{
    EXPECT_EQ(InjectionPorte::configLigne(bin, url, token, noeud),
              QByteArray("{\n"
                         "  \"mcpServers\": {\n"
                         "    \"harlune\": {\n"
                         "      \"args\": [],\n"
                         "      \"command\": \"/opt/harlune/bin/harlune-mcp\",\n"
                         "      \"env\": {\n"
                         "        \"HARLUNE_CONTROL_TOKEN\": \"s3cr3t-jeton\",\n"
                         "        \"HARLUNE_CONTROL_URL\": \"http://127.0.0.1:51234\",\n"
                         "        \"HARLUNE_NODE_ID\": \"session-7\"\n"
                         "      }\n"
                         "    }\n"
                         "  }\n"
                         "}"));
    const QJsonObject vide = InjectionPorte::configJSON("", "", "", "");
    EXPECT_EQ(vide, (QJsonObject{{"mcpServers", QJsonObject{{"harlune", QJsonObject{{"command", ""},
                                                                                  {"args", QJsonArray()},
                                                                                  {"env", QJsonObject()}}}}}}));
}

TEST(InjectionPorte, TomlStringsReadBackExactly)
{
    const struct {
        QString texte;
        QString attendu;
    } cas[] = {
        {"", "\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"dit \"oui\"", "\"dit \\\"oui\\\"\""},
        {"l1\nl2\tx", "\"l1\\nl2\\tx\""},
        {QString("a\rb") + QChar(0) + QChar(0x1b) + QChar(0x7f) + QString("é"), "\"a\\u000Db\\u0000\\u001B\\u007Fé\""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(InjectionPorte::tomlChaine(c.texte), c.attendu) << qPrintable(c.attendu);

    // What codex's TOML reader makes of them: the same texts.
    QStringList lignes;
    QJsonArray attendus;
    for (std::size_t i = 0; i < std::size(cas); ++i) {
        lignes << QStringLiteral("k%1 = %2").arg(qulonglong(i)).arg(InjectionPorte::tomlChaine(cas[i].texte));
        attendus.append(cas[i].texte);
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys, tomllib\n"
                                                       "t = tomllib.loads(sys.stdin.read())\n"
                                                       "print(json.dumps([t['k%d' % i] for i in range(len(t))]))")});
    ASSERT_TRUE(python.waitForStarted(5000));
    python.write(lignes.join(u'\n').toUtf8());
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(10000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(python.readAllStandardOutput()).array(), attendus);
}

} // namespace
