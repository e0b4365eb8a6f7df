// The lift under the pointer, shared by the canvas's cards: each one grows around its centre and
// brightens while the pointer is over it, over its controls too, and settles back once it leaves.
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TestSupport.h"

#include <QDir>

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct Cas {
    const char *dossier; // the card's resource folder, whose types the scene sees
    const char *carte;   // the card's type and what it needs to show
};

const Cas cas[] = {
    {"canvas", "NoteCard { texte: 'Acheter du pain' }"},
    {"cards", "ToolResultCard { titre: 'everything.add'; texte: '5' }"},
    {"cards", "MemoireCard { query: 'tmux' }"},
    {"forge", "ForgeMissionCard { modele: ({ etat: 'enCours', titre: 'Un rapport' }) }"},
    {"cards", "PendingToolCard { call: ({ tool: 'everything.add', arguments: [] }) }"},
    {"cards", "ClarifyCard { modele: null }"},
    {"browser", "PageReadingCard { actions: QtObject { property string extrait: 'Un extrait' } }"},
};

TEST(LeveeAuSurvol, EveryCardLiftsAndBrightensUnderThePointerThenSettlesBack)
{
    TypesQml::enregistrer();
    const auto verifier = [](const Cas &c) {
        QQuickView vue;
        TypesQml::equiper(*vue.engine());
        QQmlComponent composant(vue.engine());
        composant.setData(
            QByteArray("import QtQuick\nimport Wexmoor.Cartes\nItem { width: 900; height: 700\n") + "    " +
                c.carte + "\n}\n",
            QUrl(QStringLiteral("qrc:/wexmoor/%1/essai-levee.qml").arg(QLatin1String(c.dossier))));
        std::unique_ptr<QQuickItem> racine(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_TRUE(racine) << composant.errorString().toStdString();
        QQuickItem *carte = racine->childItems().value(0);
        ASSERT_NE(carte, nullptr);
        carte->setPosition({200, 150});
        racine->setParentItem(vue.contentItem());
        vue.resize(900, 700);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
        QTest::mouseMove(&vue, {10, 10});
        ASSERT_GT(carte->height(), 40);

        QQuickItem *eclat = wxtest::trouver(carte, QStringLiteral("eclatSurvol"));
        ASSERT_NE(eclat, nullptr) << "no brightening";
        const auto aAtteint = [&](double echelle, double opacite) {
            return wxtest::attendre([&] {
                return std::abs(carte->scale() - echelle) < 1e-4 &&
                       std::abs(eclat->opacity() - opacite) < 1e-4;
            });
        };
        EXPECT_EQ(carte->scale(), 1);
        EXPECT_FALSE(eclat->isVisible());

        // Over the middle, then over the header's corner where its controls are.
        for (const QPointF dans : {QPointF(0.5, 0.5), QPointF(0.97, 0.05)}) {
            QTest::mouseMove(
                &vue, carte->mapToScene({carte->width() * dans.x(), carte->height() * dans.y()}).toPoint());
            EXPECT_TRUE(aAtteint(1.012, 0.03))
                << dans.x() << "," << dans.y() << ": " << carte->scale() << " " << eclat->opacity();
            EXPECT_TRUE(eclat->isVisible());
            EXPECT_EQ(carte->transformOrigin(), QQuickItem::Center);
        }
        // For a person to look at: the card lifted, its frame beside the window's edge.
        const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(dossier);
        vue.grabWindow()
            .copy(150, 100, int(carte->width()) + 100, int(carte->height()) + 100)
            .save(dossier + QStringLiteral("/levee-") + QString::fromLatin1(c.carte).section(u' ', 0, 0) +
                  QStringLiteral(".png"));
        QTest::mouseMove(&vue, {10, 10});
        EXPECT_TRUE(aAtteint(1, 0)) << carte->scale();
        EXPECT_FALSE(eclat->isVisible());
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.carte);
        verifier(c);
    }
}

} // namespace
