#include "mainwindow/MoniteurDefilement.h"
#include "mainwindow/MoniteursRacine.h"
#include "terminals/EcranTerminal.h"
#include "terminals/VueEmulateur.h"

#include "support/ElementsQuick.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A card with a header over its terminal and a focus frame over both, two lists beside it,
// and the layers a window stacks over everything: an empty full-window Loader, a layer that
// only draws, a list that only lays out markers, and a faded-out dial that takes nothing.
const char *const sceneRacine = R"(
import QtQuick
Item {
    width: 600; height: 400
    Item {
        x: 0; y: 0; width: 300; height: 300
        MouseArea { width: 300; height: 30 }
        Item { objectName: "placeTerminal"; y: 30; width: 300; height: 270 }
        Rectangle { anchors.fill: parent; color: "transparent"; border.width: 2 }
    }
    Flickable {
        x: 300; width: 150; height: 200; contentHeight: 600
        Rectangle { width: 150; height: 600; color: "grey" }
    }
    Flickable {
        x: 450; width: 150; height: 200; contentHeight: 150
        Rectangle { width: 150; height: 150; color: "grey" }
    }
    Loader { anchors.fill: parent; z: 30 }
    ListView {
        anchors.fill: parent; z: 29; interactive: false; contentHeight: 1000
        model: 3; delegate: Item { width: 0; height: 0 }
    }
    Item { anchors.fill: parent; z: 28; Text { x: 150; y: 150; text: "zoom" } }
    Item {
        x: 100; y: 250; width: 100; height: 30; z: 28; enabled: false
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }
}
)";

class DefilementSousLePointeur : public ::testing::Test {
protected:
    void SetUp() override
    {
        fenetre.resize(600, 400);
        QQmlComponent composant(&moteur);
        composant.setData(sceneRacine, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        racine.reset(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_TRUE(racine) << composant.errorString().toStdString();
        racine->setParentItem(fenetre.contentItem());
        QQuickItem *place = wxtest::trouver(racine.get(), QStringLiteral("placeTerminal"));
        ASSERT_TRUE(place);
        vue = new VueEmulateur(&ecran, place);
        vue->setSize(place->size());
    }

    QQmlEngine moteur;
    QQuickWindow fenetre;
    std::unique_ptr<QQuickItem> racine;
    EcranTerminal ecran{40, 12};
    VueEmulateur *vue = nullptr;
};

TEST_F(DefilementSousLePointeur, TheWheelGoesToTheTerminalOrTheListUnderThePointerThroughTheLayersAbove)
{
    const QPointF vertical(0, -40), horizontal(-40, 0);
    struct Cas {
        const char *ou;
        QPointF point;
        QPointF delta;
        bool pourLElement;
    };
    const Cas cas[] = {
        {"the terminal, under the frame and the layers", {150, 150}, vertical, true},
        {"the terminal, sideways: the canvas pans", {150, 150}, horizontal, false},
        {"the faded dial over the terminal takes nothing", {150, 265}, vertical, true},
        {"the card's header", {150, 15}, vertical, false},
        {"a list taller than its frame", {375, 100}, vertical, true},
        {"that list, sideways: it is no wider than its frame", {375, 100}, horizontal, false},
        {"a list that fits", {525, 100}, vertical, false},
        {"the bare canvas", {450, 350}, vertical, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MoniteurDefilement::pourUnElement(MoniteursRacine::elementSous(&fenetre, c.point), c.delta),
                  c.pourLElement)
            << c.ou;
    EXPECT_EQ(MoniteursRacine::elementSous(&fenetre, {150, 150}), vue);
    EXPECT_EQ(MoniteursRacine::elementSous(&fenetre, {450, 350}), fenetre.contentItem())
        << "nothing takes the pointer there: the window's root";
}

// A window's controls before a node, three inside it (one in a group, a hidden one skipped),
// and one after it.
const char *const sceneNoeud = R"(
import QtQuick
Item {
    width: 400; height: 300
    MouseArea { objectName: "avant"; activeFocusOnTab: true; width: 10; height: 10 }
    FocusScope {
        objectName: "carte.gen.1"; y: 20; width: 300; height: 100
        MouseArea { objectName: "un"; activeFocusOnTab: true; width: 10; height: 10 }
        Item {
            width: 100; height: 50
            MouseArea { objectName: "deux"; activeFocusOnTab: true; x: 20; width: 10; height: 10 }
        }
        MouseArea { objectName: "cache"; activeFocusOnTab: true; visible: false; x: 30; width: 10; height: 10 }
        MouseArea { objectName: "trois"; activeFocusOnTab: true; x: 40; width: 10; height: 10 }
    }
    MouseArea { objectName: "apres"; activeFocusOnTab: true; y: 200; width: 10; height: 10 }
}
)";

// Tab inside a node goes round that node's controls, past the window's others from its last
// control to its first; from a control outside the node, or for another node, nothing moves.
TEST(TabDansLeNoeud, TabGoesRoundTheNodesControls)
{
    QQmlEngine moteur;
    QQuickWindow fenetre;
    fenetre.resize(400, 300);
    QQmlComponent composant(&moteur);
    composant.setData(sceneNoeud, QUrl(QStringLiteral("qrc:/test/Noeud.qml")));
    std::unique_ptr<QQuickItem> racine(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_TRUE(racine) << composant.errorString().toStdString();
    racine->setParentItem(fenetre.contentItem());
    fenetre.show();
    fenetre.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    const auto item = [&](const char *nom) {
        return wxtest::trouver(racine.get(), QString::fromLatin1(nom));
    };
    struct Cas {
        const char *depuis;
        QString noeud;
        bool arriere;
        bool dedans;
        const char *vers;
    };
    const QString noeud = QStringLiteral("gen.1");
    const Cas cas[] = {
        {"un", noeud, false, true, "deux"},
        {"deux", noeud, false, true, "trois"},
        {"trois", noeud, false, true, "un"},
        {"un", noeud, true, true, "trois"},
        {"trois", noeud, true, true, "deux"},
        {"avant", noeud, false, false, "avant"},
        {"un", QStringLiteral("gen.2"), false, false, "un"},
    };
    for (const Cas &c : cas) {
        item(c.depuis)->forceActiveFocus();
        ASSERT_EQ(fenetre.activeFocusItem(), item(c.depuis)) << c.depuis;
        EXPECT_EQ(MoniteursRacine::tabDansLeNoeud(&fenetre, c.noeud, c.arriere), c.dedans)
            << c.depuis << (c.arriere ? " back" : "");
        EXPECT_EQ(fenetre.activeFocusItem(), item(c.vers)) << c.depuis << (c.arriere ? " back" : "");
    }
}

} // namespace
