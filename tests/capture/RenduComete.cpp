// Draws one working comet through the GPU scene graph (OpenGL on the X display in $DISPLAY)
// over black, and saves it as a PNG: the comet's test compares those pixels with the picture
// it expects. The light is drawn half a lap away first, then turned to the phase asked for, as
// the cockpit's clock turns it. Prints the graphics API it drew with.
// Usage: rendu-comete <file.png> <width> <height> <radius> <phase> <#accent> <opacity>
#include "windows/TraceComete.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QUICK_BACKEND");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication appli(argc, argv);
    if (argc < 8)
        return 2;
    // The tile stands this far from the window's edge: the glow spills past it.
    constexpr int marge = 20;
    const double largeur = QString::fromLocal8Bit(argv[2]).toDouble();
    const double hauteur = QString::fromLocal8Bit(argv[3]).toDouble();
    QQuickWindow fenetre;
    fenetre.setColor(Qt::black);
    fenetre.resize(int(largeur) + 2 * marge, int(hauteur) + 2 * marge);
    TraceComete trace(fenetre.contentItem());
    trace.setPosition({marge, marge});
    trace.setSize({largeur, hauteur});
    trace.setRayon(QString::fromLocal8Bit(argv[4]).toDouble());
    const double phase = QString::fromLocal8Bit(argv[5]).toDouble();
    trace.setPhase(phase + 0.5);
    trace.setAccent(QColor(QString::fromLocal8Bit(argv[6])));
    trace.setOpacity(QString::fromLocal8Bit(argv[7]).toDouble());
    fenetre.show();
    // Exposed, the window draws through its own render loop, which updates only what changed.
    QDeadlineTimer limite(10000);
    while (!fenetre.isExposed() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!fenetre.isExposed() || fenetre.grabWindow().isNull())
        return 1;
    trace.setPhase(phase);
    const QImage image = fenetre.grabWindow();
    const auto api = fenetre.rendererInterface()->graphicsApi();
    std::printf("%s\n", api == QSGRendererInterface::OpenGL ? "opengl" : "other");
    return !image.isNull() && image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
