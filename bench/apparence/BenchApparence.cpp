// The settings window opened on its appearance page with fifteen 3840 × 2160 wallpapers, one
// per named theme, until the frame that shows every thumbnail; then opened again once they are
// cached. Beside it, a plain QImageReader loop decoding the same files scaled, one after the
// other. Usage: apparence_bench (the wallpapers are made in a folder of its own).
#include "kit/theme/ThemesNommes.h"
#include "mainwindow/OutilsVues.h"
#include "settings/ReglagesNavigation.h"
#include "settings/ReglagesWindow.h"
#include "settings/SectionReglages.h"
#include "settings/ThemeApplique.h"
#include "settings/VignettesFonds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// A picture that does not compress to nothing: bands of colour and grain, as a photograph has.
void ecrireFond(const QString &chemin, int graine)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    QRandomGenerator alea(graine);
    for (int y = 0; y < image.height(); ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(alea.generate() & 31);
            ligne[x] = qRgb((x / 15 + graine * 40 + grain) & 255, (y / 9 + grain) & 255, ((x + y) / 23 + grain) & 255);
        }
    }
    image.save(chemin, chemin.endsWith(QLatin1String(".jpg")) ? "JPEG" : "PNG");
}

// Waits for `fait`, or gives up after `ms`.
bool attendre(const std::function<bool()> &fait, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!fait() && t.elapsed() < ms) {
        QEventLoop boucle;
        QTimer::singleShot(1, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return fait();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir maison;
    qputenv("HOME", maison.path().toUtf8());
    QGuiApplication app(argc, argv);
    TypesQml::enregistrer();

    const QString dossier = ThemeApplique::dossierFonds();
    QDir().mkpath(dossier);
    QStringList sources;
    int graine = 0;
    for (const ThemeNomme &t : ThemesNommes::tous()) {
        const QString chemin = VignettesFonds::source(dossier, t.fond);
        ecrireFond(chemin, ++graine);
        sources << chemin;
    }
    std::printf("%lld wallpapers of 3840 x 2160 made\n", qlonglong(sources.size()));

    // The peer: every file decoded scaled, one after the other.
    QElapsedTimer chrono;
    chrono.start();
    for (const QString &s : sources) {
        QImageReader r(s);
        const QSize taille = r.size();
        r.setScaledSize(taille.scaled(2 * VignettesFonds::largeur, 2 * VignettesFonds::largeur, Qt::KeepAspectRatio));
        if (r.read().isNull())
            std::fprintf(stderr, "the loop could not read %s\n", qPrintable(s));
    }
    const double boucle = chrono.nsecsElapsed() / 1e6;

    // Ours: the window made and shown on the appearance page, to its first frame, then to the
    // frame that shows the last thumbnail.
    QSet<QString> pretes;
    QObject::connect(&VignettesFonds::partage(), &VignettesFonds::prete, [&](const QString &f) { pretes.insert(f); });
    qint64 premiere = -1, derniere = -1;
    chrono.restart();
    ReglagesWindow::partage().present(SectionReglages::apparence);
    QQuickWindow *fenetre = ReglagesWindow::partage().fenetre();
    if (!fenetre) {
        std::fprintf(stderr, "no settings window\n");
        return 2;
    }
    QObject::connect(fenetre, &QQuickWindow::frameSwapped, [&] {
        const qint64 t = chrono.nsecsElapsed();
        if (premiere < 0)
            premiere = t;
        if (derniere < 0 && pretes.size() == sources.size())
            derniere = t;
    });
    if (!attendre([&] { return derniere >= 0; }, 60000)) {
        std::fprintf(stderr, "the thumbnails never all showed (%lld of %lld)\n", qlonglong(pretes.size()),
                     qlonglong(sources.size()));
        return 1;
    }
    const double ouverture = premiere / 1e6, vignettes = derniere / 1e6;

    // Again, cached: another page, the window hidden, then shown on the appearance page anew.
    ReglagesWindow::partage().navigation().aller(SectionReglages::voix);
    attendre([] { return false; }, 300);
    fenetre->hide();
    attendre([] { return false; }, 100);
    premiere = -1;
    chrono.restart();
    ReglagesWindow::partage().present(SectionReglages::apparence);
    // No frame at all is no figure: it would read as a quick one.
    const bool revue = attendre([&] { return premiere >= 0; }, 10000);
    const double enCache = premiere / 1e6;

    const double frame = 1000.0 / 60;
    const bool tenu = vignettes <= 1.3 * boucle + frame && revue && enCache < 50;
    std::printf("scaled-decode loop: %.1f ms\n", boucle);
    std::printf("window on Apparence: first frame %.1f ms, every thumbnail drawn %.1f ms (%.2fx the loop)\n", ouverture,
                vignettes, vignettes / boucle);
    if (revue)
        std::printf("opened again with the thumbnails cached: first frame %.1f ms\n", enCache);
    else
        std::printf("opened again with the thumbnails cached: no frame within 10 s\n");
    std::printf("goal (<= 1.3x the loop + one frame, cached < 50 ms): %s\n", tenu ? "met" : "NOT met");
    return tenu ? 0 : 1;
}
