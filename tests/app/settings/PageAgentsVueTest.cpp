#include "settings/ReglagesWindow.h"
#include "settings/SectionAgents.h"

#include "kit/agents/CacheDisponibiliteCLI.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QStringList cles{"agent.flags.claude",      "agent.fonce.claude",
                       "agents.reponsesDirectes", "agents.reponsesDirectes.codex",
                       "agents.caveman",          "fichiers.jalons.actifs"};

// The agents page in the process's settings window, with a claude installed where the
// catalogue looks for it.
class VuePageAgents : public ::testing::Test {
protected:
    wxtest::EnFrancais francais;
    QString claude = wxtest::home() + QStringLiteral("/.local/bin/claude");

    void SetUp() override
    {
        TypesQml::enregistrer();
        effacer();
        wxtest::ecrireFichier(claude, "#!/bin/sh\n");
        QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
        CacheDisponibiliteCLI::partage().oublier();
        // Built anew each time its section becomes the one shown.
        ReglagesWindow::partage().present(SectionReglages::son);
        ReglagesWindow::partage().present(SectionReglages::agents);
        ASSERT_TRUE(fenetre());
    }
    void TearDown() override
    {
        if (fenetre())
            fenetre()->close();
        QFile::remove(claude);
        CacheDisponibiliteCLI::partage().oublier();
        effacer();
    }
    static void effacer()
    {
        const auto reglages = UserDefaults::ouvrir();
        for (const QString &cle : cles)
            reglages->remove(cle);
    }
    static QQuickWindow *fenetre() { return ReglagesWindow::partage().fenetre(); }
    static QQuickItem *element(const QString &nom)
    {
        QQuickItem *item = nullptr;
        wxtest::attendre([&] { return (item = wxtest::trouver(fenetre()->contentItem(), nom)) != nullptr; });
        return item;
    }
    static QVariant stocke(const QString &cle) { return UserDefaults::ouvrir()->value(cle); }
};

TEST_F(VuePageAgents, HostsEveryPanelInItsThreeGroups)
{
    for (const char *nom : {"groupe.agentsCommunication", "groupe.agentsLanceurs", "groupe.agentsSessions",
                            "carteLanceur.claude", "comptesPanneau", "jalonsPanneau", "indicatifs"})
        EXPECT_TRUE(element(nom)) << nom;
    for (const char *nom : {"groupe.agentsCommunication", "groupe.agentsLanceurs", "groupe.agentsSessions"})
        EXPECT_GT(element(nom)->height(), 20) << nom << " drew nothing";
}

// The checkpoints' switch is the settings' own row: a reader's Press flips it, Tab reaches it
// and Space flips it back, each stored at once.
TEST_F(VuePageAgents, TheCheckpointsSwitchTakesAReadersPressTabAndSpace)
{
    QQuickItem *interrupteur = element(QStringLiteral("bascule.Mesurer ce que chaque agent a changé"));
    ASSERT_NE(interrupteur, nullptr);
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(interrupteur));
    EXPECT_TRUE(wxtest::attendre([] { return stocke("fichiers.jalons.actifs").toBool(); }))
        << "the Press did nothing";
    ASSERT_TRUE(wxtest::tabJusqua(*fenetre(), interrupteur)) << "Tab never reaches it";
    QTest::keyClick(fenetre(), Qt::Key_Space);
    EXPECT_TRUE(wxtest::attendre([] { return !stocke("fichiers.jalons.actifs").toBool(); }))
        << "Space did nothing";
    wxtest::verifierTailles(element(QStringLiteral("jalonsPanneau")),
                            {{"titreJalons", 9}, {"ligneJalons.externaldrive", 10}});
}

// Tab onto each switch of the page: where the focus lands, a reader finds the switch under the
// title it shows.
TEST_F(VuePageAgents, EachSwitchIsNamedWhereTheFocusLands)
{
    struct Cas {
        const char *element, *nom;
    };
    for (const Cas &k :
         {Cas{"basculeRoutage", "Basculer quand un compte est à sec"},
          Cas{"bascule.Sessions reprenables (tmux)", "Sessions reprenables (tmux)"},
          Cas{"bascule.Mesurer ce que chaque agent a changé", "Mesurer ce que chaque agent a changé"}}) {
        QQuickItem *interrupteur = element(QString::fromUtf8(k.element));
        ASSERT_NE(interrupteur, nullptr) << k.element;
        ASSERT_TRUE(wxtest::tabJusqua(*fenetre(), interrupteur)) << k.element;
        ASSERT_EQ(fenetre()->activeFocusItem(), interrupteur) << k.element;
        QAccessibleInterface *focus = QAccessible::queryAccessibleInterface(interrupteur);
        ASSERT_NE(focus, nullptr) << k.element;
        EXPECT_TRUE(focus->state().focused) << k.element;
        EXPECT_EQ(focus->text(QAccessible::Name).toStdString(), k.nom) << k.element;
    }
}

// The call signs: the caption, the reset and the editor at their sizes; a refused line is said
// in the warning colour and stays in the editor while the others are stored.
TEST_F(VuePageAgents, TheCallSignsPanelKeepsItsSizesAndSaysARefusal)
{
    const auto remettre =
        qScopeGuard([] { UserDefaults::ouvrir()->remove(QStringLiteral("nommage.roster")); });
    QQuickItem *panneau = element(QStringLiteral("indicatifs"));
    ASSERT_NE(panneau, nullptr);
    QQuickItem *editeur = element(QStringLiteral("editeurIndicatifs"));
    ASSERT_NE(editeur, nullptr);
    editeur->setProperty("text", QStringLiteral("Zoé\nClaude"));
    QQuickItem *refus = element(QStringLiteral("refusIndicatifs"));
    ASSERT_NE(refus, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return refus->isVisible(); }));
    EXPECT_EQ(refus->property("text").toString(), QStringLiteral("« Claude » est un lanceur, pas un nom."));
    EXPECT_EQ(stocke(QStringLiteral("nommage.roster")).toStringList(), QStringList{"Zoé"});
    EXPECT_EQ(editeur->property("text").toString(), QStringLiteral("Zoé\nClaude"));
    wxtest::verifierTailles(panneau, {{"legendeIndicatifs", 9},
                                      {"revenirAuxRapaces", 10.5},
                                      {"editeurIndicatifs", 11.5},
                                      {"refusIndicatifs", 10}});
}

// The launcher table's link and the chosen tool's card at their sizes.
TEST_F(VuePageAgents, TheLauncherCardKeepsItsSizes)
{
    QQuickItem *carte = element(QStringLiteral("carteLanceur.claude"));
    ASSERT_NE(carte, nullptr);
    ASSERT_NE(element(QStringLiteral("champFlags")), nullptr);
    wxtest::verifierTailles(
        element(QStringLiteral("groupe.agentsLanceurs")),
        {{"resonder", 10.5}, {"cheminLanceur", 10.5}, {"libelleGardeFou", 10.5}, {"champFlags", 10.5}});
}

// Direct answers off: the codex row waits, dimmed, its stored value untouched.
TEST_F(VuePageAgents, TheCodexRowWaitsWhileDirectAnswersAreOff)
{
    UserDefaults::ouvrir()->setValue("agents.reponsesDirectes.codex", true);
    ReglagesWindow::partage().present(SectionReglages::son);
    ReglagesWindow::partage().present(SectionReglages::agents);
    QQuickItem *directes = element(QStringLiteral("bascule.Réponses directes"));
    QQuickItem *codex = element(QStringLiteral("bascule.Étendre aux terminaux codex"));
    ASSERT_TRUE(directes && codex);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre()));
    EXPECT_TRUE(codex->isEnabled());
    wxtest::cliquer(*fenetre(), directes);
    ASSERT_TRUE(wxtest::attendre([&] { return stocke("agents.reponsesDirectes") == false; }));
    EXPECT_FALSE(codex->isEnabled());
    EXPECT_EQ(stocke("agents.reponsesDirectes.codex"), true);
}

// Typed flags are stored at each key; the page's periodic look at the disk never takes the
// text back from under the user's fingers.
TEST_F(VuePageAgents, TheFlagsFieldStoresAsTypedAndKeepsItsText)
{
    QQuickItem *champ = element(QStringLiteral("champFlags"));
    ASSERT_TRUE(champ);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre()));
    fenetre()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre()));
    champ->forceActiveFocus();
    for (const char c : std::string_view("--model x"))
        QTest::keyClick(fenetre(), c);
    EXPECT_EQ(stocke("agent.flags.claude"), "--model x");

    // The model of the page shown, not of one built before it.
    auto *page = element(QStringLiteral("groupe.agentsCommunication"))
                     ->parentItem()
                     ->findChild<SectionAgents *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(page);
    UserDefaults::ouvrir()->setValue("agent.flags.claude", "--ailleurs");
    page->rafraichir();
    EXPECT_EQ(champ->property("text"), "--model x");
    // Out of the field, the card shows what is stored.
    champ->setFocus(false);
    element(QStringLiteral("groupe.agentsCommunication"))->forceActiveFocus();
    UserDefaults::ouvrir()->setValue("agent.flags.claude", "--encore");
    page->rafraichir();
    EXPECT_EQ(champ->property("text"), "--encore");
}

// « Re-sonder » reads the disk again for the accounts block too: the tool gone, the block says
// none is here; the tool back, its panel returns.
TEST_F(VuePageAgents, ReprobingRefreshesTheAccountsBlock)
{
    QQuickItem *resonder = element(QStringLiteral("resonder"));
    ASSERT_TRUE(element(QStringLiteral("compte.stock")));
    const auto aucun = [] { return element(QStringLiteral("aucunOutil"))->isVisible(); };
    EXPECT_FALSE(aucun());
    QFile::remove(claude);
    QFile::remove(wxtest::home() + QStringLiteral("/.local/bin/codex"));
    CacheDisponibiliteCLI::partage().oublier();
    wxtest::cliquer(*fenetre(), resonder);
    EXPECT_TRUE(wxtest::attendre(aucun));
    wxtest::ecrireFichier(claude, "#!/bin/sh\n");
    QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
    CacheDisponibiliteCLI::partage().oublier();
    wxtest::cliquer(*fenetre(), resonder);
    EXPECT_TRUE(wxtest::attendre([&] { return !aucun(); }));
    EXPECT_TRUE(wxtest::attendre([] {
        QQuickItem *rangee = wxtest::trouver(fenetre()->contentItem(), QStringLiteral("compte.stock"));
        return rangee && rangee->isVisible() && rangee->height() > 0;
    }));
}

} // namespace
