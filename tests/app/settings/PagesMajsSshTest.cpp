#include "settings/ModeleMisesAJour.h"
#include "settings/ReglagesWindow.h"

#include "cards/PaletteVue.h"
#include "integrations/ConnectionsModel.h"
#include "integrations/HotesSSHModele.h"
#include "kit/ssh/HotesSSH.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

TEST(MisesAJourVersion, TheVersionShowsItsBuildInParenthesesAndNoVersionSaysSo)
{
    wxtest::EnFrancais fr;
    const QString sources = u8("Hors paquet — lancé depuis ses sources");
    const struct {
        std::optional<QString> version, build;
        QString texte;
    } cas[] = {
        {"1.4.2", "87", "1.4.2 (87)"},
        {"1.4.2", std::nullopt, "1.4.2"},
        {"1.4.2", "", "1.4.2"},
        {std::nullopt, "87", sources},
        {"  ", "87", sources},
        {std::nullopt, std::nullopt, sources},
    };
    for (const auto &c : cas)
        EXPECT_EQ(MisesAJour::texteVersion(c.version, c.build), c.texte) << c.texte.toStdString();
    // This build's: the project version, and the commit it was made from when there is one.
    EXPECT_TRUE(QRegularExpression(u8(R"(^\d+\.\d+\.\d+( \([0-9a-f]{7,40}\))?$)")).match(MisesAJour::texteVersion()).hasMatch())
        << MisesAJour::texteVersion().toStdString();
}

// The pages in the settings window, made in its own engine here (no main window).
class PagesFenetre : public ::testing::Test {
protected:
    void SetUp() override { TypesQml::enregistrer(); }
    QQuickItem *page(SectionReglages section, const char *nom)
    {
        ReglagesWindow &w = ReglagesWindow::partage();
        w.present(section);
        fenetre = w.fenetre();
        if (!fenetre || !QTest::qWaitForWindowExposed(fenetre))
            return nullptr;
        QQuickItem *p = nullptr;
        wxtest::attendre([&] { return (p = wxtest::trouver(fenetre->contentItem(), QString::fromLatin1(nom))); });
        return p;
    }
    void TearDown() override
    {
        if (fenetre)
            fenetre->close();
    }
    QQuickWindow *fenetre = nullptr;
    wxtest::EnFrancais fr;
};

TEST_F(PagesFenetre, TheUpdatesPageShowsThisBuildsVersionAndItsCheckStaysInert)
{
    QQuickItem *p = page(SectionReglages::majs, "pageMajs");
    ASSERT_TRUE(p);
    EXPECT_EQ(wxtest::trouver(p, "version")->property("text").toString(), MisesAJour::texteVersion());
    for (const char *inerte : {"verificationAuto", "rechercherMajs"})
        EXPECT_FALSE(wxtest::trouver(p, inerte)->isEnabled()) << inerte;
    EXPECT_FALSE(wxtest::trouver(p, "bascule.Vérifier automatiquement")->property("checked").toBool());
}

// The hosts of this process's own home: ~/.ssh/config and the declared hosts file.
TEST_F(PagesFenetre, TheSshPageListsAndAddsHostsAndItsDirectModeMasksTheirDestinations)
{
    const QString home = QDir::homePath();
    ASSERT_TRUE(home.contains("wx-test-home")) << "not the tests' own home";
    ASSERT_TRUE(QDir().mkpath(home + "/.ssh"));
    wxtest::ecrireFichier(HotesSSH::fichierSSHConfig(home), "Host web\n  HostName web.example.com\n  User moi\n");
    QFile::remove(HotesSSH::fichier(home));
    UserDefaults::ouvrir()->remove("modeDirect");

    QQuickItem *p = page(SectionReglages::ssh, "pageSsh");
    ASSERT_TRUE(p);
    // The window's connections hold the hosts the page shows.
    EXPECT_EQ(ReglagesWindow::partage().connexionsVue(), &ReglagesWindow::partage().connexions());
    EXPECT_EQ(ReglagesWindow::partage().connexions().hotesVue(), &ReglagesWindow::partage().connexions().hotes());
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(p, "hote.web") != nullptr; }));

    // A destination and a port are typed in the terminal's face in force.
    for (const char *champ : {"champDestination", "champPort"})
        EXPECT_EQ(wxtest::trouver(p, QString::fromLatin1(champ))->property("font").value<QFont>().family(),
                  PaletteVue::instance().familleMono())
            << champ;
    wxtest::trouver(p, "champNom")->setProperty("text", "banc");
    wxtest::trouver(p, "champDestination")->setProperty("text", "moi@banc.local");
    QQuickItem *ajouter = wxtest::trouver(p, "ajouter");
    ASSERT_TRUE(ajouter->isEnabled());
    QMetaObject::invokeMethod(ajouter, "clicked");
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(p, "hote.banc") != nullptr; }));
    EXPECT_TRUE(wxtest::lireFichier(HotesSSH::fichier(home)).contains("moi@banc.local"));
    const auto destination = [&](const char *hote) {
        return wxtest::trouver(wxtest::trouver(p, QString::fromLatin1(hote)), "destination")->property("text").toString();
    };
    EXPECT_EQ(destination("hote.banc"), "moi@banc.local");

    // The direct mode is stored at once and the rows hide their destinations.
    QQuickItem *modeDirect = wxtest::trouver(p, "bascule.Mode direct");
    ASSERT_TRUE(modeDirect);
    EXPECT_FALSE(modeDirect->property("checked").toBool());
    wxtest::cliquer(*fenetre, modeDirect);
    EXPECT_EQ(UserDefaults::ouvrir()->value("modeDirect"), QVariant(true));
    const QString masque = QString(QChar(0x2022)).repeated(6);
    ASSERT_TRUE(wxtest::attendre([&] { return destination("hote.banc") == masque; }));
    EXPECT_EQ(destination("hote.web"), masque);
    EXPECT_TRUE(modeDirect->property("checked").toBool());
    wxtest::cliquer(*fenetre, modeDirect);
    EXPECT_EQ(UserDefaults::ouvrir()->value("modeDirect"), QVariant(false));
    ASSERT_TRUE(wxtest::attendre([&] { return destination("hote.banc") == "moi@banc.local"; }));

    UserDefaults::ouvrir()->remove("modeDirect");
    QFile::remove(HotesSSH::fichier(home));
    QFile::remove(HotesSSH::fichierSSHConfig(home));
}

} // namespace
