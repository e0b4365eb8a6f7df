#include "settings/BandeFondTheme.h"
#include "settings/ThemeApplique.h"

#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TaillesTextes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the page keeps in the user defaults, each under its own key.
const char *const clesApparence[] = {"wx.compagnon",
                                     "barre.outilsDansLaConsole",
                                     "harlune.rangerOuverture.v1",
                                     "harlune.rangerFermeture.v1",
                                     "palier.actif",
                                     "themeNomme"};

class PageApparence : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *cle : clesApparence)
            UserDefaults::ouvrir()->remove(QLatin1String(cle));
    }
    void TearDown() override { SetUp(); }

    void montrer()
    {
        QQmlComponent composant(&moteur(), QUrl(QStringLiteral("qrc:/wexmoor/settings/PageApparence.qml")));
        racine.reset(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_NE(racine, nullptr) << composant.errorString().toStdString();
        racine->setWidth(640);
        fenetre.resize(680, 900);
        racine->setParentItem(fenetre.contentItem());
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    }
    QQuickItem *trouver(const QString &nom) { return wxtest::trouver(racine.get(), nom); }

    // One engine for the suite, made after the registrations: an instance singleton serves
    // only the first engine that asks for it.
    static QQmlEngine &moteur()
    {
        static QQmlEngine *const m = [] {
            TypesQml::enregistrer();
            auto *e = new QQmlEngine(qApp);
            TypesQml::equiper(*e);
            return e;
        }();
        return *m;
    }

    QQuickWindow fenetre;
    std::unique_ptr<QQuickItem> racine;
};

// The size pills draw their letters at 1.35 times each size and the preview at the chosen
// size, half points kept; a choice stores its size and the preview follows.
TEST_F(PageApparence, TheTerminalFontPanelDrawsEachSizeAsItIs)
{
    UserDefaults::ouvrir()->remove(QStringLiteral("terminal.police"));
    const auto remettre =
        qScopeGuard([] { UserDefaults::ouvrir()->remove(QStringLiteral("terminal.police")); });
    ASSERT_NO_FATAL_FAILURE(montrer());
    wxtest::verifierTailles(racine.get(), {{"lettreTaille.10", 13.5},
                                           {"lettreTaille.11.5", 15.525},
                                           {"lettreTaille.13", 17.55},
                                           {"lettreTaille.15", 20.25},
                                           {"apercuTerminal.ligne", 11.5}});
    QQuickItem *tresGrande = trouver(QStringLiteral("taille.15"));
    ASSERT_NE(tresGrande, nullptr);
    wxtest::cliquer(fenetre, tresGrande);
    ASSERT_TRUE(
        wxtest::attendre([&] { return UserDefaults::ouvrir()->value("terminal.police").toDouble() == 15; }));
    EXPECT_TRUE(wxtest::attendre([&] {
        return std::abs(wxtest::pixels(wxtest::police(trouver(QStringLiteral("apercuTerminal.ligne")))) -
                        15) < 0.01;
    }));
}

TEST_F(PageApparence, ShownWithNothingStoredItWritesNothingAndTheCanvasPanelTakesItsDefaults)
{
    montrer();
    QQuickItem *dessin = trouver(QStringLiteral("barreDessinPanneau"));
    ASSERT_NE(dessin, nullptr);
    EXPECT_FALSE(dessin->property("outilsDansLaConsole").toBool());
    EXPECT_TRUE(dessin->property("rangerALOuverture").toBool());
    EXPECT_TRUE(dessin->property("rangerALaFermeture").toBool());
    EXPECT_TRUE(dessin->property("zoomSemantique").toBool());
    for (const char *cle : clesApparence)
        EXPECT_FALSE(UserDefaults::ouvrir()->contains(QLatin1String(cle))) << cle;
    // No theme chosen: straight to the grids, no card outlined.
    EXPECT_FALSE(trouver(QStringLiteral("carteAffiche"))->isVisible());
    EXPECT_NE(trouver(QStringLiteral("carteTheme.tableau")), nullptr);
    EXPECT_NE(trouver(QStringLiteral("carteTheme.volerie")), nullptr);

    // A choice is stored under its key.
    dessin->setProperty("rangerALaFermeture", false);
    EXPECT_EQ(UserDefaults::ouvrir()->value(QStringLiteral("harlune.rangerFermeture.v1")), QVariant(false));
}

TEST_F(PageApparence, TheRepertoireGoesWithTheCompanionAndComesBackClosed)
{
    montrer();
    QQuickItem *repertoire = trouver(QStringLiteral("repertoireCompagnon"));
    QQuickItem *bascule = trouver(QStringLiteral("basculeCompagnon"));
    ASSERT_NE(repertoire, nullptr);
    ASSERT_NE(bascule, nullptr);
    // On by default.
    EXPECT_TRUE(repertoire->isVisible());
    wxtest::cliquer(fenetre, trouver(QStringLiteral("voirRepertoire")));
    ASSERT_TRUE(wxtest::attendre([&] { return trouver(QStringLiteral("plancheCompagnon")) != nullptr; }));

    QMetaObject::invokeMethod(bascule, "bascule", Q_ARG(bool, false));
    EXPECT_EQ(UserDefaults::ouvrir()->value(QStringLiteral("wx.compagnon")), QVariant(false));
    EXPECT_FALSE(repertoire->isVisible());

    QMetaObject::invokeMethod(bascule, "bascule", Q_ARG(bool, true));
    EXPECT_TRUE(repertoire->isVisible());
    EXPECT_FALSE(repertoire->property("ouvert").toBool());
    EXPECT_EQ(trouver(QStringLiteral("plancheCompagnon")), nullptr);
}

TEST_F(PageApparence, ACardWearsItsWallpaperAndAnUnreadableOneLeavesTheThemesGround)
{
    const QString fonds = ThemeApplique::dossierFonds();
    ASSERT_TRUE(QDir().mkpath(fonds));
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    ASSERT_TRUE(image.save(fonds + QStringLiteral("/crepuscule-accorde.png"), "PNG"));
    QFile corrompu(fonds + QStringLiteral("/neon-accorde.png"));
    ASSERT_TRUE(corrompu.open(QIODevice::WriteOnly));
    corrompu.write("\x89PNG\r\n\x1a\n rien");
    corrompu.close();

    montrer();
    auto *bande = qobject_cast<BandeFondTheme *>(trouver(QStringLiteral("bande.crepuscule")));
    auto *plate = qobject_cast<BandeFondTheme *>(trouver(QStringLiteral("bande.neon")));
    ASSERT_NE(bande, nullptr);
    ASSERT_NE(plate, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return bande->garnie(); }));
    const QImage vue = fenetre.grabWindow();
    const QPointF milieu = bande->mapToScene(QPointF(bande->width() / 2, bande->height() / 2));
    EXPECT_EQ(vue.pixelColor(milieu.toPoint()), QColor(Qt::magenta));
    EXPECT_FALSE(plate->garnie());
    const QPointF milieuPlat = plate->mapToScene(QPointF(plate->width() / 2, plate->height() / 2));
    EXPECT_EQ(vue.pixelColor(milieuPlat.toPoint()), plate->couleur());
    QDir(fonds).removeRecursively();
}

} // namespace
