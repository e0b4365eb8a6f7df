#include "journeys/Parcours.h"

#include "support/Attente.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

// A user lays one to eight agents out in each window plan, by the roads the cockpit offers
// (the palette, the plan selector, a typed order, the door), and finds every card where the
// plan puts it; then zooms and pans, and the cards and the minimap's frame of the visible
// canvas follow the camera.
namespace {

// The canvas fills the window under its menu bar: 1440 × 874 points from y = 26.
constexpr double hautCanvas = 26;
constexpr QSizeF viewport(1440, 874);
// The window zone of the layout: 14 points from the left and right edges, under the toolbar's
// 32 points, above the console's 106.
const QRectF zone(14, 32, 1440 - 28, 874 - 32 - 106);
constexpr double ecart = 14;
// A terminal card's header band and top border, above its body, at a zoom of 1.
constexpr double enTete = 33;

enum class Plan { grille, colonnes, scene, apercu };

// Where the plan puts n cards in this zone (view coordinates), in rank order. The grid shapes
// are the ones the plan's cost rule gives this zone's 1412 × 736 for one to eight cards.
QList<QRectF> placesAttendues(Plan plan, int n)
{
    QList<QRectF> r;
    const double W = zone.width(), H = zone.height(), x0 = zone.left(), y0 = zone.top();
    switch (plan) {
    case Plan::grille: {
        static const std::map<int, std::pair<int, int>> formes{{1, {1, 1}}, {2, {1, 2}}, {3, {2, 2}}, {4, {2, 2}},
                                                               {5, {2, 3}}, {6, {2, 3}}, {7, {3, 3}}, {8, {3, 3}}};
        const auto [rangees, colonnes] = formes.at(n);
        const double w = (W - ecart * (colonnes - 1)) / colonnes, h = (H - ecart * (rangees - 1)) / rangees;
        for (int i = 0; i < n; ++i)
            r.append(QRectF(x0 + (w + ecart) * (i % colonnes), y0 + (h + ecart) * (i / colonnes), w, h));
        break;
    }
    case Plan::colonnes: {
        const double w = (W - ecart * (n - 1)) / n;
        for (int i = 0; i < n; ++i)
            r.append(QRectF(x0 + (w + ecart) * i, y0, w, H));
        break;
    }
    case Plan::scene: {
        if (n == 1)
            return {zone};
        const double hh = (H - ecart) * 0.7;
        r.append(QRectF(x0, y0, W, hh));
        const int k = n - 1;
        const double w = (W - ecart * (k - 1)) / k;
        // The strip is held at the 220-point floor.
        const double h = std::max(H - ecart - hh, 220.0);
        for (int j = 0; j < k; ++j)
            r.append(QRectF(x0 + (w + ecart) * j, y0 + hh + ecart, w, h));
        break;
    }
    case Plan::apercu: {
        const int k = n - 1;
        const double lw = 0.62 * W - 7, sw = 0.38 * W - 7, h = (H - ecart * (k - 1)) / k;
        r.append(QRectF(x0, y0, lw, H));
        for (int j = 0; j < k; ++j)
            r.append(QRectF(x0 + lw + ecart, y0 + (h + ecart) * j, sw, h));
        break;
    }
    }
    return r;
}

QRectF versEcran(const QRectF &vue) { return vue.translated(0, hautCanvas); }

// A terminal card's body is flat neutral grey; the canvas behind it is tinted blue.
bool neutre(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return std::abs(r - g) <= 1 && std::abs(g - b) <= 1 && r >= 12;
}

// The body of the card seen along the row and the column through `graine` (screen pixels):
// the neutral run around it each way. None when the point is not on a card's body.
std::optional<QRectF> corpsSous(const QImage &img, QPoint graine)
{
    const int x = graine.x(), y = graine.y();
    if (!img.rect().contains(x, y) || !neutre(img.pixel(x, y)))
        return std::nullopt;
    int g = x, d = x, h = y, b = y;
    while (g > 0 && neutre(img.pixel(g - 1, y)))
        --g;
    while (d < img.width() - 1 && neutre(img.pixel(d + 1, y)))
        ++d;
    while (h > 0 && neutre(img.pixel(x, h - 1)))
        --h;
    while (b < img.height() - 1 && neutre(img.pixel(x, b + 1)))
        ++b;
    return QRectF(g, h, d - g + 1, b - h + 1);
}

// Where to read a body: a third of the way across, clear of the toasts at the bottom centre,
// and below its first lines of text.
QPoint graineDe(const QRectF &corps)
{
    return QPoint(int(corps.left() + corps.width() * 0.3), int(corps.top() + corps.height() * 0.6));
}

QString texte(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 × %4)")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

bool proches(const QRectF &a, const QRectF &b, double tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.right() - b.right()) <= tolerance &&
           std::abs(a.top() - b.top()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// The camera: a world point p shows at offset + scale × p (view coordinates).
struct Camera {
    QPointF decalage{0, 0};
    double echelle = 1;
    QRectF ecran(const QRectF &monde) const
    {
        return versEcran(QRectF(decalage + monde.topLeft() * echelle, monde.size() * echelle));
    }
};

// The minimap's drawing area on screen: 96 × 54 points, centred in its 108 × 66 card, the card
// 18 points from the window's right edge and 74 from the canvas's bottom.
const QRectF carteMiniCarte(1440 - 18 - 108, hautCanvas + 874 - 74 - 66, 108, 66);
const QRectF aireMiniCarte = carteMiniCarte.adjusted(6, 6, -6, -6);
// The part of the screen where a card can be read whole: above the console's row.
const QRectF ouvert(0, hautCanvas, 1440, 800 - hautCanvas);

// Where the minimap draws the visible part of the canvas for these windows (world rectangles)
// under this camera: the box of the visible part and the windows, 5 % wider on every side,
// fitted and centred in the drawing area.
QRectF cadreVisibleAttendu(const QList<QRectF> &fenetres, const Camera &cam)
{
    const QRectF visible(-cam.decalage / cam.echelle, viewport / cam.echelle);
    QRectF m = visible;
    for (const QRectF &f : fenetres)
        m = m.united(f);
    m.adjust(-m.width() * 0.05, -m.height() * 0.05, m.width() * 0.05, m.height() * 0.05);
    const double k = std::min(96 / m.width(), 54 / m.height());
    const double mx = (96 - k * m.width()) / 2, my = (54 - k * m.height()) / 2;
    return QRectF(aireMiniCarte.left() + mx + k * (visible.left() - m.left()),
                  aireMiniCarte.top() + my + k * (visible.top() - m.top()), k * visible.width(),
                  k * visible.height());
}

// The frame the minimap draws round the visible part: its accent-coloured pixels (no window
// has the focus, so no window rectangle shares the colour).
std::optional<QRectF> cadreVisibleLu(const QImage &img)
{
    int g = INT_MAX, h = INT_MAX, d = -1, b = -1;
    const QRect aire = aireMiniCarte.toAlignedRect();
    for (int y = aire.top(); y <= aire.bottom(); ++y)
        for (int x = aire.left(); x <= aire.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qGreen(p) - qRed(p) > 40 && qBlue(p) - qRed(p) > 40) {
                g = std::min(g, x);
                d = std::max(d, x);
                h = std::min(h, y);
                b = std::max(b, y);
            }
        }
    if (d < 0)
        return std::nullopt;
    return QRectF(g, h, d - g + 1, b - h + 1);
}

class Plans : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({"claude"}); }

    // Opens agents through the door until `n` are on the canvas.
    void ouvrirJusqua(int n)
    {
        while (int(agents().size()) < n) {
            const int avant = int(agents().size());
            etape(QStringLiteral("agent %1 opened through the door").arg(avant + 1));
            const auto sortie =
                c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
            ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
            ASSERT_TRUE(attendreQue([&] { return int(agents().size()) > avant; },
                                    QStringLiteral("agent %1 in the door's list").arg(avant + 1)));
        }
    }

    // The cards' bodies found at the expected places, or a sentence saying where they were not.
    QString ecartsAuxPlaces(const QImage &img, const QList<QRectF> &places, const Camera &cam = {})
    {
        QStringList ecarts;
        int vues = 0;
        for (qsizetype i = 0; i < places.size(); ++i) {
            const QRectF carte = cam.ecran(places[i]);
            const QRectF corps = carte.adjusted(0, enTete * cam.echelle, 0, 0);
            // Only cards wholly in the open part of the canvas, read along lines that the
            // minimap does not cross.
            const QPoint g = graineDe(corps);
            const bool ligneCoupee = g.y() >= carteMiniCarte.top() && g.y() <= carteMiniCarte.bottom() &&
                                     corps.right() > carteMiniCarte.left();
            const bool colonneCoupee = g.x() >= carteMiniCarte.left() && g.x() <= carteMiniCarte.right() &&
                                       corps.bottom() > carteMiniCarte.top();
            if (!ouvert.contains(carte) || ligneCoupee || colonneCoupee)
                continue;
            ++vues;
            const auto lu = corpsSous(img, graineDe(corps));
            if (!lu)
                ecarts << QStringLiteral("card %1 expected at %2: no card body where it should be").arg(i + 1).arg(texte(carte));
            else if (!proches(*lu, corps, 3.5))
                ecarts << QStringLiteral("card %1 expected with its body at %2, seen at %3")
                              .arg(i + 1)
                              .arg(texte(corps), texte(*lu));
        }
        if (vues == 0)
            ecarts << QStringLiteral("no card wholly on screen to read");
        return ecarts.join(QStringLiteral("; "));
    }

    // Waits until the screen shows the cards at `places` under one of the cameras `cams`;
    // fails with what it shows otherwise.
    void attendrePlaces(const QList<QRectF> &places, const QString &quoi, const QList<Camera> &cams = {Camera{}})
    {
        // Twice in a row, so that a frame of a move that goes on elsewhere does not count.
        QString dernier;
        int suite = 0;
        const bool vu = wxtest::attendre(
            [&] {
                const QImage img = c().photo(QStringLiteral("journeys/Plans-attente.png"));
                if (img.isNull()) {
                    dernier = QStringLiteral("no screenshot");
                } else {
                    for (const Camera &cam : cams)
                        if ((dernier = ecartsAuxPlaces(img, places, cam)).isEmpty())
                            break;
                }
                suite = dernier.isEmpty() ? suite + 1 : 0;
                return suite >= 2;
            },
            8000);
        EXPECT_TRUE(vu) << quoi.toStdString() << ": " << dernier.toStdString();
    }

    // The palette: Ctrl+K, words that leave one row, Up onto it, Return. (Tab would put the
    // keyboard on the first card instead, as it does from any text field while no card has it.)
    void palette(const QString &mots)
    {
        cliquer(560, 860);
        touches(QStringLiteral("ctrl+k"));
        taper(mots);
        touches(QStringLiteral("Up Return"));
    }

    // The plan selector's miniatures, left to right: along a row through them, the runs that
    // are not the panel's colour (read above its title).
    static QList<QPair<int, int>> vignettes(const QImage &img)
    {
        QList<QPair<int, int>> liste;
        if (img.isNull())
            return liste;
        const int y = 400;
        const QRgb panneau = img.pixel(720, 310);
        int debut = -1;
        for (int x = 300; x < 1140; ++x) {
            const QRgb p = img.pixel(x, y);
            const bool fond = std::abs(qRed(p) - qRed(panneau)) <= 2 && std::abs(qGreen(p) - qGreen(panneau)) <= 2 &&
                              std::abs(qBlue(p) - qBlue(panneau)) <= 2;
            if (!fond && debut < 0)
                debut = x;
            if (fond && debut >= 0) {
                if (x - debut > 120 && x - debut < 170)
                    liste.append({debut, x});
                debut = -1;
            }
        }
        return liste;
    }

    // The plan selector, opened by a typed order; a click on its `rang`-th miniature (from 0).
    void selecteur(const QString &ordre, int rang)
    {
        commander(ordre);
        QList<QPair<int, int>> vues;
        if (!attendreQue(
                [&] {
                    vues = vignettes(photo(QStringLiteral("Plans-selecteur")));
                    return vues.size() > rang;
                },
                QStringLiteral("the plan selector open, with at least %1 miniatures").arg(rang + 1), 8000))
            return;
        cliquer((vues[rang].first + vues[rang].second) / 2, 400);
    }

    // With the pointer resting on the minimap (which shows it), its frame of the visible canvas
    // is where the projection puts it for these windows under this camera.
    void verifierMiniCarte(const QList<QRectF> &fenetres, const Camera &cam, const QString &quoi)
    {
        c().xdo({QStringLiteral("mousemove"), QString::number(int(carteMiniCarte.center().x())),
                 QString::number(int(carteMiniCarte.center().y()))});
        const QRectF attendu = cadreVisibleAttendu(fenetres, cam);
        std::optional<QRectF> lu;
        int suite = 0;
        const bool vu = wxtest::attendre(
            [&] {
                lu = cadreVisibleLu(photo(QStringLiteral("Plans-minicarte")));
                suite = lu && proches(*lu, attendu, 1.6) ? suite + 1 : 0;
                return suite >= 2;
            },
            8000);
        EXPECT_TRUE(vu) << "the minimap " << quoi.toStdString() << ": its frame of the visible canvas expected at "
                        << texte(attendu).toStdString() << ", seen at "
                        << (lu ? texte(*lu) : QStringLiteral("nowhere")).toStdString();
    }

    // The menu bar's Canvas menu, then its item on the row at `y` once the menu is drawn.
    void menuCanvas(int y)
    {
        const QImage avant = photo(QStringLiteral("Plans-avant-menu"));
        cliquer(222, 12);
        if (attendreDessin(avant, QRect(195, 28, 250, 340), QStringLiteral("the Canvas menu open")))
            cliquer(230, y);
    }

    // A drag of the hand from `de` to `a`, in a few moves.
    void glisser(QPoint de, QPoint a)
    {
        QStringList suite{QStringLiteral("mousemove"), QString::number(de.x()), QString::number(de.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
        // At a hand's pace: a move every 30 ms.
        for (int i = 1; i <= 8; ++i) {
            const QPoint p = de + (a - de) * i / 8;
            suite << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(p.x()) << QString::number(p.y());
        }
        suite << QStringLiteral("mouseup") << QStringLiteral("1");
        c().xdo(suite);
    }

    void porte(const QString &plan)
    {
        const auto sortie = c().appel({QStringLiteral("ranger"), QStringLiteral("--plan"), plan});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    }
};

TEST_F(Plans, EachPlanPlacesTheCardsWhereItsRuleSays)
{
    passerAccueil();
    struct Cas {
        int n;
        QString route;
        std::function<void()> choisir; // none: the plan in force stays
        Plan plan;
    };
    const QList<Cas> table{
        {1, QStringLiteral("the automatic plan: one card fills the zone"), {}, Plan::grille},
        {2, QStringLiteral("the automatic plan: two cards side by side"), {}, Plan::colonnes},
        {2, QStringLiteral("the palette's « Plan · Scène »"), [&] { palette(QStringLiteral("plan tuiles")); },
         Plan::scene},
        {3, QStringLiteral("the door's `ranger --plan auto`: three cards in a 2 × 2 grid"),
         [&] { porte(QStringLiteral("auto")); }, Plan::grille},
        {3, QStringLiteral("the typed order « en colonnes »"),
         [&] { commander(QStringLiteral("en colonnes")); }, Plan::colonnes},
        {4, QStringLiteral("the plan selector (« organise »), its « Sur scène » miniature"),
         [&] { selecteur(QStringLiteral("organise"), 2); }, Plan::scene},
        {4, QStringLiteral("the door's `ranger --plan apercu_agents`"),
         [&] { porte(QStringLiteral("apercu_agents")); }, Plan::apercu},
        {5, QStringLiteral("the door's `ranger --plan scene`"), [&] { porte(QStringLiteral("scene")); },
         Plan::scene},
        {6, QStringLiteral("the palette's « Plan · Grille »"), [&] { palette(QStringLiteral("plan quadrants")); },
         Plan::grille},
        {7, QStringLiteral("the door's `ranger --plan auto`"), [&] { porte(QStringLiteral("auto")); }, Plan::grille},
        {8, QStringLiteral("the typed order « en grille »"), [&] { commander(QStringLiteral("en grille")); },
         Plan::grille},
    };
    int numero = 0;
    for (const Cas &cas : table) {
        ouvrirJusqua(cas.n);
        if (HasFatalFailure())
            return;
        etape(QStringLiteral("%1 agents, %2").arg(cas.n).arg(cas.route));
        if (cas.choisir)
            cas.choisir();
        const QList<QRectF> places = placesAttendues(cas.plan, cas.n);
        // The scene's strip, held at its floor, reaches 3.4 points below the visible part: when
        // the newest card is in it, the birth's gaze may lift the canvas by as much.
        QList<Camera> cams{Camera{}};
        if (cas.plan == Plan::scene && cas.n > 1)
            cams.append(Camera{{0, zone.bottom() - places.last().bottom()}, 1});
        attendrePlaces(places, QStringLiteral("%1 agents, %2").arg(cas.n).arg(cas.route), cams);
        static const char *noms[] = {"grille", "colonnes", "scene", "apercu"};
        photo(QStringLiteral("Plans-%1-%2-%3").arg(cas.n).arg(QLatin1StringView(noms[int(cas.plan)])).arg(++numero));
    }
}

TEST_F(Plans, ZoomAndPanMoveTheCardsAndTheMinimapFollows)
{
    ASSERT_EQ(agents().size(), 8) << "the journey goes on from eight agents in a grid";
    const QList<QRectF> places = placesAttendues(Plan::grille, 8);
    // The grid's ninth cell is empty canvas.
    const QRectF neuvieme(places[2].left(), places[5].bottom() + ecart, places[2].width(), places[5].height());
    const auto vide = [&](const Camera &cam) { return cam.ecran(neuvieme).center().toPoint(); };

    etape(QStringLiteral("a click on the empty ninth cell lets go of the focused card"));
    Camera cam;
    cliquer(vide(cam).x(), vide(cam).y());
    attendrePlaces(places, QStringLiteral("the grid at rest"), {cam});
    verifierMiniCarte(places, cam, QStringLiteral("at rest"));

    etape(QStringLiteral("a drag on the empty canvas pans it by the hand's way"));
    const QPoint main(-240, -120);
    glisser(vide(cam), vide(cam) + main);
    cam.decalage += main;
    attendrePlaces(places, QStringLiteral("after the drag"), {cam});
    verifierMiniCarte(places, cam, QStringLiteral("after the drag"));
    photo(QStringLiteral("Plans-pan-main"));

    etape(QStringLiteral("a turn of the wheel towards the user over the empty canvas scrolls it up"));
    c().xdo({QStringLiteral("mousemove"), QString::number(vide(cam).x()), QString::number(vide(cam).y()),
             QStringLiteral("click"), QStringLiteral("5")});
    cam.decalage += QPointF(0, -40);
    attendrePlaces(places, QStringLiteral("after the wheel"), {cam});
    verifierMiniCarte(places, cam, QStringLiteral("after the wheel"));

    etape(QStringLiteral("Ctrl+L tidies: the camera comes back to rest"));
    touches(QStringLiteral("ctrl+l"));
    cam = Camera{};
    attendrePlaces(places, QStringLiteral("after Ctrl+L"), {cam});

    etape(QStringLiteral("Ctrl+= zooms in by 1.15 about the middle of the visible part"));
    touches(QStringLiteral("ctrl+equal"));
    {
        const QPointF a(720, 32 + (874 - 116) / 2.0);
        cam = Camera{a - (a - cam.decalage) * 1.15, 1.15};
    }
    attendrePlaces(places, QStringLiteral("after Ctrl+="), {cam});
    verifierMiniCarte(places, cam, QStringLiteral("after Ctrl+="));
    photo(QStringLiteral("Plans-zoom-clavier"));

    etape(QStringLiteral("Ctrl+- zooms back out by as much"));
    touches(QStringLiteral("ctrl+minus"));
    {
        const QPointF a(720, 32 + (874 - 116) / 2.0);
        cam = Camera{a - (a - cam.decalage) / 1.15, 1};
    }
    attendrePlaces(places, QStringLiteral("after Ctrl+-"), {cam});
    verifierMiniCarte(places, cam, QStringLiteral("after Ctrl+-"));

    etape(QStringLiteral("Ctrl and the wheel away from the user zoom in by 1.2 about the pointer"));
    const QPoint pointeur = vide(cam);
    c().xdo({QStringLiteral("mousemove"), QString::number(pointeur.x()), QString::number(pointeur.y()),
             QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("4"),
             QStringLiteral("keyup"), QStringLiteral("ctrl")});
    {
        const QPointF p(pointeur.x(), pointeur.y() - hautCanvas);
        cam = Camera{p - (p - cam.decalage) * 1.2, cam.echelle * 1.2};
    }
    attendrePlaces(places, QStringLiteral("after Ctrl+wheel"), {cam});
    verifierMiniCarte(places, cam, QStringLiteral("after Ctrl+wheel"));
    photo(QStringLiteral("Plans-zoom-molette"));

    etape(QStringLiteral("the menu bar's Canvas ▸ Ranger brings the canvas back to rest"));
    menuCanvas(39);
    attendrePlaces(places, QStringLiteral("back at rest"), {Camera{}});
    verifierMiniCarte(places, Camera{}, QStringLiteral("back at rest"));
}

TEST_F(Plans, TheStageShowsOneCardLargeAndEscapeBringsTheGridBack)
{
    ASSERT_EQ(agents().size(), 8) << "the journey goes on from eight agents in a grid";
    const QList<QRectF> places = placesAttendues(Plan::grille, 8);
    attendrePlaces(places, QStringLiteral("the grid at rest"));

    etape(QStringLiteral("the menu bar's Canvas ▸ Stage"));
    menuCanvas(91);
    // The first card, in the stage's zone: the canvas less 14 points on the left and the
    // aviary's 306 on the right, under the toolbar and above the console.
    const QRectF scene(14, 32, 1440 - 14 - 306, 874 - 32 - 106);
    attendrePlaces({scene}, QStringLiteral("the first card on the stage"));
    etape(QStringLiteral("the other cards are not drawn meanwhile"));
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            const QImage img = photo(QStringLiteral("Plans-stage"));
            // Where the third card stood, right of the stage.
            return !img.isNull() && !corpsSous(img, versEcran(places[2]).center().toPoint() + QPoint(180, 0));
        },
        8000))
        << "a card is still drawn right of the stage";

    etape(QStringLiteral("Escape leaves the stage: the grid again"));
    touches(QStringLiteral("Escape"));
    attendrePlaces(places, QStringLiteral("the grid after the stage"));
}

} // namespace
