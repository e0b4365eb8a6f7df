#include "canvas/VideoLogicielle.h"

#include "support/Attente.h"

#include <QColor>
#include <QImage>
#include <QQuickWindow>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A frame of three vertical bands of equal width.
QVideoFrame bandes(QSize taille, QColor gauche, QColor milieu, QColor droite)
{
    QImage image(taille, QImage::Format_ARGB32);
    for (int x = 0; x < taille.width(); ++x) {
        const QColor c = x < taille.width() / 3 ? gauche : x < 2 * taille.width() / 3 ? milieu : droite;
        for (int y = 0; y < taille.height(); ++y)
            image.setPixelColor(x, y, c);
    }
    QVideoFrame frame(QVideoFrameFormat(taille, QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < taille.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), image.constScanLine(y), size_t(taille.width()) * 4);
    frame.unmap();
    return frame;
}

TEST(VideoLogicielle, CropsTheMiddleOfThePictureAtTheAreasProportions)
{
    struct Cas {
        QSizeF source, zone;
        QRectF attendu;
    };
    for (const Cas &c : {Cas{{160, 90}, {1440, 900}, {8, 0, 144, 90}},
                         Cas{{160, 90}, {1600, 900}, {0, 0, 160, 90}},
                         Cas{{100, 200}, {300, 300}, {0, 50, 100, 100}},
                         Cas{{160, 90}, {0, 900}, {}},
                         Cas{{0, 0}, {100, 100}, {}}}) {
        const QRectF r = VideoLogicielle::recadrage(c.source, c.zone);
        EXPECT_NEAR(r.x(), c.attendu.x(), 1e-9) << c.source.width() << "x" << c.source.height();
        EXPECT_NEAR(r.y(), c.attendu.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.attendu.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.attendu.height(), 1e-9);
    }
}

// Under the software renderer the frames a player hands to the sink are what the item shows,
// the newest first, cropped to cover it; an empty frame (a player stopping) keeps the last one.
TEST(VideoLogicielle, TheSoftwareRendererShowsEachNewFrameCropped)
{
    QQuickWindow fenetre;
    fenetre.setColor(Qt::black);
    fenetre.resize(100, 100);
    VideoLogicielle video(fenetre.contentItem());
    video.setSize(QSizeF(100, 100));
    fenetre.show();
    ASSERT_EQ(fenetre.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

    struct Cas {
        QVideoFrame frame;
        QColor gauche, milieu, droite; // at the left edge, the middle and the right edge
    };
    const QColor rouge(200, 0, 0), vert(0, 200, 0), bleu(0, 0, 200), blanc(250, 250, 250);
    const Cas cas[] = {
        // Three times wider than the item: only the middle band shows, at full height.
        {bandes({300, 100}, rouge, vert, bleu), vert, vert, vert},
        // Same proportions: all of it.
        {bandes({30, 30}, bleu, blanc, rouge), bleu, blanc, rouge},
        {QVideoFrame(), bleu, blanc, rouge},
    };
    for (const Cas &c : cas) {
        video.sink()->setVideoFrame(c.frame);
        QImage image;
        const auto proche = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30;
        };
        EXPECT_TRUE(wxtest::attendre([&] {
            image = fenetre.grabWindow();
            return proche(image.pixelColor(3, 50), c.gauche) && proche(image.pixelColor(50, 50), c.milieu) &&
                   proche(image.pixelColor(96, 50), c.droite) && proche(image.pixelColor(50, 3), c.milieu) &&
                   proche(image.pixelColor(50, 96), c.milieu);
        }, 5000)) << image.pixelColor(3, 50).name().toStdString() << " " << image.pixelColor(50, 50).name().toStdString()
                  << " " << image.pixelColor(96, 50).name().toStdString();
    }
}

} // namespace
