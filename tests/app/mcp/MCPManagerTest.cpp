#include "mcp/MCPManager.h"

#include "app/mcp/ServeursFactices.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace wxtest;
using Etat = MCPServerStatus::Etat;

class MCPManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        MCPConnection::Reglages r;
        r.initialize = r.toolsList = 5;
        r.grace = std::chrono::milliseconds(300);
        manager = std::make_unique<MCPManager>(MCPManager::Options{r, [this] { return entrees; }});
    }
    void TearDown() override { manager.reset(); }

    QString journal(const QString &nom) const { return dossier.filePath(nom); }
    void recharger()
    {
        manager->reload([this](const QString &glyph, const QString &texte) { evenements.append(glyph + u' ' + texte); });
    }
    const MCPServerStatus *statut(const QString &nom) const
    {
        for (const MCPServerStatus &s : manager->statuses())
            if (s.name == nom)
                return &s;
        return nullptr;
    }
    bool attendreEtat(const QString &nom, Etat etat)
    {
        return attendre([&] { return statut(nom) && statut(nom)->state == etat; });
    }
    // The arguments the server received in its last tools/call.
    QJsonObject derniersArguments(const QString &fichier) const
    {
        QJsonObject args;
        for (const QByteArray &l : lignesJournal(fichier)) {
            const QJsonObject m = QJsonDocument::fromJson(l).object();
            if (m.value("method") == QStringLiteral("tools/call"))
                args = m.value("params").toObject().value("arguments").toObject();
        }
        return args;
    }
    int appels(const QString &fichier, const char *methode) const
    {
        int n = 0;
        for (const QByteArray &l : lignesJournal(fichier))
            n += QJsonDocument::fromJson(l).object().value("method") == QLatin1String(methode);
        return n;
    }
    MCPTool outil(const QString &nom) const { return manager->tool(nom).value_or(MCPTool{}); }

    QTemporaryDir dossier;
    QList<MCPServerConfig> entrees;
    QStringList evenements;
    std::unique_ptr<MCPManager> manager;
};

// A server's name is the user's text: a "%" in it is written as it stands.
TEST_F(MCPManagerTest, TheDiscoveryLineWritesTheNameAsItStands)
{
    entrees = {serveurFactice("notes %2", "lignes", journal("notes"))};
    recharger();
    ASSERT_TRUE(attendreEtat("notes %2", Etat::connected));
    EXPECT_TRUE(evenements.contains(QStringLiteral("✓ MCP notes %2 : 3 outils découverts")))
        << evenements.join(u'\n').toStdString();
}

TEST_F(MCPManagerTest, TwoReloadsInARowStartEachServerOnceAndPublishSortedStatuses)
{
    entrees = {serveurFactice("zz", "lignes", journal("zz")), serveurFactice("aa", "entete", journal("aa")),
               MCPServerConfig{.name = "off", .command = "python3", .disabled = true}};
    int changements = 0;
    manager->onStatusChange = [&](const QList<MCPServerStatus> &) { ++changements; };
    recharger();
    recharger();
    ASSERT_TRUE(attendreEtat("zz", Etat::connected) && attendreEtat("aa", Etat::connected));
    EXPECT_EQ(appels(journal("zz"), "initialize"), 1);
    EXPECT_EQ(appels(journal("aa"), "initialize"), 1);
    ASSERT_EQ(manager->statuses().size(), 2);
    EXPECT_EQ(manager->statuses()[0], (MCPServerStatus{"aa", Etat::connected, {}, 3}));
    EXPECT_EQ(manager->statuses()[1].name, QStringLiteral("zz"));
    EXPECT_GE(changements, 4);
    EXPECT_TRUE(evenements.contains(QStringLiteral("✓ MCP zz : 3 outils découverts")));
    EXPECT_EQ(manager->routingCatalogCompact(160), QStringLiteral("- aa.delete_note [feu vert requis] (req: path)\n"
                                                                  "- aa.echo [feu vert requis] (req: message)\n"
                                                                  "- aa.read_notes [lecture] (req: path)\n"
                                                                  "- zz.delete_note [feu vert requis] (req: path)\n"
                                                                  "- zz.echo [feu vert requis] (req: message)\n"
                                                                  "- zz.read_notes [lecture] (req: path)"));
    EXPECT_EQ(manager->routingCatalogCompact(1), QStringLiteral("- aa.delete_note [feu vert requis] (req: path)"));

    // Disabled while it runs: stopped, and its status and tools go.
    entrees[0].disabled = true;
    recharger();
    EXPECT_EQ(statut("zz"), nullptr);
    for (const MCPTool &t : manager->tools())
        EXPECT_EQ(t.server, QStringLiteral("aa"));
    EXPECT_EQ(manager->tools().size(), 3);
}

TEST_F(MCPManagerTest, ServersThatCannotServeGetAStatusThatSaysWhy)
{
    MCPConnection::Reglages r;
    r.initialize = 0.3;
    r.grace = std::chrono::milliseconds(300);
    manager->setReglages(r);
    entrees = {serveurFactice("cle", "lignes"), serveurFactice("muet", "muet"),
               MCPServerConfig{.name = "absent", .command = "/nulle/part/mcp"}};
    entrees[0].args.append(QStringLiteral("--token=${WX_CLE_QUE_PERSONNE_NA}"));
    recharger();
    ASSERT_TRUE(attendreEtat("cle", Etat::missingKey));
    EXPECT_EQ(statut("cle")->detail, QStringLiteral("WX_CLE_QUE_PERSONNE_NA"));
    ASSERT_TRUE(attendreEtat("muet", Etat::failed));
    EXPECT_EQ(statut("muet")->detail, QStringLiteral("Serveur MCP « muet » : pas de réponse (timeout)."));
    EXPECT_TRUE(evenements.contains(QStringLiteral("✕ MCP muet : Serveur MCP « muet » : pas de réponse (timeout).")));
    ASSERT_TRUE(attendreEtat("absent", Etat::failed));
    EXPECT_TRUE(statut("absent")->detail.startsWith(QStringLiteral("Serveur MCP « absent » : lancement impossible (")));

    // A reload drops neither status: nothing runs under those names.
    entrees.clear();
    recharger();
    EXPECT_NE(statut("muet"), nullptr);
    EXPECT_NE(statut("cle"), nullptr);
}

TEST_F(MCPManagerTest, AServerThatDiesKeepsItsToolsAndCountButIsMarkedFailed)
{
    entrees = {serveurFactice("x", "sortie3")};
    recharger();
    ASSERT_TRUE(attendreEtat("x", Etat::connected));
    const auto appel = resultat(manager->call(outil("x.echo"), R"({"message":"m"})", 5, std::nullopt));
    ASSERT_TRUE(appel && !*appel);
    ASSERT_TRUE(attendreEtat("x", Etat::failed));
    EXPECT_EQ(*statut("x"), (MCPServerStatus{"x", Etat::failed, appel->error().description(), 3}));
    EXPECT_TRUE(manager->tool("x.echo"));
    const auto ensuite = resultat(manager->call(outil("x.echo"), "{}", 5, std::nullopt));
    EXPECT_EQ(ensuite->error().description(), QStringLiteral("Serveur MCP « x » non connecté."));
    // The next reload starts it again.
    recharger();
    ASSERT_TRUE(attendreEtat("x", Etat::connected));
}

TEST_F(MCPManagerTest, ArgumentsAreNormalisedAndOnlyAReadingToolIsRepairedAndSentAgain)
{
    entrees = {serveurFactice("f", "lignes", journal("f"))};
    recharger();
    ASSERT_TRUE(attendreEtat("f", Etat::connected));

    // Without a repair at work, the server gets a compact object whatever came in.
    const struct {
        const char *entree;
        QJsonObject recu;
    } normalisations[] = {{"pas du json", {}}, {"[1,2]", {}}, {R"({"b":1,"path":"p"})", {{"b", 1}, {"path", "p"}}}};
    for (const auto &n : normalisations) {
        resultat(manager->call(outil("f.delete_note"), QString::fromUtf8(n.entree), 5, std::nullopt));
        EXPECT_EQ(derniersArguments(journal("f")), n.recu) << n.entree;
    }
    EXPECT_TRUE(lignesJournal(journal("f")).last().contains(R"("arguments":{"b":1,"path":"p"})"));

    // A reading tool refused for its arguments: repaired once, sent once more.
    QStringList prompts;
    manager->repairBrain = [&](QString prompt) -> QCoro::Task<std::optional<QString>> {
        prompts.append(prompt);
        co_return QStringLiteral("Voici : {\"path\": \"12\"} voilà");
    };
    const int avant = appels(journal("f"), "tools/call");
    const auto lu = resultat(manager->call(outil("read_notes"), R"({"path":12})", 5, QStringLiteral("lis la note 12")));
    ASSERT_TRUE(lu && *lu);
    EXPECT_FALSE((*lu)->isError);
    EXPECT_EQ(appels(journal("f"), "tools/call"), avant + 2);
    EXPECT_EQ(derniersArguments(journal("f")), (QJsonObject{{"path", "12"}}));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("Demande d'origine de l'utilisateur : « lis la note 12 »\nOutil : f.read_notes")));
    EXPECT_TRUE(prompts[0].contains(
        QStringLiteral("Le serveur a REJETÉ l'appel avec ce message :\nErreur : property path is required (string)\n")));

    // The same refusal from a guarded tool comes back as it is: it is sent once.
    const auto efface = resultat(manager->call(outil("delete_note"), R"({"path":12})", 5, std::nullopt));
    ASSERT_TRUE(efface && *efface);
    EXPECT_TRUE((*efface)->isError);
    EXPECT_EQ(appels(journal("f"), "tools/call"), avant + 3);

    // Arguments that break the schema are repaired before the first send.
    const auto echo = resultat(manager->call(outil("echo"), "{}", 5, std::nullopt));
    ASSERT_TRUE(echo && *echo);
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[1].contains(QStringLiteral("Manques détectés dans les arguments :\n- message : requis (chaîne)\n")));

    // With no repair function, a reading tool is never sent twice.
    manager->repairBrain = nullptr;
    const int ensuite = appels(journal("f"), "tools/call");
    resultat(manager->call(outil("read_notes"), R"({"path":12})", 5, std::nullopt));
    EXPECT_EQ(appels(journal("f"), "tools/call"), ensuite + 1);
}

TEST_F(MCPManagerTest, RepairKeepsTheArgumentsUnlessItFindsAnObjectThatFitsTheSchema)
{
    const MCPTool echo{"s", "echo", "Renvoie", R"({"properties":{"message":{"type":"string"}},"required":["message"]})",
                       MCPToolPolicy::guarded};
    const struct {
        std::optional<QString> reponse;
        QString attendu;
    } cas[] = {
        {std::nullopt, "{}"},
        {QStringLiteral("désolé"), "{}"},
        {QStringLiteral(R"({"autre":1})"), "{}"},
        {QStringLiteral(R"(```json {"message":"salut","a/b":2} ```)"), R"({"a/b":2,"message":"salut"})"},
    };
    for (const auto &c : cas) {
        manager->repairBrain = [&](QString) -> QCoro::Task<std::optional<QString>> { co_return c.reponse; };
        EXPECT_EQ(resultat(manager->validateAndRepair(echo, "{}", std::nullopt, std::nullopt)), c.attendu);
    }
    // Valid arguments and no server error: the brain is not asked.
    bool demande = false;
    manager->repairBrain = [&](QString) -> QCoro::Task<std::optional<QString>> {
        demande = true;
        co_return std::nullopt;
    };
    EXPECT_EQ(resultat(manager->validateAndRepair(echo, R"({"message":"x"})", std::nullopt, std::nullopt)),
              QStringLiteral(R"({"message":"x"})"));
    EXPECT_FALSE(demande);
}

// The server's message is quoted up to 400 characters as seen, never half an emoji.
TEST_F(MCPManagerTest, TheRepairPromptQuotesTheServersMessageUpTo400Characters)
{
    const MCPTool echo{"s", "echo", "Renvoie", R"({"required":["message"]})", MCPToolPolicy::read};
    const QString renard = QStringLiteral("\U0001F98A");
    const QString message = u'x' + renard.repeated(450);
    const QString prompt = MCPManager::repairPrompt(echo, "{}", std::nullopt, message,
                                                    MCPSchemaCheck::verdict(echo.schemaJSON, "{}"));
    EXPECT_TRUE(prompt.contains(QStringLiteral("avec ce message :\nx") + renard.repeated(399) + u'\n'))
        << prompt.size();
}

TEST_F(MCPManagerTest, ToolsAreFoundByQualifiedNameThenBareNameThenEnding)
{
    entrees = {serveurFactice("f", "lignes")};
    recharger();
    ASSERT_TRUE(attendreEtat("f", Etat::connected));
    EXPECT_EQ(outil("F.Read_Notes").id(), QStringLiteral("f.read_notes"));
    EXPECT_EQ(outil("ECHO").id(), QStringLiteral("f.echo"));
    EXPECT_EQ(outil("notes").id(), QStringLiteral("f.read_notes"));
    EXPECT_EQ(outil("please_delete_note").id(), QStringLiteral("f.delete_note"));
    EXPECT_FALSE(manager->tool("inconnu"));
}

TEST_F(MCPManagerTest, TheCatalogueKeepsToItsLimitAndOneLineATool)
{
    entrees = {serveurFactice("gros", "lignes", {}, {{"FACTICE_OUTILS", "200"}})};
    recharger();
    ASSERT_TRUE(attendreEtat("gros", Etat::connected));
    EXPECT_EQ(statut("gros")->toolCount, 201);
    const QStringList lignes = manager->routingCatalogCompact(160).split(u'\n');
    ASSERT_EQ(lignes.size(), 160);
    EXPECT_EQ(lignes.first(), QStringLiteral("- gros.deux lignes [feu vert requis] (req: a b, c)"));
    EXPECT_EQ(lignes.last(), QStringLiteral("- gros.t158 [feu vert requis]"));
    EXPECT_EQ(MCPManager::requiredArgs(R"({"required":["a",1]})"), QStringList());
    EXPECT_EQ(MCPManager::requiredArgs(""), QStringList());
}

TEST_F(MCPManagerTest, QuitEndsEveryGroupAndReapsEveryChild)
{
    entrees = {serveurFactice("tetu", "tetu"), serveurFactice("sage", "lignes")};
    recharger();
    ASSERT_TRUE(attendreEtat("tetu", Etat::connected) && attendreEtat("sage", Etat::connected));
    QList<qint64> groupes;
    for (const char *nom : {"tetu", "sage"}) {
        const auto appel = resultat(manager->call(outil(QStringLiteral("%1.echo").arg(QLatin1String(nom))),
                                                  R"({"message":"m"})", 5, std::nullopt));
        ASSERT_TRUE(appel && *appel);
    }
    // Each server is a child of this process leading its own group.
    for (const QString &entree : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entree.toLongLong(&ok);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!ok || !stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> champs = stat.readAll().split(')').value(1).trimmed().split(' ');
        if (champs.value(1).toLongLong() == ::getpid() && champs.value(2).toLongLong() == pid)
            groupes.append(pid);
    }
    ASSERT_GE(groupes.size(), 2);
    manager->arreterTout(std::chrono::milliseconds(300));
    for (const qint64 g : groupes) {
        // Each server is reaped here; what it started is reaped by whoever adopts orphans.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(g))) << g;
        EXPECT_TRUE(attendre([g] { return groupeDisparu(g); }, 5000)) << g;
    }
}

} // namespace
