#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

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

// Pixels of the survivors card's accent, the theme's teal, above the console bar (whose orb is
// teal too).
int sarcelles(const QImage &image)
{
    int n = 0;
    for (int y = 40; y < std::min(image.height(), 780); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() < 110 && c.green() > 130 && c.blue() > 140 && qAbs(c.green() - c.blue()) < 40;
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

// Off screen the cockpit opens no X display, even with one named in DISPLAY: when that server
// goes away (a desktop session ending, a test's Xvfb stopped) it keeps serving its door.
TEST_F(RacineBoutEnBout, OffScreenItOutlivesTheXServerNamedInItsEnvironment)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is installed by scripts/install-deps --tests";
    const QString affichage = wxtest::demarrerXvfb(serveurX, xvfb, QStringLiteral("640x480x24"));
    ASSERT_FALSE(affichage.isEmpty());
    env.insert(QStringLiteral("DISPLAY"), affichage);
    ASSERT_EQ(env.value(QStringLiteral("QT_QPA_PLATFORM")), QStringLiteral("offscreen"));
    installerAgents({"claude"});
    demarrer();
    if (HasFatalFailure())
        return;
    // The door answers once the root view is up, with everything it installs beside it.
    ASSERT_EQ(appel({QStringLiteral("etat")}).code, 0);

    serveurX.terminate();
    ASSERT_TRUE(serveurX.waitForFinished(20000));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto etat = appel({QStringLiteral("etat")}, 20000);
        EXPECT_EQ(etat.code, 0) << etat.texte.toStdString();
        ASSERT_EQ(cockpit.state(), QProcess::Running) << "the cockpit ended with the X server";
    }
}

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
    tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
          QStringLiteral("harlune-claude"), QStringLiteral("sleep 600")});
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

    // The door and the X server answer before the cockpit draws: what was there first goes,
    // then the new screen settles.
    const auto apres = [&](const QImage &avant) {
        EXPECT_TRUE(wxtest::attendre([&] { return ecran() != avant; }, 20000)) << "the screen never changed";
        return stable();
    };
    ctl({QStringLiteral("commande"), QStringLiteral("bonjour")});
    image = apres(image);
    image.save(artefacts() + QStringLiteral("/bout-en-bout-monde.png"));
    const int jaunesA1 = jaunes(image);
    EXPECT_GT(jaunesA1, 30) << "the notes' glyphs and header bands";
    EXPECT_GT(sarcelles(image), 10) << "the survivors card";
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
        image = apres(image);
        image.save(artefacts() + QStringLiteral("/bout-en-bout-palier-%1.png").arg(parPalier.size() + 1));
        parPalier << jaunes(image);
    }
    EXPECT_NE(parPalier[0], parPalier[1]);
    EXPECT_NE(parPalier[1], parPalier[2]);

    // The wheel pans the world: the screen moves.
    const QImage avantRoue = stable();
    xdo({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("450"), QStringLiteral("click"),
         QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("5")});
    EXPECT_NE(apres(avantRoue), avantRoue);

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

// The real cockpit with a wallpaper, on an X server of the test's own.
class FondBoutEnBout : public RacineBoutEnBout {
protected:
    // Started with the wallpaper, past its welcome as a user gets there.
    void demarrerAvecFond(const QString &fond)
    {
        surEcranX(QStringLiteral("1440x900x24"), true);
        if (IsSkipped() || HasFatalFailure())
            return;
        wxtest::ecrireFichier(maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"),
                              QJsonDocument(QJsonObject{{"wallpaperPath", fond}}).toJson());
        demarrer();
        if (IsSkipped() || HasFatalFailure())
            return;
        fermerAccueil();
    }

    // The clip of the fixtures (or `contenu` in its place) and its poster, in a wallpapers' folder.
    QString poserClip(const std::optional<QByteArray> &contenu = std::nullopt)
    {
        const QString clip = racine.filePath(QStringLiteral("fond/clip.mov"));
        QDir().mkpath(racine.filePath(QStringLiteral("fond")));
        if (contenu)
            wxtest::ecrireFichier(clip, *contenu);
        else
            EXPECT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("canvas/clip.mov")), clip));
        EXPECT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("canvas/clip.jpg")),
                                racine.filePath(QStringLiteral("fond/clip.jpg"))));
        return clip;
    }

    // Escape, as the user closes the welcome. The door takes no photo while the welcome shows:
    // once it does, the welcome is gone.
    void fermerAccueil()
    {
        touches({QStringLiteral("key"), QStringLiteral("Escape")});
        const QString photo = maison + QStringLiteral("/monde.png");
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                return appel({QStringLiteral("capture"), QStringLiteral("--chemin"), photo}).code == 0;
            },
            20000))
            << "the welcome closes";
    }
};

// A still picture is drawn 80 points larger than the canvas and shifted back by 40, so its
// outer band never shows, and it holds still.
TEST_F(FondBoutEnBout, AStillPictureShowsShiftedAndHoldsStill)
{
    // Blue, framed by a red band 40 points wide: a picture drawn unshifted or at the canvas's
    // own size shows red along its edges.
    const QString encadre = racine.filePath(QStringLiteral("encadre.png"));
    {
        QImage i(1520, 980, QImage::Format_RGB32);
        i.fill(QColor(0xc0, 0x20, 0x20));
        for (int y = 40; y < i.height() - 40; ++y)
            for (int x = 40; x < i.width() - 40; ++x)
                i.setPixelColor(x, y, QColor(0x20, 0x60, 0xc0));
        ASSERT_TRUE(i.save(encadre));
    }
    demarrerAvecFond(encadre);
    if (IsSkipped() || HasFatalFailure())
        return;
    // The wallpaper's hue at the middle of the left and right edges (the vignette darkens it).
    const auto bleu = [](const QColor &c) { return c.blue() > c.red() + 20 && c.blue() > c.green(); };
    const auto rouge = [](const QColor &c) { return c.red() > c.blue() + 20; };
    QImage image;
    const auto garder =
        qScopeGuard([&] { image.save(artefacts() + QStringLiteral("/bout-en-bout-fond.png")); });
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            image = ecran();
            return !image.isNull() && bleu(image.pixelColor(image.width() / 2, 300));
        },
        20000))
        << "the wallpaper shows";
    QTest::qWait(500);
    image = ecran();
    // The left edge is sampled above the drawing bar's tab, which stands at its middle.
    for (const QPoint p : {QPoint(2, 300), QPoint(1437, 450), QPoint(720, 45)}) {
        const QColor c = image.pixelColor(p);
        EXPECT_TRUE(bleu(c) && !rouge(c)) << p.x() << ',' << p.y() << ' ' << c.name().toStdString();
    }
    QTest::qWait(1000);
    EXPECT_EQ(ecran().copy(0, 40, 600, 600), image.copy(0, 40, 600, 600));
    // It quits cleanly.
    ASSERT_TRUE(arreter());
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cockpit.exitCode(), 0);
}

// Where the video's ball stands: the middle of its light grey pixels between the menu bar and
// the console bar, and how many there are.
struct Balle {
    QPointF centre;
    int pixels = 0;
};

Balle balle(const QImage &image)
{
    Balle b;
    double sx = 0, sy = 0;
    for (int y = 40; y < std::min(image.height(), 780); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int bas = std::min({c.red(), c.green(), c.blue()});
            if (bas > 100 && std::max({c.red(), c.green(), c.blue()}) - bas < 24) {
                sx += x;
                sy += y;
                ++b.pixels;
            }
        }
    if (b.pixels)
        b.centre = QPointF(sx / b.pixels, sy / b.pixels);
    return b;
}

// A video wallpaper plays and loops, on each media backend Qt offers here and with either
// renderer: the clip lasts two seconds, the shots cover three.
struct Lecture {
    const char *media;
    bool logiciel; // the software renderer, else OpenGL (Mesa's, on the X server)
};

void PrintTo(const Lecture &l, std::ostream *os)
{
    *os << l.media << (l.logiciel ? " software" : " opengl");
}

class VideoBoutEnBout : public FondBoutEnBout, public ::testing::WithParamInterface<Lecture> {};

TEST_P(VideoBoutEnBout, TheVideoWallpaperMovesAndLoops)
{
    const QString clip = poserClip();
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QString::fromLatin1(GetParam().media));
    if (!GetParam().logiciel)
        env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    demarrerAvecFond(clip);
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString nom = QStringLiteral("/bout-en-bout-video-%1-%2-%3.png")
                            .arg(QString::fromLatin1(GetParam().media),
                                 GetParam().logiciel ? QStringLiteral("logiciel") : QStringLiteral("opengl"));
    QImage image;
    const auto garder = qScopeGuard([&] {
        if (HasFailure())
            image.save(artefacts() + nom.arg(QStringLiteral("echec")));
    });
    ASSERT_TRUE(wxtest::attendre([&] { return balle(image = ecran()).pixels > 2000; }, 20000))
        << "the video shows over its poster";
    // Playing: the ball leaves its first place (on a loaded machine the player may have to load
    // the file again first, a stream its sink gave up on).
    const Balle premiere = balle(image);
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const Balle b = balle(image = ecran());
            return b.pixels > 2000 && (b.centre - premiere.centre).manhattanLength() > 4;
        },
        20000))
        << "the video plays";
    // It goes on moving for longer than the clip lasts: it loops. Each shot is the next frame
    // that shows the ball elsewhere; a loaded machine may hold a frame back for a second or two.
    Balle derniere = balle(image);
    image.save(artefacts() + nom.arg(1));
    QElapsedTimer lecture;
    lecture.start();
    for (int i = 2; lecture.elapsed() < 3000; ++i) {
        Balle vue;
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                vue = balle(image = ecran());
                return vue.pixels > 2000 && (vue.centre - derniere.centre).manhattanLength() > 4;
            },
            10000))
            << "the ball moves on from shot " << i - 1 << ", " << lecture.elapsed()
            << " ms into the playing (at " << derniere.centre.x() << ',' << derniere.centre.y()
            << ", last seen " << vue.pixels << " pixels at " << vue.centre.x() << ',' << vue.centre.y()
            << ')';
        image.save(artefacts() + nom.arg(i));
        derniere = balle(image);
    }
    // It quits cleanly while the video plays: nothing is left to feed what is gone.
    ASSERT_TRUE(arreter());
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cockpit.exitCode(), 0);
}

// Asked by WX_TRACE_FOND, the video wallpaper says at each layout pass how large it is, where the
// video lies, its scale and its poster's size; not asked, it says nothing.
TEST_F(FondBoutEnBout, TheVideoWallpaperTracesItsLayoutWhenAsked)
{
    const QString clip = poserClip();
    env.insert(QStringLiteral("WX_TRACE_FOND"), QStringLiteral("1"));
    demarrerAvecFond(clip);
    if (IsSkipped() || HasFatalFailure())
        return;
    const QRegularExpression ligne(QStringLiteral(
        R"(\[FOND\] bounds=\((\d+\.\d+), (\d+\.\d+)\) calque=\((\d+\.\d+), (\d+\.\d+)\) )"
        R"(videoRect=\((-?\d+\.\d+), (-?\d+\.\d+), (\d+\.\d+), (\d+\.\d+)\) echelle=(\d+\.\d+) )"
        R"(affiche=\(160\.0, 90\.0\)\n)"));
    QRegularExpressionMatch m;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            auto tout = ligne.globalMatch(QString::fromUtf8(lire(erreurs())));
            while (tout.hasNext()) {
                m = tout.next();
                if (m.captured(9).toDouble() > 0 && m.captured(7).toDouble() > 0)
                    return true;
            }
            return false;
        },
        20000))
        << "the trace's line with the video's place and the poster\n"
        << lire(erreurs()).right(3000).toStdString();
    // The layer fills the wallpaper, and the 16:9 video covers it, cropped on two sides.
    EXPECT_EQ(m.captured(1), m.captured(3));
    EXPECT_EQ(m.captured(2), m.captured(4));
    const double w = m.captured(3).toDouble(), h = m.captured(4).toDouble();
    const double vw = m.captured(7).toDouble(), vh = m.captured(8).toDouble();
    EXPECT_TRUE(vw >= w - 0.01 && vh >= h - 0.01) << vw << "x" << vh << " over " << w << "x" << h;
    EXPECT_NEAR(m.captured(5).toDouble(), (w - vw) / 2, 0.01);
    EXPECT_NEAR(m.captured(6).toDouble(), (h - vh) / 2, 0.01);
    ASSERT_TRUE(arreter());
    EXPECT_EQ(cockpit.exitCode(), 0);
}

// Without WX_TRACE_FOND the same wallpaper writes no trace.
TEST_F(FondBoutEnBout, TheVideoWallpaperSaysNothingUnasked)
{
    const QString clip = poserClip();
    env.remove(QStringLiteral("WX_TRACE_FOND"));
    demarrerAvecFond(clip);
    if (IsSkipped() || HasFatalFailure())
        return;
    QImage image;
    ASSERT_TRUE(wxtest::attendre([&] { return balle(image = ecran()).pixels > 2000; }, 20000))
        << "the video shows";
    ASSERT_TRUE(arreter());
    EXPECT_FALSE(lire(erreurs()).contains("[FOND]"));
}

// A file that cannot play is loaded again three times, once for each failure, then left: the
// poster stays. GStreamer reports each failure of this file as two errors ("This appears to be
// a text file", then "Internal data stream error."): each reload follows the first of them.
TEST_F(FondBoutEnBout, AVideoThatCannotPlayIsLoadedAgainOnceForEachFailureThenLeft)
{
    const QString clip = poserClip(QByteArray(40000, 'x'));
    env.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("gstreamer"));
    demarrerAvecFond(clip);
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto lignes = [&] {
        QStringList l;
        for (const QString &ligne : QString::fromUtf8(lire(erreurs())).split(u'\n'))
            if (ligne.startsWith(QStringLiteral("wx.fond: ")))
                l << ligne.mid(9);
        return l;
    };
    ASSERT_TRUE(wxtest::attendre([&] { return lignes().size() >= 4; }, 20000))
        << lignes().join(u'\n').toStdString();
    // The poster is what shows: its flat orange, under the veil, away from the pointer.
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            const QImage i = ecran();
            const QColor c = i.isNull() ? QColor() : i.pixelColor(i.width() / 4, i.height() / 3);
            return c.red() > c.green() + 40 && c.green() > c.blue() + 20;
        },
        10000));
    EXPECT_EQ(lignes().join(u'\n').toStdString(),
              "lecteur en erreur (This appears to be a text file), fichier rechargé (1/3)\n"
              "lecteur en erreur (This appears to be a text file), fichier rechargé (2/3)\n"
              "lecteur en erreur (This appears to be a text file), fichier rechargé (3/3)\n"
              "lecteur en erreur (This appears to be a text file) après trois rechargements : le fond reste "
              "sur son affiche");
    ASSERT_TRUE(arreter());
}

INSTANTIATE_TEST_SUITE_P(Lecteurs, VideoBoutEnBout,
                         ::testing::Values(Lecture{"gstreamer", true}, Lecture{"gstreamer", false},
                                           Lecture{"ffmpeg", true}, Lecture{"ffmpeg", false}));

} // namespace
