#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 grandBoutiste(const QByteArray &d, int i)
{
    const auto *o = reinterpret_cast<const uchar *>(d.constData()) + i;
    return quint32(o[0]) << 24 | quint32(o[1]) << 16 | quint32(o[2]) << 8 | o[3];
}

// The X server's screen as it is now: Xvfb keeps it in an XWD file (-fbdir), 32 bits per pixel.
QImage ecranX(const QString &fichier)
{
    const QByteArray d = lire(fichier);
    if (d.size() < 100)
        return {};
    const quint32 entete = grandBoutiste(d, 0);
    const int largeur = int(grandBoutiste(d, 16));
    const int hauteur = int(grandBoutiste(d, 20));
    const bool petitBoutiste = grandBoutiste(d, 28) == 0;
    const int bpp = int(grandBoutiste(d, 44));
    const int parLigne = int(grandBoutiste(d, 48));
    const int couleurs = int(grandBoutiste(d, 76));
    const qsizetype debut = qsizetype(entete) + qsizetype(couleurs) * 12;
    if (bpp != 32 || d.size() < debut + qsizetype(parLigne) * hauteur)
        return {};
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    for (int y = 0; y < hauteur; ++y) {
        const auto *ligne = reinterpret_cast<const uchar *>(d.constData()) + debut + qsizetype(y) * parLigne;
        auto *sortie = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < largeur; ++x) {
            const uchar *p = ligne + 4 * x;
            const quint32 v = petitBoutiste ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16
                                            : quint32(p[3]) | quint32(p[2]) << 8 | quint32(p[1]) << 16;
            sortie[x] = 0xff000000u | v;
        }
    }
    return image;
}

// The night background (0d0d10), only darkened by the vignette towards the corners.
bool fondNuit(const QColor &c)
{
    return c.red() == c.green() && c.blue() - c.red() == 3 && c.red() <= 0x0d;
}

// Pixels of the note's warm yellow: its glyph and header in the cards. The menu bar is left
// out: its text is drawn with coloured fringes.
int jaunes(const QImage &image, int depuisX = 0)
{
    int n = 0;
    for (int y = 40; y < image.height(); ++y)
        for (int x = depuisX; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() > 140 && c.blue() < 140 && c.red() - c.blue() > 90;
        }
    return n;
}

// Pixels of the survivors card's periwinkle accent.
int pervenches(const QImage &image)
{
    int n = 0;
    for (int y = 40; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.blue() > 200 && c.red() > 90 && c.red() < 160 && c.green() > 110 && c.green() < 175;
        }
    return n;
}

// The columns where the grid's dots stand, in a band of the screen with no card: the dots are
// a little brighter than the background around them.
QList<int> colonnesDePoints(const QImage &image, QRect bande)
{
    QList<int> compte(bande.width(), 0);
    for (int y = bande.top(); y <= bande.bottom(); ++y) {
        int fond = 255;
        for (int x = bande.left(); x <= bande.right(); ++x)
            fond = std::min(fond, image.pixelColor(x, y).blue());
        for (int x = bande.left(); x <= bande.right(); ++x)
            compte[x - bande.left()] += image.pixelColor(x, y).blue() > fond + 3;
    }
    QList<int> colonnes;
    for (int i = 0; i < compte.size(); ++i)
        if (compte[i] >= 3 && (colonnes.isEmpty() || bande.left() + i - colonnes.last() > 2))
            colonnes << bande.left() + i;
    return colonnes;
}

// The real cockpit on an X server of its own, which keeps its screen in a file the tests read.
class RacineBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    QImage ecran() const { return ecranX(ecranXwd); }
};

// A session of three notes and a tmux session left by a previous run: the world waits behind
// the welcome, then shows the notes and the survivors; the keyboard zoom changes their faces,
// ⌘T opens one terminal, the wheel pans.
TEST_F(RacineBoutEnBout, TheRealCockpitShowsItsWorldAndAnswersKeysAndWheel)
{
    surEcranX(QStringLiteral("1440x900x24"), true);
    if (IsSkipped() || HasFatalFailure())
        return;
    // Three notes in the session; the fake agent as the one installed tool.
    QJsonArray notes;
    for (const char *texte : {"premiere note", "deuxieme note", "troisieme note"})
        notes.append(QJsonObject{{"id", QString::fromLatin1(texte).section(u' ', 0, 0)},
                                 {"text", QString::fromLatin1(texte)},
                                 {"createdAt", 788000000.0}});
    wxtest::ecrireFichier(support() + QStringLiteral("/session.json"),
                          QJsonDocument(QJsonObject{{"history", QJsonArray{}}, {"notes", notes}}).toJson());
    installerAgents({"claude"});

    // A tmux session a previous run left behind.
    tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("harlune-claude"),
          QStringLiteral("sleep 600")});
    ASSERT_EQ(sessionsTmux(), QStringList{QStringLiteral("harlune-claude")});

    demarrer();
    if (HasFatalFailure())
        return;
    // The screen once it has stopped changing (animations settled).
    const auto stable = [&] {
        QImage avant = ecran();
        QImage apres;
        wxtest::attendre(
            [&] {
                QTest::qWait(300);
                apres = ecran();
                const bool pareil = apres == avant;
                avant = apres;
                return pareil;
            },
            10000);
        return apres;
    };

    // Behind the welcome, no card shows; the background colour fills the corners (once the
    // window has drawn its first frame).
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QImage i = ecran();
            return !i.isNull() && fondNuit(i.pixelColor(2, i.height() - 2));
        },
        30000));
    QImage image = stable();
    ASSERT_FALSE(image.isNull());
    image.save(artefacts() + QStringLiteral("/bout-en-bout-accueil.png"));
    // The welcome's name, on the left, has warm edges of its own: look right of it, where the
    // notes' header bands would show.
    EXPECT_EQ(jaunes(image, 600), 0);
    EXPECT_TRUE(fondNuit(image.pixelColor(2, image.height() - 2)));

    ctl({QStringLiteral("commande"), QStringLiteral("bonjour")});
    image = stable();
    image.save(artefacts() + QStringLiteral("/bout-en-bout-monde.png"));
    const int jaunesA1 = jaunes(image);
    EXPECT_GT(jaunesA1, 30) << "the notes' glyphs and header bands";
    EXPECT_GT(pervenches(image), 10) << "the survivors card";
    // At scale 1 the dots stand 26 points apart (right, between the cards and the console bar).
    const QList<int> colonnes = colonnesDePoints(image, QRect(1100, 700, 300, 60));
    ASSERT_GE(colonnes.size(), 8);
    for (int i = 1; i < colonnes.size(); ++i)
        EXPECT_EQ(colonnes[i] - colonnes[i - 1], 26) << colonnes[i];
    EXPECT_TRUE(fondNuit(image.pixelColor(image.width() - 2, image.height() - 2)));

    // The keyboard zoom: about 0.4, then about 0.12; each tier draws the cards differently.
    QList<int> parPalier{jaunesA1};
    for (int fois : {7, 8}) {
        // Spaced out, so that the server's presses are not taken for a held key's repeats.
        QStringList moins{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")};
        for (int i = 0; i < fois; ++i)
            moins << QStringLiteral("ctrl+minus");
        touches(moins);
        image = stable();
        image.save(artefacts() + QStringLiteral("/bout-en-bout-palier-%1.png").arg(parPalier.size() + 1));
        parPalier << jaunes(image);
    }
    EXPECT_NE(parPalier[0], parPalier[1]);
    EXPECT_NE(parPalier[1], parPalier[2]);

    // The wheel pans the world: the screen moves.
    const QImage avantRoue = stable();
    xdo({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("450"), QStringLiteral("click"),
         QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("5")});
    EXPECT_NE(stable(), avantRoue);

    // ⌘T opens exactly one terminal, in a tmux session of its own beside the survivor.
    touches({QStringLiteral("key"), QStringLiteral("ctrl+t")});
    ASSERT_TRUE(wxtest::attendre([&] { return sessionsTmux().size() == 2; }, 20000))
        << sessionsTmux().join(u',').toStdString();
    QTest::qWait(1000);
    EXPECT_EQ(sessionsTmux().size(), 2);

    // It quits cleanly with a terminal open.
    ASSERT_TRUE(arreter());
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cockpit.exitCode(), 0);
}

// The wallpaper of the real cockpit: a still picture is drawn 80 points larger than the
// canvas and shifted back by 40, so its outer band never shows; a video wallpaper plays.
TEST_F(RacineBoutEnBout, TheWallpaperShowsShiftedAndTheVideoMoves)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is installed by scripts/install-deps";
    QTemporaryDir fixtures;
    ASSERT_TRUE(fixtures.isValid());
    // Blue, framed by a red band 40 points wide: a picture drawn unshifted or at the canvas's
    // own size shows red along its edges.
    const QString encadre = fixtures.filePath(QStringLiteral("encadre.png"));
    {
        QImage i(1520, 980, QImage::Format_RGB32);
        i.fill(QColor(0xc0, 0x20, 0x20));
        for (int y = 40; y < i.height() - 40; ++y)
            for (int x = 40; x < i.width() - 40; ++x)
                i.setPixelColor(x, y, QColor(0x20, 0x60, 0xc0));
        ASSERT_TRUE(i.save(encadre));
    }
    const QString clip = fixtures.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("canvas/clip.mp4")), clip));
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("canvas/clip.jpg")), fixtures.filePath(QStringLiteral("clip.jpg"))));

    // One cockpit with the given wallpaper on an X server of its own, the welcome closed; `regarder`
    // sees every screen from its first frame until the welcome is gone.
    const auto avecFond = [&](const QString &fond, const std::function<void(const QImage &)> &regarder,
                              const std::function<void(const std::function<QImage()> &)> &verifier) {
        QTemporaryDir maison(QDir::tempPath() + QStringLiteral("/wx-maison-XXXXXX"));
        const auto sansSpeechd = qScopeGuard([&] { wxtest::arreterSpeechdSous(maison.path()); });
        QTemporaryDir etat, ecran;
        ASSERT_TRUE(maison.isValid() && etat.isValid() && ecran.isValid());
        const QString config = maison.filePath(QStringLiteral(".config/Wexmoor"));
        QDir().mkpath(config);
        {
            QFile f(config + QStringLiteral("/Wexmoor.json"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QJsonDocument(QJsonObject{{"wallpaperPath", fond}}).toJson());
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX", "TMUX_PANE"})
            env.remove(QString::fromLatin1(nom));
        env.insert(QStringLiteral("HOME"), maison.path());
        env.insert(QStringLiteral("TMUX_TMPDIR"), maison.path());
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat.path());

        QProcess serveur;
        const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, QStringLiteral("1440x900x24"), ecran.path());
        ASSERT_FALSE(affichage.isEmpty());
        env.insert(QStringLiteral("DISPLAY"), affichage);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const QString fb = ecran.filePath(QStringLiteral("Xvfb_screen0"));

        QProcess cockpit;
        cockpit.setProcessEnvironment(env);
        cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
        ASSERT_TRUE(cockpit.waitForStarted());
        const QString endpoint = maison.filePath(QStringLiteral(".local/share/Harlune/porte-commande.json"));
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                regarder(ecranX(fb));
                return QFile::exists(endpoint);
            },
            30000));
        QProcess ctl;
        ctl.setProcessEnvironment(env);
        ctl.start(wxtest::builtProgram(QStringLiteral("harlunectl")), {QStringLiteral("commande"), QStringLiteral("bonjour")});
        while (!ctl.waitForFinished(20))
            regarder(ecranX(fb));
        verifier([&] { return ecranX(fb); });

        cockpit.terminate();
        EXPECT_TRUE(cockpit.waitForFinished(20000));
        EXPECT_EQ(cockpit.exitCode(), 0);
        serveur.terminate();
        serveur.waitForFinished(20000);
    };
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    // The wallpaper's hue at the middle of the left and right edges (the vignette darkens it).
    const auto bleu = [](const QColor &c) { return c.blue() > c.red() + 20 && c.blue() > c.green(); };
    const auto rouge = [](const QColor &c) { return c.red() > c.blue() + 20; };

    avecFond(encadre, [](const QImage &) {}, [&](const std::function<QImage()> &ecran) {
        QImage image;
        const auto garder = qScopeGuard([&] { image.save(artefacts + QStringLiteral("/bout-en-bout-fond.png")); });
        ASSERT_TRUE(wxtest::attendre([&] {
            image = ecran();
            return !image.isNull() && bleu(image.pixelColor(image.width() / 2, 300));
        }, 20000)) << "the wallpaper shows";
        QTest::qWait(500);
        image = ecran();
        for (const QPoint p : {QPoint(2, 450), QPoint(1437, 450), QPoint(720, 45)}) {
            const QColor c = image.pixelColor(p);
            EXPECT_TRUE(bleu(c) && !rouge(c)) << p.x() << ',' << p.y() << ' ' << c.name().toStdString();
        }
        // A still picture: the screen holds still over a second.
        QTest::qWait(1000);
        EXPECT_EQ(ecran().copy(0, 40, 600, 600), image.copy(0, 40, 600, 600));
    });

    // The poster is a flat orange; the video's ball bounces on black. Once the welcome is gone
    // the wallpaper shows: the poster until the first frame, then frames that move.
    const auto orange = [](const QColor &c) { return c.red() > c.green() + 30 && c.green() > c.blue() + 30; };
    avecFond(clip, [](const QImage &) {}, [&](const std::function<QImage()> &ecran) {
        QImage avant;
        ASSERT_TRUE(wxtest::attendre([&] {
            avant = ecran();
            return !avant.isNull() && !orange(avant.pixelColor(2, avant.height() / 2)) &&
                   !fondNuit(avant.pixelColor(2, avant.height() / 2));
        }, 20000)) << "the video plays over its poster";
        QTest::qWait(1000);
        const QImage apres = ecran();
        avant.save(artefacts + QStringLiteral("/bout-en-bout-video-1.png"));
        apres.save(artefacts + QStringLiteral("/bout-en-bout-video-2.png"));
        EXPECT_NE(apres.copy(0, 40, 600, 600), avant.copy(0, 40, 600, 600)) << "the video moves";
    });
}

} // namespace
