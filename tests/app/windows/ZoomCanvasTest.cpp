#include "windows/ZoomCanvas.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomCanvas, ScalesStopAtTheBoundsAndReadAsRoundedPercentages)
{
    struct Cas {
        double echelle, facteur, minimum;
        std::optional<double> attendu;
        const char *lecture;
    };
    const Cas cas[] = {
        {1, 1.15, 0.4, 1.15, "115%"},
        {1.15, 1.15, 0.4, 1.3225, "132%"},
        {2.0, 1.15, 0.4, 2.2, "220%"},
        {2.2, 1.15, 0.4, std::nullopt, "220%"},
        {0.45, 1 / 1.15, 0.4, 0.4, "40%"},
        {0.4, 1 / 1.15, 0.4, std::nullopt, "40%"},
        {0.09, 1 / 1.15, 0.08, 0.08, "8%"},
        {0.4, 1 / 1.15, 0.08, 0.4 / 1.15, "35%"},
        {0, 1.15, 0.4, std::nullopt, "0%"},
    };
    for (const Cas &c : cas) {
        const auto camera = ZoomCanvas::zoomer({QPointF(0, 0), c.echelle}, QSizeF(1000, 600), c.facteur, c.minimum);
        ASSERT_EQ(camera.has_value(), c.attendu.has_value()) << c.echelle << " × " << c.facteur;
        if (!camera)
            continue;
        EXPECT_DOUBLE_EQ(camera->echelle, *c.attendu) << c.echelle << " × " << c.facteur;
        EXPECT_EQ(ZoomCanvas::lecture(camera->echelle), QString::fromUtf8(c.lecture));
    }
    EXPECT_EQ(ZoomCanvas::lecture(1), QStringLiteral("100%"));
}

// The canvas point under the viewport's centre is still there after the zoom.
TEST(ZoomCanvas, ZoomingKeepsTheViewportCentreInPlace)
{
    const QSizeF viewport(1000, 600);
    const QPointF centre(500, 300);
    for (const ZoomCanvas::Camera avant : {ZoomCanvas::Camera{{0, 0}, 1}, ZoomCanvas::Camera{{120, -40}, 0.7},
                                           ZoomCanvas::Camera{{-300, 90}, 1.9}}) {
        for (const double f : {1.15, 1 / 1.15}) {
            const auto apres = ZoomCanvas::zoomer(avant, viewport, f, 0.4);
            ASSERT_TRUE(apres);
            const QPointF monde = (centre - avant.decalage) / avant.echelle;
            const QPointF ensuite = (centre - apres->decalage) / apres->echelle;
            EXPECT_NEAR(ensuite.x(), monde.x(), 1e-9);
            EXPECT_NEAR(ensuite.y(), monde.y(), 1e-9);
        }
    }
}

} // namespace
