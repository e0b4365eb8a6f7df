#include "kit/guide/GuideAgent.h"

#include "kit/door/AideAnglaise.h"
#include "kit/door/CommandeControle.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>

using GuideAgent::Contexte;

namespace {

QProcessEnvironment environnement(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment env;
    for (const auto &[nom, valeur] : variables)
        env.insert(QString::fromLatin1(nom), QString::fromUtf8(valeur));
    return env;
}

QStringList lignesCommencantPar(const QString &texte, const QString &debut)
{
    QStringList trouvees;
    for (const QString &ligne : texte.split(u'\n')) {
        if (ligne.startsWith(debut))
            trouvees << ligne;
    }
    return trouvees;
}

} // namespace

TEST(GuideAgent, ContextComesFromTheEnvironmentTrimmed)
{
    const Contexte vide = Contexte::depuisEnvironnement(QProcessEnvironment(), QString(), QString());
    EXPECT_EQ(vide, Contexte{});

    const Contexte c = Contexte::depuisEnvironnement(
        environnement({{"HARLUNE_CONTROL_URL", "  http://127.0.0.1:5000/action \n"},
                       {"HARLUNECTL", "   "},
                       {"HARLUNE_MCP_SERVER", " /opt/h/harlune-mcp "},
                       {"HARLUNE_NODE_ID", " \t"},
                       {"HARLUNE_SCENE", " Sources "},
                       {"HARLUNE_AGENT_GUIDE", "/g.md"},
                       {"HARLUNE_MCP_CONFIG", "/m.json"}}),
        QStringLiteral(" harlunectl "), QStringLiteral("mcp"));
    EXPECT_EQ(c, (Contexte{QStringLiteral("http://127.0.0.1:5000"), QStringLiteral(" harlunectl "),
                           QStringLiteral("/opt/h/harlune-mcp"), QString(), QStringLiteral("Sources"),
                           QStringLiteral("/g.md"), QStringLiteral("/m.json")}));

    // Only a final "/action" is the route.
    const auto url = [](const char *valeur) {
        return Contexte::depuisEnvironnement(environnement({{"HARLUNE_CONTROL_URL", valeur}}), {}, {})
            .urlControle;
    };
    EXPECT_EQ(url("http://h:1/action/"), QStringLiteral("http://h:1/action/"));
    EXPECT_EQ(url("http://h:1/action/action"), QStringLiteral("http://h:1/action"));

    EXPECT_EQ(GuideAgent::nomFichier(QStringLiteral("abc")), QStringLiteral("guide-abc.md"));
    EXPECT_EQ(GuideAgent::nomFichier(QString()), QStringLiteral("guide-.md"));
}

TEST(GuideAgent, BareEnvironmentGivesTheClosedDoorGuide)
{
    const QString guide = GuideAgent::markdown(Contexte{});
    EXPECT_TRUE(guide.startsWith(QStringLiteral("# Guide de l'agent Harlune\n\nTu tournes DANS un terminal "
                                                "du cockpit Harlune : un plateau Linux où")));
    EXPECT_FALSE(guide.contains(QStringLiteral("La scène courante")));
    EXPECT_TRUE(guide.contains(
        QStringLiteral("## Environnement\n\n- (aucune variable de contrôle dans cet environnement : la porte "
                       "est fermée, ou tu n'as "
                       "pas été lancé par le cockpit.)\n\n`HARLUNE_CONTROL_TOKEN` porte le bearer")));
    EXPECT_FALSE(guide.contains(QStringLiteral("déjà écrite dans")));

    // One line per verb, in table order, then the guide tool; sections one blank line apart.
    const QString sectionMCP = guide.section(QStringLiteral("Les outils disponibles :\n"), 1)
                                   .section(QStringLiteral("## Repli CLI"), 0, 0);
    const QStringList outils = lignesCommencantPar(sectionMCP, QStringLiteral("- `hrl_"));
    const auto &table = CommandeControle::outilsPorte();
    ASSERT_EQ(outils.size(), qsizetype(table.size()) + 1);
    for (qsizetype i = 0; i < qsizetype(table.size()); ++i)
        EXPECT_EQ(outils[i],
                  QStringLiteral("- `hrl_") + table[i].nom + QStringLiteral("` : ") + table[i].description);
    EXPECT_TRUE(outils.back().startsWith(QStringLiteral("- `hrl_guide` : Rend le guide de l'agent Harlune")));
    EXPECT_TRUE(guide.contains(outils.back() + QStringLiteral("\n\n## Repli CLI\n\n")));
    EXPECT_TRUE(
        guide.contains(QStringLiteral("de quoi enchaîner dans un script.\n\n## Règles de conduite\n\n")));
    EXPECT_EQ(lignesCommencantPar(guide, QStringLiteral("- `$HARLUNECTL ")).size(), 13);
    EXPECT_TRUE(guide.endsWith(QStringLiteral("C'est le repli, pas le premier réflexe.\n")));
    // Every tool named by the rules is one the server exposes.
    for (const QString &regle : guide.section(QStringLiteral("## Règles de conduite"), 1).split(u'\n')) {
        qsizetype i = 0;
        while ((i = regle.indexOf(QStringLiteral("`hrl_"), i)) >= 0) {
            const QString nom = regle.mid(i + 1, regle.indexOf(u'`', i + 1) - i - 1);
            EXPECT_TRUE(guide.contains(QStringLiteral("\n- `") + nom + QStringLiteral("` : ")))
                << nom.toStdString();
            i += nom.size();
        }
    }
}

TEST(GuideAgent, FilledContextShowsSceneAndVariablesInFixedOrderButNeverTheToken)
{
    const Contexte c{QStringLiteral("http://127.0.0.1:5000"),
                     QStringLiteral("/b/harlunectl"),
                     QStringLiteral("/b/harlune-mcp"),
                     QStringLiteral("term.3"),
                     QStringLiteral("Sources"),
                     QStringLiteral("/s/guide-term.3.md"),
                     QStringLiteral("/s/mcp-term.3.json")};
    const QString guide = GuideAgent::markdown(c);
    EXPECT_TRUE(
        guide.contains(QStringLiteral("une mémoire partagée. La scène courante s'appelle « Sources ».\n\n")));
    EXPECT_TRUE(guide.contains(QStringLiteral("## Environnement\n\n"
                                              "- `HARLUNE_CONTROL_URL=http://127.0.0.1:5000`\n"
                                              "- `HARLUNECTL=/b/harlunectl`\n"
                                              "- `HARLUNE_MCP_SERVER=/b/harlune-mcp`\n"
                                              "- `HARLUNE_NODE_ID=term.3`\n"
                                              "- `HARLUNE_AGENT_GUIDE=/s/guide-term.3.md`\n"
                                              "- `HARLUNE_MCP_CONFIG=/s/mcp-term.3.json`\n\n")));
    EXPECT_FALSE(guide.contains(QStringLiteral("HARLUNE_SCENE")));
    EXPECT_TRUE(guide.contains(QStringLiteral("`$HARLUNECTL mcp-config`.\nLa même config est déjà écrite "
                                              "dans `$HARLUNE_MCP_CONFIG`.\n\nLes outils")));
}

// The capture example writes into the cockpit's own folder: a name in the shared /tmp can be
// a link planted by another account.
TEST(GuideAgent, TheCaptureExampleWritesIntoTheCockpitsOwnFolder)
{
    const QByteArray avant = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    const QString guide = GuideAgent::markdown(Contexte{});
    EXPECT_TRUE(
        guide.contains(QStringLiteral("- `$HARLUNECTL capture --chemin /run/user/4242/wexmoor-tmp/canvas.png`\n")));
    EXPECT_FALSE(guide.contains(QStringLiteral("/tmp/")));
    qputenv("XDG_RUNTIME_DIR", avant);
}
