#include "settings/DefautsReglages.h"

#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"

#include "PageReglagesEnTest.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The two controls as a page uses them: a pill row on a value of the page's own, a switch on
// a user default that was never written.
const char *const page = R"(
import QtQuick
import Wexmoor.Reglages
Column {
    width: 520
    property var vu: "inconnue"
    property int ecritures: 0
    PiluleReglage {
        objectName: "pilules"
        titre: "Mode"
        detail: "Une explication assez longue pour passer à la ligne plusieurs fois dans une colonne étroite."
        choix: [{ valeur: "a", libelle: "A" }, { valeur: "b", libelle: "B" }, { valeur: "a", libelle: "A bis" }]
        selection: parent.vu
        onChoisi: (v) => { parent.vu = v; parent.ecritures++ }
    }
    BasculeReglage {
        objectName: "bascule"
        titre: "Essai"
        detail: ""
        valeur: Defauts.revision, Defauts.lire("wx.essaiBascule", true) === true
        onBascule: (v) => Defauts.ecrire("wx.essaiBascule", v)
    }
}
)";

class ControlesReglages : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("wx.essaiBascule"));
        QQmlComponent composant(&moteur());
        composant.setData(page, QUrl(QStringLiteral("qrc:/wexmoor/settings/EssaiControles.qml")));
        racine.reset(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_NE(racine, nullptr) << composant.errorString().toStdString();
        fenetre.resize(560, 200);
        racine->setParentItem(fenetre.contentItem());
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    }
    void TearDown() override { UserDefaults::ouvrir()->remove(QStringLiteral("wx.essaiBascule")); }

    QQuickItem *pilule(int i) { return wxtest::trouver(racine.get(), QStringLiteral("pilule.Mode.%1").arg(i)); }
    QList<bool> choisies()
    {
        return {pilule(0)->property("choisie").toBool(), pilule(1)->property("choisie").toBool(),
                pilule(2)->property("choisie").toBool()};
    }
    void cliquer(QQuickItem *item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&fenetre, Qt::LeftButton, {}, centre.toPoint());
    }

    static QQmlEngine &moteur() { return wxtest::moteurReglages(); }
    QQuickWindow fenetre;
    std::unique_ptr<QQuickItem> racine;
};

TEST_F(ControlesReglages, PillsHighlightByValueAndEveryPressWrites)
{
    ASSERT_NE(pilule(2), nullptr);
    // A value no pill holds: nothing lit, nothing written by showing.
    EXPECT_EQ(choisies(), (QList<bool>{false, false, false}));
    EXPECT_EQ(racine->property("ecritures").toInt(), 0);

    cliquer(pilule(1));
    EXPECT_EQ(racine->property("vu").toString(), QStringLiteral("b"));
    EXPECT_EQ(choisies(), (QList<bool>{false, true, false}));
    // The selected pill pressed again writes the same value again.
    cliquer(pilule(1));
    EXPECT_EQ(racine->property("ecritures").toInt(), 2);
    // Two pills with one value light together.
    cliquer(pilule(2));
    EXPECT_EQ(racine->property("vu").toString(), QStringLiteral("a"));
    EXPECT_EQ(choisies(), (QList<bool>{true, false, true}));

    // A long explanation wraps and makes the row taller, the pills centred against it.
    QQuickItem *rangee = wxtest::trouver(racine.get(), QStringLiteral("pilules"));
    fenetre.resize(360, 200);
    racine->setWidth(300);
    EXPECT_GT(rangee->height(), pilule(0)->height() + 10);
}

TEST_F(ControlesReglages, ASwitchOnANeverWrittenDefaultShowsTheDefaultAndStoresTheFirstFlip)
{
    QQuickItem *bascule = wxtest::trouver(racine.get(), QStringLiteral("bascule.Essai"));
    ASSERT_NE(bascule, nullptr);
    EXPECT_TRUE(bascule->property("checked").toBool());
    EXPECT_FALSE(UserDefaults::ouvrir()->contains(QStringLiteral("wx.essaiBascule")));

    cliquer(bascule);
    EXPECT_EQ(UserDefaults::ouvrir()->value(QStringLiteral("wx.essaiBascule")), QVariant(false));
    EXPECT_FALSE(bascule->property("checked").toBool());

    // A write made elsewhere shows once the pages are told to read again.
    UserDefaults::ouvrir()->setValue(QStringLiteral("wx.essaiBascule"), true);
    DefautsReglages::partage().relire();
    EXPECT_TRUE(bascule->property("checked").toBool());
}

} // namespace
