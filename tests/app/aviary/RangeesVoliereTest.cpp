#include "app/canvas/CanvasDeTest.h"

#include "aviary/ModeleVoliere.h"
#include "intents/SourcesMonde.h"
#include "missions/FileApprobations.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

TEST(RangeesVoliere, terminalLineShowsHostSceneAndFolderOnlyWhereTheyApply)
{
    SceneWorkspace locale;
    locale.nom = QStringLiteral("Site");
    SceneWorkspace distante = locale;
    distante.hote = QStringLiteral("atelier");

    struct Cas {
        const char *nom;
        std::optional<QString> hoteTerminal;
        std::optional<SceneWorkspace> scene;
        const char *titre;
        const char *cwd;
        LigneTerminalVoliere attendu;
    };
    const Cas cas[] = {
        {"ssh", QStringLiteral("gpu"), std::nullopt, "", "/srv/app", {"gpu", "", "APP"}},
        {"local in remote scene", std::nullopt, distante, "", "/srv/app/", {"atelier", "SITE", "APP"}},
        {"local scene", std::nullopt, locale, "build", "/srv/app", {"", "SITE", "BUILD"}},
        {"no scene", std::nullopt, std::nullopt, "", "/srv/app", {"", "", "APP"}},
        // The folder that only repeats the host is left to the badge.
        {"folder named like host", QStringLiteral("gpu"), std::nullopt, "", "/home/gpu", {"gpu", "", ""}},
    };
    for (const Cas &c : cas) {
        SessionTerminal s;
        if (c.hoteTerminal)
            s.hote = HoteSSH{.nom = *c.hoteTerminal, .destination = {}, .options = {}};
        s.titre = QString::fromUtf8(c.titre);
        s.cwd = QString::fromUtf8(c.cwd);
        EXPECT_EQ(RangeesVoliere::ligneTerminal(s, c.scene), c.attendu) << c.nom;
    }
}

TEST(RangeesVoliere, conversationStateStreamingBeatsUnreadInitiatives)
{
    struct Cas {
        bool enVol;
        int nonLues;
        FenetreEtat attendu;
    };
    const Cas cas[] = {
        {true, 2, FenetreEtat::travaille},
        {true, 0, FenetreEtat::travaille},
        {false, 1, FenetreEtat::besoinDeVous},
        {false, 0, FenetreEtat::idle},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RangeesVoliere::etatConversation(c.enVol, c.nonLues), c.attendu) << c.enVol << c.nonLues;
}

class ModeleVoliereTest : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        preparer();
    }
    ModeleVoliere &modele() { return ModeleVoliere::de(*etat); }
};

TEST_F(ModeleVoliereTest, listsVisibleTerminalsAndRedrawsOnTheApprovalQueueAlone)
{
    etat->terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada")),
                                   wxtest::session(QStringLiteral("term.2"), QStringLiteral("Grace"))});
    fenetres().setMasquees({QStringLiteral("term.2")});
    ASSERT_EQ(modele().terminaux().size(), 1);
    EXPECT_EQ(modele().terminaux().front().toMap().value("nom"), "Ada");

    QSignalSpy change(&modele(), &ModeleVoliere::change);
    etat->approbations().empiler(ActionEnAttente{.id = QStringLiteral("a1"), .titre = QStringLiteral("?")},
                                 [](bool) -> QCoro::Task<> { co_return; });
    EXPECT_GE(change.size(), 1);
}

// A conversation on a host shows the host's badge before the tool's name; one here, none.
TEST_F(ModeleVoliereTest, aConversationRowNamesTheHostItRunsOn)
{
    etat->sourcesMonde().cartesChat = [] {
        return QList<SourcesMonde::CarteChat>{{.id = QStringLiteral("chat.1"), .nom = QStringLiteral("Fil Ada"),
                                               .hote = QStringLiteral("atelier")},
                                              {.id = QStringLiteral("chat.2"), .nom = QStringLiteral("Fil local")}};
    };
    const QVariantList rangees = modele().conversations();
    ASSERT_EQ(rangees.size(), 2);
    EXPECT_EQ(rangees.at(0).toMap().value("hote"), "atelier");
    EXPECT_EQ(rangees.at(1).toMap().value("hote"), "");
}

TEST_F(ModeleVoliereTest, closedAgentRowOpensItsWindowAndTheButtonEntersAndLeavesTheStage)
{
    modele().cliquerAgent(QStringLiteral("codeur"), false);
    EXPECT_TRUE(fenetres().estOuverte(AgentKind::Codeur));

    EXPECT_FALSE(modele().stage());
    modele().basculerStage();
    EXPECT_TRUE(modele().stage());
    EXPECT_TRUE(fenetres().voliereVisible()) << "the stage shows the list beside it";
    modele().basculerStage();
    EXPECT_FALSE(modele().stage());
}

TEST_F(ModeleVoliereTest, theButtonWithNoWindowChangesNothing)
{
    modele().basculerStage();
    EXPECT_FALSE(modele().stage());
}

} // namespace
