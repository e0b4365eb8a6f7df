#include "journeys/Parcours.h"
#include "support/Attente.h"
#include "support/ImpressionQt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

// A user opens the drawing bar from its tab, draws a rectangle over the canvas and finds it
// kept in dessins.json and on the minimap; a new window leaves it uncovered; Delete, the grid
// magnet's key and Undo act on it; a recolour undone keeps the shape.
namespace {

class Dessiner : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    static QString fichier() { return c().maison + QStringLiteral("/.local/share/Harlune/dessins.json"); }
    static QByteArray contenu()
    {
        QFile f(fichier());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QJsonArray formes() { return QJsonDocument::fromJson(contenu()).array(); }
    // The pixels of the shape's gold stroke inside `zone`.
    static int dores(const QImage &img, const QRect &zone)
    {
        int n = 0;
        const QRect z = zone.intersected(img.rect());
        for (int y = z.top(); y <= z.bottom(); ++y)
            for (int x = z.left(); x <= z.right(); ++x) {
                const QRgb p = img.pixel(x, y);
                n += std::abs(qRed(p) - 0xd8) < 40 && std::abs(qGreen(p) - 0xb4) < 40 && std::abs(qBlue(p) - 0x5a) < 40;
            }
        return n;
    }
    // The current tool's button: the one light square of the bar at the left edge (a tooltip
    // beside it is lighter too, but not square).
    QRect boutonCourant()
    {
        QList<QRect> t = taches(photo(QStringLiteral("attente")), QRect(8, 30, 50, 860),
                                [](QRgb p) { return qGray(p) > 170; }, 200);
        t.removeIf([](const QRect &r) { return std::abs(r.width() - 30) > 6 || std::abs(r.height() - 30) > 6; });
        return t.size() == 1 ? t.first() : QRect();
    }
    void glisser(QPoint de, QPoint a)
    {
        c().xdo({QStringLiteral("mousemove"), QString::number(de.x()), QString::number(de.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int i = 1; i <= 4; ++i) {
            const QPoint p = de + (a - de) * i / 4;
            c().xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        }
        c().xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    }

    // A press on the tool of that rank; the pointer then leaves the bar, and with it the tooltip.
    void choisirOutil(int rang)
    {
        cliquer(bouton(rang).x(), bouton(rang).y());
        c().xdo({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("700")});
        ASSERT_TRUE(attendreQue([&] { return boutonCourant().center().y() == bouton(rang).y(); },
                                QStringLiteral("the tool of rank %1 lit").arg(rang)));
    }

    // A click on the rectangle, once the inspector stands at the right edge.
    void choisirLeRectangle()
    {
        cliquer(s_trace.center().x(), s_trace.center().y());
        ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), s_droite, 60) > 200; },
                                QStringLiteral("the inspector at the right edge")));
    }

    static inline const QRect s_droite{1440 - 260, 40, 250, 740}; // where the inspector stands
    static inline QRect s_selection; // the selection tool's button, the bar's first
    static QPoint bouton(int rang) { return s_selection.center() + QPoint(0, 33 * rang); }
    // The undo button stands under the ten tools and a separator.
    static QPoint annuler() { return QPoint(s_selection.center().x(), s_selection.top() + 330 + 10 + 13); }
    static inline QRect s_trace{290, 290, 122, 82};
};

TEST_F(Dessiner, ARectangleDrawnIsKeptOnTheMinimapAndAvoidedByTheNextWindow)
{
    passerAccueil();
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest")));
    EXPECT_FALSE(QFile::exists(fichier()));

    etape(QStringLiteral("a click on the tab at the left edge"));
    // The tab shows once the welcome has gone, which a busy cockpit takes its time to do.
    const QRect bord(0, 200, 24, 500);
    const auto languettes = [&] {
        return taches(photo(QStringLiteral("Dessiner-languette")), bord, [](QRgb p) { return qGray(p) > 60; }, 10);
    };
    ASSERT_TRUE(attendreQue([&] { return !languettes().isEmpty(); }, QStringLiteral("the tab at the left edge")));
    ASSERT_TRUE(attendreImmobile(bord, QStringLiteral("the tab at rest")));
    const QList<QRect> languette = languettes();
    ASSERT_FALSE(languette.isEmpty()) << "no tab at the left edge";
    cliquer(languette.first().center().x(), languette.first().center().y());
    ASSERT_TRUE(attendreQue([&] { return boutonCourant().isValid(); }, QStringLiteral("the bar with its current tool")));
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 120, 900), QStringLiteral("the bar slid in")));
    s_selection = boutonCourant();
    EXPECT_EQ(c().reglage(QStringLiteral("dessin.barre.visible")).toBool(), true);

    etape(QStringLiteral("the rectangle tool, then a drag from (300, 300) to (400, 360)"));
    choisirOutil(2);
    photo(QStringLiteral("Dessiner-barre"));
    glisser({300, 300}, {400, 360});
    const QDateTime relache = QDateTime::currentDateTime();
    ASSERT_TRUE(attendreQue([&] { return formes().size() == 1; }, QStringLiteral("dessins.json holding the shape"), 5000));
    // Timed by the file's own clock, not by how soon this process looked.
    const qint64 ecrit = relache.msecsTo(QFileInfo(fichier()).lastModified());
    std::printf("[          ] dessins.json written %lld ms after the release\n", qint64(ecrit));
    EXPECT_LE(ecrit, 1000);
    const QByteArray octets = contenu();
    EXPECT_FALSE(octets.contains('\n') || octets.contains(": ") || octets.contains(", ")) << octets.constData();
    const QJsonObject f = formes().first().toObject();
    EXPECT_EQ(f.value(QStringLiteral("outil")).toString(), QStringLiteral("rectangle"));
    EXPECT_EQ(f.value(QStringLiteral("points")).toArray().size(), 2);
    EXPECT_EQ(f.value(QStringLiteral("couleur")).toString(), QStringLiteral("#d8b45a"));
    EXPECT_EQ(f.value(QStringLiteral("epaisseur")).toDouble(), 2.5);
    EXPECT_EQ(f.value(QStringLiteral("rang")).toDouble(), 1);
    EXPECT_FALSE(f.contains(QStringLiteral("etiquette")));
    EXPECT_FALSE(f.contains(QStringLiteral("tailleTexte")));

    etape(QStringLiteral("the shape on the canvas and on the minimap"));
    const QRect minicarte(1310, 756, 116, 74);
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), minicarte, 60) > 40; },
                            QStringLiteral("the minimap showing the drawing")));
    const QImage dessine = photo(QStringLiteral("Dessiner-minicarte"));
    const int avantFenetre = dores(dessine, s_trace);
    EXPECT_GT(avantFenetre, 300) << "the rectangle's stroke on screen";

    etape(QStringLiteral("Ctrl+T opens a terminal window beside the drawing"));
    cliquer(560, 860);
    touches(QStringLiteral("ctrl+t"));
    ASSERT_FALSE(premierAgentPret(QStringLiteral("the terminal's agent")).isEmpty());
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 780), QStringLiteral("the window settled")));
    const QImage fenetre = photo(QStringLiteral("Dessiner-fenetre"));
    EXPECT_GE(dores(fenetre, s_trace), avantFenetre * 9 / 10) << "the window covers the drawing";
    EXPECT_NE(fenetre.copy(QRect(0, 40, 1440, 700)), dessine.copy(QRect(0, 40, 1440, 700))) << "no window opened";
}

TEST_F(Dessiner, DeleteTheMagnetKeyAndUndo)
{
    ASSERT_TRUE(pret());
    etape(QStringLiteral("a click on the shape selects it"));
    choisirLeRectangle();
    ASSERT_TRUE(attendreImmobile(s_droite, QStringLiteral("the inspector at rest")));
    photo(QStringLiteral("Dessiner-inspecteur"));

    etape(QStringLiteral("Delete"));
    touches(QStringLiteral("Delete"));
    ASSERT_TRUE(attendreQue([&] { return QFile::exists(fichier()) && formes().isEmpty(); },
                            QStringLiteral("dessins.json emptied")));

    etape(QStringLiteral("Ctrl+Shift+G arms the grid magnet"));
    touches(QStringLiteral("ctrl+shift+g"));
    ASSERT_TRUE(attendreQue([&] { return c().reglage(QStringLiteral("dessin.grille.aimant")).toBool(); },
                            QStringLiteral("the magnet armed")));
    photo(QStringLiteral("Dessiner-aimant"));

    etape(QStringLiteral("the undo button brings the shape back"));
    cliquer(annuler().x(), annuler().y());
    ASSERT_TRUE(attendreQue([&] { return formes().size() == 1; }, QStringLiteral("the shape back in dessins.json")));
}

TEST_F(Dessiner, ARecolourUndoneKeepsTheShape)
{
    ASSERT_TRUE(pret());
    etape(QStringLiteral("a click on the shape, then the blue quick colour"));
    cliquer(s_trace.center().x(), s_trace.center().y());
    QList<QRect> bleu;
    ASSERT_TRUE(attendreQue(
        [&] {
            bleu = taches(photo(QStringLiteral("attente")), s_droite, [](QRgb p) {
                return std::abs(qRed(p) - 0x7d) < 8 && std::abs(qGreen(p) - 0x9f) < 8 && std::abs(qBlue(p) - 0xc4) < 8;
            });
            return bleu.size() == 1;
        },
        QStringLiteral("the blue swatch of the inspector")));
    cliquer(bleu.first().center().x(), bleu.first().center().y());
    ASSERT_TRUE(attendreQue(
        [&] { return formes().size() == 1 && formes().first()[QStringLiteral("couleur")] == QStringLiteral("#7d9fc4"); },
        QStringLiteral("the shape blue in dessins.json")));
    photo(QStringLiteral("Dessiner-bleu"));

    etape(QStringLiteral("Undo"));
    cliquer(annuler().x(), annuler().y());
    ASSERT_TRUE(attendreQue(
        [&] { return formes().size() == 1 && formes().first()[QStringLiteral("couleur")] == QStringLiteral("#d8b45a"); },
        QStringLiteral("the shape gold again, still there")));
    photo(QStringLiteral("Dessiner-annule"));
}

TEST_F(Dessiner, ADragMovesTheShapeWhenReleased)
{
    ASSERT_TRUE(pret());
    const auto coin = [&] {
        const QJsonArray p = formes().first()[QStringLiteral("points")].toArray();
        return QPointF(p[0][QStringLiteral("x")].toDouble(), p[0][QStringLiteral("y")].toDouble());
    };
    ASSERT_EQ(formes().size(), 1);
    const QPointF avant = coin();
    etape(QStringLiteral("the rectangle dragged by (40, 20)"));
    glisser(s_trace.center(), s_trace.center() + QPoint(40, 20));
    ASSERT_TRUE(attendreQue([&] { return coin() != avant; }, QStringLiteral("the shape moved in dessins.json")));
    const QPointF d = coin() - avant;
    EXPECT_GT(d.x(), 0);
    EXPECT_NEAR(d.x(), 2 * d.y(), 0.01) << "moved by the drag, not by something else";
    photo(QStringLiteral("Dessiner-deplace"));
    s_trace.translate(40, 20);
}

TEST_F(Dessiner, ATextTypedInPlaceIsKept)
{
    ASSERT_TRUE(pret());
    const auto texte = [&]() -> QString {
        for (const QJsonValue &f : formes())
            if (f[QStringLiteral("outil")] == QStringLiteral("texte"))
                return f[QStringLiteral("texte")].toString();
        return QStringLiteral("(none)");
    };
    etape(QStringLiteral("the text tool, a click at (150, 150), « Bonjour » typed, Return"));
    choisirOutil(8);
    cliquer(150, 150);
    ASSERT_TRUE(attendreQue([&] { return texte().isEmpty(); }, QStringLiteral("an empty text placed")));
    taper(QStringLiteral("Bonjour"));
    touches(QStringLiteral("Return"));
    ASSERT_TRUE(attendreQue([&] { return texte() == QStringLiteral("Bonjour"); }, QStringLiteral("« Bonjour » kept")));
    EXPECT_GT(clairs(photo(QStringLiteral("Dessiner-texte")), QRect(140, 140, 120, 40), 120), 30)
        << "the text painted where it was typed";
}

TEST_F(Dessiner, ASaveWaitingAtQuitIsKeptAndAnUnreadableFileIsSetAside)
{
    ASSERT_TRUE(pret());
    etape(QStringLiteral("a click on the shape, Delete and Ctrl+Q straight after"));
    choisirLeRectangle();
    touches(QStringLiteral("Delete ctrl+q"));
    ASSERT_TRUE(wxtest::attendre([&] { return c().cockpit.state() == QProcess::NotRunning; }, 30000));
    EXPECT_TRUE(QFile::exists(fichier()));
    bool rectangle = false;
    for (const QJsonValue &f : formes())
        rectangle = rectangle || f[QStringLiteral("outil")] == QStringLiteral("rectangle");
    EXPECT_FALSE(rectangle) << "the delete made just before quitting is lost: " << contenu().constData();
    EXPECT_EQ(formes().size(), 1) << "the text stays";

    etape(QStringLiteral("an unreadable dessins.json, then the cockpit started again"));
    const QByteArray casse = "[{\"id\":\"A\",\"outil\":\"pinceau\"}]";
    {
        QFile f(fichier());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(casse);
    }
    c().demarrer();
    c().fenetre();
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const QString &h : c().historique())
                if (h.contains(QStringLiteral("illisible")))
                    return true;
            return false;
        },
        QStringLiteral("a history line about the unreadable file")));
    const QStringList aCote = QDir(QFileInfo(fichier()).absolutePath())
                                  .entryList({QStringLiteral("dessins.json.illisible-*")}, QDir::Files);
    ASSERT_EQ(aCote.size(), 1);
    QFile garde(QFileInfo(fichier()).absolutePath() + u'/' + aCote.first());
    ASSERT_TRUE(garde.open(QIODevice::ReadOnly));
    EXPECT_EQ(garde.readAll(), casse) << "the unreadable file is kept as it was";
    for (const QString &h : c().historique())
        if (h.contains(QStringLiteral("illisible")))
            std::printf("[          ] %s\n", qPrintable(h));
}

} // namespace
