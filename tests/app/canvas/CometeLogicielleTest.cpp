#include "mainwindow/OutilsVues.h"
#include "platform/MouvementReduit.h"
#include "shell/Cadence.h"
#include "shell/ChronoPerf.h"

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
#include <vector>

namespace {

// Under the software renderer a working comet is painted from masks kept per size. Beside it,
// the same light painted the plain way on a canvas, its glow a canvas shadow blurred on each
// paint: the comet must look the same at every phase, after a resize and zoomed, however it
// gets there. Zoomed, the reference is painted at the size shown, everything in it scaled.
constexpr auto sceneComete = R"(
import QtQuick
Rectangle {
    id: scene
    color: "black"
    width: 760; height: 300
    property real largeur: 300
    property real hauteur: 200
    property real zoom: 1
    Item {
        x: 20; y: 20
        scale: scene.zoom
        transformOrigin: Item.TopLeft
        CometeDeTravail {
            objectName: "comete"
            width: largeur; height: hauteur
            actif: true
            accent: "#3b82f6"
        }
    }
    Canvas {
        objectName: "reference"
        x: 400 - 8 * scene.zoom; y: 20 - 8 * scene.zoom
        width: (largeur + 16) * scene.zoom; height: (hauteur + 16) * scene.zoom
        renderStrategy: Canvas.Cooperative
        property real phase: 0
        property color accent: "#3b82f6"
        property real cornerRadius: 14
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const a = accent
            const k = scene.zoom
            const w = width - 16 * k, h = height - 16 * k
            const g = ctx.createConicalGradient(width / 2, height / 2, -phase * 2 * Math.PI)
            const stops = [[0, a, 0], [0.55, a, 0.12], [0.82, a, 0.95], [0.86, "white", 0.95], [0.92, a, 0], [1, a, 0]]
            for (let i = stops.length - 1; i >= 0; --i) {
                const s = stops[i]
                const c = s[1] === "white" ? Qt.rgba(1, 1, 1, s[2]) : Qt.rgba(a.r, a.g, a.b, s[2])
                g.addColorStop(1 - s[0], c)
            }
            ctx.strokeStyle = g
            ctx.lineWidth = 2 * k
            ctx.shadowColor = Qt.rgba(a.r, a.g, a.b, 0.45)
            ctx.shadowBlur = 7 * k
            const r = Math.min(cornerRadius * k, w / 2, h / 2)
            ctx.beginPath()
            ctx.roundedRect(9 * k, 9 * k, w - 2 * k, h - 2 * k, r - k, r - k)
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

    // The comet and the reference at this phase, then the window as shown.
    QImage peindre(double phase)
    {
        QSignalSpy referenceFaite(reference, SIGNAL(painted()));
        peinte->setProperty("phase", phase);
        reference->setProperty("phase", phase);
        QMetaObject::invokeMethod(reference, "requestPaint");
        if (!wxtest::attendre([&] { return !referenceFaite.isEmpty(); }))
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
    composant.setData("import QtQuick\nPulsingGlyph {}",
                      QUrl(QStringLiteral("qrc:/wexmoor/cards/Glyphe.qml")));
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
        double zoom = 1;
    };
    // The later sizes come after a resize: the glow follows the new border, down to a card with
    // hardly any straight edge. Zoomed in or out, the light is as sharp as one of that size.
    for (const Cas &c :
         {Cas{0.0, {300, 200}}, Cas{0.3, {300, 200}}, Cas{0.77, {300, 200}}, Cas{0.3, {340, 150}},
          Cas{0.6, {120, 90}}, Cas{0.5, {60, 50}}, Cas{0.3, {150, 100}, 2}, Cas{0.6, {300, 200}, 0.5}}) {
        SCOPED_TRACE(testing::Message()
                     << c.phase << " " << c.taille.width() << "x" << c.taille.height() << " zoom " << c.zoom);
        racine->setProperty("largeur", c.taille.width());
        racine->setProperty("hauteur", c.taille.height());
        racine->setProperty("zoom", c.zoom);
        const QImage image = peindre(c.phase);
        ASSERT_FALSE(image.isNull()) << "a canvas never painted";
        int pire = 0, eclaires = 0;
        double lumiere = 0, lumiereReference = 0;
        const int debut = int(20 - 8 * c.zoom);
        for (int y = debut; y < debut + int((c.taille.height() + 16) * c.zoom); ++y)
            for (int x = debut; x < debut + int((c.taille.width() + 16) * c.zoom); ++x) {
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

// Each frame of the software renderer costs the CPU its pixels: the light and the working glyph
// move on the ticks terminal output is drawn on there, so a frame repaints a card once.
TEST_F(CometeLogicielle, TheLightAndTheGlyphMoveOnlyOnTheTicksOutputIsDrawnOn)
{
    QQmlComponent composant(vue.engine());
    composant.setData("import QtQuick\nPulsingGlyph {}",
                      QUrl(QStringLiteral("qrc:/wexmoor/cards/Glyphe.qml")));
    const std::unique_ptr<QQuickItem> glyphe(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_NE(glyphe, nullptr) << composant.errorString().toStdString();
    glyphe->setParentItem(racine.get());
    std::vector<Battement *> battements;
    for (QObject *element : {static_cast<QObject *>(wxtest::trouver(racine.get(), QStringLiteral("comete"))),
                             static_cast<QObject *>(glyphe.get())})
        for (QObject *enfant : element->children())
            if (auto *b = qobject_cast<Battement *>(enfant))
                battements.push_back(b);
    ASSERT_EQ(battements.size(), 2u);
    std::vector<std::vector<std::uint64_t>> tics(battements.size());
    for (std::size_t i = 0; i < battements.size(); ++i) {
        QObject::connect(battements[i], &Battement::tic, battements[i],
                         [&tics, i] { tics[i].push_back(Cadence::partagee().dernierTic().value_or(1)); });
        battements[i]->setRunning(true);
    }
    ASSERT_TRUE(wxtest::attendre([&] { return tics[0].size() >= 8 && tics[1].size() >= 8; }, 5000));
    // Read by the clock's own count: however late a tick fires, it is the one it was set for.
    for (std::size_t i = 0; i < tics.size(); ++i)
        // The first comes at once when started, the glyph's next was asked before it had a window.
        for (std::size_t k = 2; k < tics[i].size(); ++k) {
            SCOPED_TRACE(testing::Message() << (i == 0 ? "comet" : "glyph") << " tick " << k);
            EXPECT_EQ(tics[i][k] % Cadence::ticsLogiciel, 0u);
        }
}

} // namespace
