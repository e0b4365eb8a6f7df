#include "settings/SectionAgents.h"

#include "kit/agents/NommageTerminal.h"
#include "platform/UserDefaults.h"
#include "settings/RosterNoms.h"
#include "settings/RosterPanneau.h"
#include "support/EnFrancais.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <set>

namespace {

const QStringList clesAgents{"agent.flags.claude", "agent.flags.opencode", "agent.fonce.claude",
                             "agents.reponsesDirectes", "agents.reponsesDirectes.codex", "agents.caveman",
                             RosterNoms::cle};

struct PageAgents : ::testing::Test {
    wxtest::EnFrancais francais;
    std::set<QString> installes{"claude", "opencode", "grok"};
    SectionAgents::Disponibilite disponible = [this](const AgentCLI &cli) { return installes.contains(cli.id); };

    void SetUp() override { effacer(); }
    void TearDown() override { effacer(); }
    static void effacer()
    {
        const auto reglages = UserDefaults::ouvrir();
        for (const QString &cle : clesAgents)
            reglages->remove(cle);
    }
    static QVariant stocke(const QString &cle) { return UserDefaults::ouvrir()->value(cle); }
};

QStringList ids(const QList<SectionAgents::Lanceur> &liste)
{
    QStringList l;
    for (const auto &x : liste)
        l << x.cli.id;
    return l;
}

} // namespace

TEST_F(PageAgents, OffersTheInstalledAndTheInstallableToolsAndFallsBackToTheFirst)
{
    // grok has no installer: listed only while it is installed.
    QStringList catalogue;
    for (const AgentCLI &cli : AgentCLI::tous())
        catalogue << cli.id;
    EXPECT_EQ(ids(SectionAgents::lanceursDisponibles(disponible)), catalogue);
    installes = {};
    const auto liste = SectionAgents::lanceursDisponibles(disponible);
    EXPECT_FALSE(ids(liste).contains("grok"));
    EXPECT_EQ(ids(liste).first(), "claude");

    EXPECT_EQ(SectionAgents::choisir(liste, "opencode")->cli.id, "opencode");
    EXPECT_EQ(SectionAgents::choisir(liste, "grok")->cli.id, "claude") << "no longer listed: the first one shows";
    EXPECT_EQ(SectionAgents::choisir({}, "claude"), std::nullopt);
}

// Each row: a tool and whether it is installed; what its card shows.
TEST_F(PageAgents, TheCardShowsWhatTheToolCanTake)
{
    UserDefaults::ouvrir()->setValue("agent.fonce.claude", true);
    struct Cas {
        const char *id;
        bool installe;
        bool gardeFou, installable;
        QString badge, chemin, aide, picker;
    };
    const Cas cas[] = {
        {"claude", true, true, false, "PRÊT", "", "Ajoute --dangerously-skip-permissions à chaque nouvelle session de cet outil, quel que soit le dossier.", "Claude Code"},
        {"opencode", true, false, false, "PRÊT", "", "", "OpenCode"},
        {"codex", false, false, true, "ABSENT", "Introuvable — OpenAI", "Ajoute --dangerously-bypass-approvals-and-sandbox à chaque nouvelle session de cet outil, quel que soit le dossier.", "Codex — à installer"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.id);
        installes = c.installe ? std::set<QString>{c.id} : std::set<QString>{};
        SectionAgents page(disponible);
        page.setChoisi(c.id);
        const QVariantMap carte = page.carte();
        EXPECT_EQ(carte["id"], c.id);
        EXPECT_EQ(carte["gardeFou"].toBool(), c.gardeFou);
        EXPECT_EQ(carte["installable"].toBool(), c.installable);
        EXPECT_EQ(carte["disponible"].toBool(), c.installe);
        EXPECT_EQ(carte["badge"], c.badge);
        if (!c.installe) {
            EXPECT_EQ(carte["chemin"], c.chemin);
        }
        EXPECT_EQ(carte["aideGardeFou"], c.aide);
        EXPECT_EQ(carte["fonce"].toBool(), QString(c.id) == "claude");
        QString libelle;
        for (const QVariant &l : page.lanceurs())
            if (l.toMap()["id"] == c.id)
                libelle = l.toMap()["libelle"].toString();
        EXPECT_EQ(libelle, c.picker);
    }
}

// The flags are stored as typed, or removed when nothing but blanks is left; the switch at once.
TEST_F(PageAgents, TheCardWritesWhatTheNextLaunchReads)
{
    SectionAgents page(disponible);
    const struct {
        QString texte;
        QVariant stocke;
    } cas[] = {
        {"  --model \"opus x\"  ", QString("  --model \"opus x\"  ")},
        {"   ", QVariant()},
        {"\t ", QVariant()},
        {"", QVariant()},
        {"\n", QString("\n")}, // a line end is not a blank here
    };
    for (const auto &c : cas) {
        page.ecrireFlags("claude", c.texte);
        EXPECT_EQ(stocke("agent.flags.claude"), c.stocke) << c.texte.toStdString();
    }
    page.ecrireFlags("claude", "--verbose");
    EXPECT_EQ(page.carte()["flags"], "--verbose");
    page.ecrireFonce("claude", true);
    EXPECT_EQ(stocke("agent.fonce.claude"), true);
    EXPECT_TRUE(page.carte()["fonce"].toBool());
    // Each tool keeps its own.
    page.setChoisi("opencode");
    EXPECT_EQ(page.carte()["flags"], "");
    EXPECT_FALSE(page.carte()["fonce"].toBool());
}

TEST_F(PageAgents, TheCommunicationSwitchesStartFromTheStoredValues)
{
    {
        SectionAgents page(disponible);
        EXPECT_TRUE(page.directes()) << "direct answers are on while never written";
        EXPECT_FALSE(page.codex());
        EXPECT_FALSE(page.caveman());
        page.setCodex(true);
        page.setDirectes(false);
        page.setCaveman(true);
    }
    EXPECT_EQ(stocke("agents.reponsesDirectes"), false);
    EXPECT_EQ(stocke("agents.reponsesDirectes.codex"), true) << "turning direct answers off keeps the codex choice";
    EXPECT_EQ(stocke("agents.caveman"), true);
    SectionAgents relue(disponible);
    EXPECT_FALSE(relue.directes());
    EXPECT_TRUE(relue.codex());
    EXPECT_TRUE(relue.caveman());
}

// A tool installed meanwhile turns ready at the next look; a look that finds nothing new tells
// the views nothing, so the open picker and the field being typed stay as they are.
TEST_F(PageAgents, ARefreshTellsTheViewsOnlyWhatChanged)
{
    installes = {};
    SectionAgents page(disponible);
    QSignalSpy carte(&page, &SectionAgents::carteChanged);
    QSignalSpy lanceurs(&page, &SectionAgents::lanceursChanged);
    QSignalSpy version(&page, &SectionAgents::versionChanged);
    EXPECT_EQ(page.carte()["badge"], "ABSENT");

    page.rafraichir();
    EXPECT_EQ(version.count(), 1);
    EXPECT_EQ(carte.count(), 0);
    EXPECT_EQ(lanceurs.count(), 0);

    installes = {"claude"};
    page.resonder();
    EXPECT_EQ(page.carte()["badge"], "PRÊT");
    EXPECT_EQ(carte.count(), 1);
    EXPECT_EQ(lanceurs.count(), 1) << "the picker item lost « — à installer »";
    EXPECT_EQ(page.lanceurs().first().toMap()["libelle"], "Claude Code");
}

TEST_F(PageAgents, TheRosterEditorStoresTheAcceptedLinesAndSaysTheRefusedOnes)
{
    UserDefaults::ouvrir()->setValue(RosterNoms::cle, QStringList{"Zoé", "Claude"});
    RosterPanneau panneau;
    EXPECT_EQ(panneau.texte(), "Zoé") << "built from the effective roster";
    EXPECT_EQ(panneau.refuses(), "");

    panneau.modifier("Zoé\nClaude\r\n  Bec \nZo\u2028é");
    EXPECT_EQ(RosterNoms::stocke(), (QStringList{"Zoé", "Bec", "Zo", "é"}));
    EXPECT_EQ(panneau.refuses(), "« Claude » est un lanceur, pas un nom.");
    EXPECT_EQ(panneau.texte(), "Zoé\nClaude\r\n  Bec \nZo\u2028é") << "the editor keeps what was typed";

    // Emptied, the default names come back for new agents; the editor stays empty.
    panneau.modifier("");
    EXPECT_FALSE(RosterNoms::stocke().has_value());
    EXPECT_EQ(RosterNoms::effectif(), NommageTerminal::pool());
    EXPECT_EQ(panneau.refuses(), "");

    panneau.modifier("Claude");
    EXPECT_NE(panneau.refuses(), "");
    QSignalSpy texte(&panneau, &RosterPanneau::texteChanged);
    panneau.revenir();
    EXPECT_EQ(texte.count(), 1);
    EXPECT_EQ(panneau.texte(), NommageTerminal::pool().join('\n'));
    EXPECT_EQ(panneau.refuses(), "");
    EXPECT_FALSE(RosterNoms::stocke().has_value());
}
