#include "mainwindow/OutilsVues.h"
#include "platform/MouvementReduit.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"

#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Under the software renderer a working comet is painted on a canvas. Beside it, the same
// light painted the plain way, its glow a canvas shadow blurred on each paint: the comet must
// look the same at every phase and after a resize, however it gets there.
constexpr auto sceneComete = R"(
import QtQuick
Rectangle {
    color: "black"
    width: 760; height: 300
    property real largeur: 300
    property real hauteur: 200
    CometeDeTravail {
        objectName: "comete"
        x: 20; y: 20; width: largeur; height: hauteur
        actif: true
        accent: "#3b82f6"
    }
    Canvas {
        objectName: "reference"
        x: 400 - 8; y: 20 - 8; width: largeur + 16; height: hauteur + 16
        renderStrategy: Canvas.Cooperative
        property real phase: 0
        property color accent: "#3b82f6"
        property real cornerRadius: 14
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const a = accent
            const w = width - 16, h = height - 16
            const g = ctx.createConicalGradient(width / 2, height / 2, -phase * 2 * Math.PI)
            const stops = [[0, a, 0], [0.55, a, 0.12], [0.82, a, 0.95], [0.86, "white", 0.95], [0.92, a, 0], [1, a, 0]]
            for (let i = stops.length - 1; i >= 0; --i) {
                const s = stops[i]
                const c = s[1] === "white" ? Qt.rgba(1, 1, 1, s[2]) : Qt.rgba(a.r, a.g, a.b, s[2])
                g.addColorStop(1 - s[0], c)
            }
            ctx.strokeStyle = g
            ctx.lineWidth = 2
            ctx.shadowColor = Qt.rgba(a.r, a.g, a.b, 0.45)
            ctx.shadowBlur = 7
            const r = Math.min(cornerRadius, w / 2, h / 2)
            ctx.beginPath()
            ctx.roundedRect(9, 9, w - 2, h - 2, r - 1, r - 1)
            ctx.stroke()
        }
    }
}
)";

class CometeLogicielle : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypesQml::enregistrer();
        vue.setColor(Qt::black);
        // Beside the cockpit's own files, as its cards see the comet.
        QQmlComponent composant(vue.engine());
        composant.setData(sceneComete, QUrl(QStringLiteral("qrc:/wexmoor/canvas/CometeLogicielle.qml")));
        racine.reset(qobject_cast<QQuickItem *>(composant.create()));
        ASSERT_NE(racine, nullptr) << composant.errorString().toStdString();
        racine->setParentItem(vue.contentItem());
        vue.resize(760, 300);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
        ASSERT_EQ(vue.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        QQuickItem *comete = wxtest::trouver(racine.get(), QStringLiteral("comete"));
        ASSERT_NE(comete, nullptr);
        ASSERT_EQ(comete->property("mode"), "anime");
        // The test turns the light itself: the cockpit's clock stops here.
        for (QObject *enfant : comete->children())
            if (QByteArray(enfant->metaObject()->className()) == "Battement")
                enfant->setProperty("running", false);
        peinte = wxtest::trouver(comete, QStringLiteral("cometeAnimee"));
        reference = wxtest::trouver(racine.get(), QStringLiteral("reference"));
        ASSERT_NE(peinte, nullptr);
        ASSERT_NE(reference, nullptr);
    }

    // Both canvases painted at this phase, then the window as shown.
    QImage peindre(double phase)
    {
        QSignalSpy peinteFaite(peinte, SIGNAL(painted()));
        QSignalSpy referenceFaite(reference, SIGNAL(painted()));
        for (QQuickItem *c : {peinte, reference}) {
            c->setProperty("phase", phase);
            QMetaObject::invokeMethod(c, "requestPaint");
        }
        if (!wxtest::attendre([&] { return !peinteFaite.isEmpty() && !referenceFaite.isEmpty(); }))
            return {};
        return vue.grabWindow().convertToFormat(QImage::Format_ARGB32);
    }

    QQuickView vue;
    std::unique_ptr<QQuickItem> racine;
    QQuickItem *peinte = nullptr;
    QQuickItem *reference = nullptr;
};

// Less motion asked while the light runs: at once a still border, and the working glyph stands
// still; both move again once it is no longer asked.
TEST_F(CometeLogicielle, LessMotionAskedMidRunStillsTheCometAndTheWorkingGlyphAtOnce)
{
    QQuickItem *comete = wxtest::trouver(racine.get(), QStringLiteral("comete"));
    QQmlComponent composant(vue.engine());
    composant.setData("import QtQuick\nPulsingGlyph {}", QUrl(QStringLiteral("qrc:/wexmoor/cards/Glyphe.qml")));
    const std::unique_ptr<QObject> glyphe(composant.create());
    ASSERT_NE(glyphe, nullptr) << composant.errorString().toStdString();
    ASSERT_FALSE(glyphe->property("fige").toBool());
    {
        MouvementReduit::simuler(true);
        const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
        EXPECT_EQ(comete->property("mode"), "fixe");
        EXPECT_TRUE(wxtest::trouver(comete, QStringLiteral("cometeFixe"))->isVisible());
        EXPECT_TRUE(glyphe->property("fige").toBool());
    }
    EXPECT_EQ(comete->property("mode"), "anime");
    EXPECT_FALSE(glyphe->property("fige").toBool());
}

TEST_F(CometeLogicielle, TheLightLooksLikeTheBlurredStrokeAtEveryPhaseAndSize)
{
    struct Cas {
        double phase;
        QSize taille;
    };
    // The last sizes come after a resize: the glow follows the new border, down to a card too
    // small for its straight edges to be stretched.
    for (const Cas &c : {Cas{0.0, {300, 200}}, Cas{0.3, {300, 200}}, Cas{0.77, {300, 200}}, Cas{0.3, {340, 150}},
                         Cas{0.6, {120, 90}}, Cas{0.5, {60, 50}}}) {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.taille.width() << "x" << c.taille.height());
        racine->setProperty("largeur", c.taille.width());
        racine->setProperty("hauteur", c.taille.height());
        const QImage image = peindre(c.phase);
        ASSERT_FALSE(image.isNull()) << "a canvas never painted";
        int pire = 0, eclaires = 0;
        double lumiere = 0, lumiereReference = 0;
        for (int y = 12; y < 12 + c.taille.height() + 16; ++y)
            for (int x = 12; x < 12 + c.taille.width() + 16; ++x) {
                const QRgb a = image.pixel(x, y), b = image.pixel(x + 380, y);
                pire = std::max({pire, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
                eclaires += qBlue(b) > 40;
                lumiere += qRed(a) + qGreen(a) + qBlue(a);
                lumiereReference += qRed(b) + qGreen(b) + qBlue(b);
            }
        EXPECT_GT(eclaires, 100) << "the reference shows no light";
        // Where the light's colours turn fast along the border (the long sides of a flat card)
        // its glow spreads them a little differently; nowhere by more than this.
        EXPECT_LE(pire, 16) << "a pixel of the comet differs from the blurred stroke";
        EXPECT_NEAR(lumiere / lumiereReference, 1.0, 0.15);
    }
}

} // namespace

