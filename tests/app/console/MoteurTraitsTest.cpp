#include "console/CometesEnVol.h"
#include "console/MoteurTraits.h"
#include "console/TraceCausalite.h"

#include "support/HorlogeSimulee.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;
using S = FXVocalBus::SourceTrait;

FXVocalBus::Trait trait(const QString &cible, bool inverse = false, double delai = 0,
                        std::optional<QPointF> secours = std::nullopt)
{
    return {QUuid::createUuid(), S::barreCommande, cible, inverse, delai, secours};
}

// An engine on a clock the test moves, over positions the test sets, on a canvas shifted by
// (10, 20) and zoomed twice.
struct Banc {
    wxtest::HorlogeSimulee horloge;
    FXVocalBus bus;
    QHash<QString, QPointF> positions;
    MoteurTraits moteur{horloge, 0.2};

    void brancher(FXVocalBus &b)
    {
        moteur.brancher(
            &b,
            [this](const QString &id) -> std::optional<QPointF> {
                const auto it = positions.constFind(id);
                return it == positions.cend() ? std::nullopt : std::optional(*it * 2 + QPointF(10, 20));
            },
            [](QPointF p) { return p * 2 + QPointF(10, 20); }, [this] { return positions.keys(); });
    }
    bool vole(const QUuid &id) const
    {
        for (const auto &v : moteur.volsTries())
            if (v.id == id)
                return true;
        return false;
    }
    bool surLeBus(const QUuid &id) const
    {
        return std::any_of(bus.traits().begin(), bus.traits().end(), [&](const auto &t) { return t.id == id; });
    }
};

TEST(MoteurTraits, EachStrokeFliesOnceFromTheListsTheBusRepublishes)
{
    Banc b;
    b.positions.insert("fen.a", QPointF(100, 50));
    const auto deja = trait("fen.a");
    b.bus.emettre({deja}); // already posted when the engine subscribes
    b.brancher(b.bus);
    ASSERT_EQ(b.moteur.volsTries().size(), 1);
    EXPECT_EQ(b.moteur.volsTries().first().cible, QPointF(210, 120));

    b.horloge.avancer(10ms);
    b.bus.emettre({trait("fen.a")}); // the bus republishes its whole list: the first is not taken again
    EXPECT_EQ(b.moteur.volsTries().size(), 2);
    b.brancher(b.bus); // the same bus again: no second subscription
    b.bus.emettre({trait("fen.a")});
    EXPECT_EQ(b.moteur.volsTries().size(), 3);
    EXPECT_EQ(b.moteur.volsTries().first().id, deja.id); // earliest first

    // At the same instant, by id.
    Banc c;
    c.positions.insert("fen.a", QPointF());
    c.brancher(c.bus);
    const auto un = trait("fen.a"), deux = trait("fen.a");
    c.bus.emettre({un, deux});
    const bool unAvant = un.id.toString().toUpper() < deux.id.toString().toUpper();
    EXPECT_EQ(c.moteur.volsTries().first().id, unAvant ? un.id : deux.id);
}

TEST(MoteurTraits, ATargetWithoutPlaceGetsASecondChanceThenItsFallbackElseNothing)
{
    Banc b;
    b.brancher(b.bus);
    const auto tardif = trait("fen.tard");
    const auto secours = trait("fen.jamais", false, 0, QPointF(5, 5));
    const auto perdu = trait("fen.perdue");
    b.bus.emettre({tardif, secours, perdu});
    EXPECT_TRUE(b.moteur.volsTries().isEmpty());
    b.horloge.avancer(100ms);
    b.positions.insert("fen.tard", QPointF(1, 1)); // placed 0.1 s after the order
    const QDateTime deuxieme = b.horloge.maintenant().addMSecs(100);
    b.horloge.avancer(100ms);

    ASSERT_TRUE(b.vole(tardif.id));
    for (const auto &v : b.moteur.volsTries()) {
        if (v.id == tardif.id) {
            EXPECT_EQ(v.depart, deuxieme);
            EXPECT_EQ(v.cible, QPointF(12, 22));
        }
        if (v.id == secours.id) {
            EXPECT_EQ(v.cible, QPointF(20, 30)); // the world's fallback through the canvas of that moment
        }
    }
    EXPECT_TRUE(b.vole(secours.id));
    EXPECT_FALSE(b.vole(perdu.id));
    EXPECT_FALSE(b.surLeBus(perdu.id)); // gone without being drawn
    EXPECT_FALSE(b.moteur.enCharge().contains(perdu.id));
}

TEST(MoteurTraits, AFlightLastsItsAnimationThenTakesItsStrokeOffTheBus)
{
    struct Cas {
        bool inverse;
        double delai;
        std::chrono::milliseconds vie;
    };
    for (const Cas c : {Cas{false, 0.16, 910ms}, Cas{true, 0, 400ms}, Cas{false, 0, 750ms}}) {
        SCOPED_TRACE(c.vie.count());
        Banc b;
        b.positions.insert("fen.a", QPointF());
        b.brancher(b.bus);
        const auto t = trait("fen.a", c.inverse, c.delai);
        b.bus.emettre({t});
        b.horloge.avancer(c.vie - 1ms);
        EXPECT_TRUE(b.vole(t.id));
        EXPECT_TRUE(b.surLeBus(t.id));
        b.horloge.avancer(1ms);
        EXPECT_FALSE(b.vole(t.id));
        EXPECT_FALSE(b.surLeBus(t.id));
        EXPECT_TRUE(b.moteur.enCharge().isEmpty());
    }
}

TEST(MoteurTraits, AnotherBusEndsTheOldSubscriptionAndFlightsUnderWayFinish)
{
    Banc b;
    b.positions.insert("fen.a", QPointF());
    b.brancher(b.bus);
    const auto enVol = trait("fen.a");
    b.bus.emettre({enVol});
    FXVocalBus autre;
    b.brancher(autre);
    b.bus.emettre({trait("fen.a")}); // the old bus is no longer heard
    EXPECT_EQ(b.moteur.volsTries().size(), 1);
    b.horloge.avancer(750ms);
    EXPECT_TRUE(b.moteur.volsTries().isEmpty());
    autre.emettre({trait("fen.a")});
    EXPECT_EQ(b.moteur.volsTries().size(), 1);
}

TEST(TraceCausalite, WhereATraceStartsEndsAndBows)
{
    using TraceCausalite::courbe;
    const QSizeF grand(1200, 800), etroit(600, 800);
    struct Cas {
        const char *nom;
        S source;
        QPointF cible;
        bool inverse;
        QSizeF viewport;
        std::optional<QPointF> orbe;
        QPointF debut;
        QPointF fin;
    };
    const Cas cas[] = {
        {"the orb not laid out yet", S::orbeMicro, {100, 100}, false, grand, {}, {1020, 746}, {100, 100}},
        {"the orb not laid out, a narrow view", S::orbeMicro, {100, 100}, false, etroit, {}, {552, 746}, {100, 100}},
        {"the orb, window to layer", S::orbeMicro, {100, 100}, false, grand, QPointF(900, 790), {890, 780}, {100, 100}},
        {"the bar", S::barreCommande, {100, 100}, false, grand, {}, {600, 746}, {100, 100}},
        {"the nearest edge", S::bordEcran, {100, 300}, false, grand, {}, {0, 300}, {100, 300}},
        {"a target off the view, clamped first", S::bordEcran, {1500, 400}, false, grand, {}, {1200, 400}, {1500, 400}},
        {"backward: from the target", S::barreCommande, {100, 100}, true, grand, {}, {100, 100}, {600, 746}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto k = courbe(c.source, c.cible, c.inverse, QPointF(10, 10), c.viewport, c.orbe);
        EXPECT_EQ(k.debut, c.debut);
        EXPECT_EQ(k.fin, c.fin);
    }

    using TraceCausalite::controle;
    EXPECT_EQ(controle({5, 5}, {5.5, 5.5}), QPointF(5.25, 5.25)); // under a point apart: the midpoint
    EXPECT_LT(controle({0, 100}, {200, 100}).y(), 100);           // horizontal bows upwards, either way
    EXPECT_LT(controle({200, 100}, {0, 100}).y(), 100);
    EXPECT_LT(controle({100, 0}, {100, 200}).x(), 100);           // straight down bows left
    EXPECT_GT(controle({100, 200}, {100, 0}).x(), 100);           // straight up bows right
    EXPECT_NEAR(controle({0, 100}, {200, 100}).y(), 100 - 0.18 * 200, 1e-9);

    using TraceCausalite::surLeBord;
    EXPECT_EQ(surLeBord(QPointF(50, 50), QSizeF(100, 100)), QPointF(0, 50)); // a tie goes left
    EXPECT_EQ(surLeBord(QPointF(90, 50), QSizeF(100, 100)), QPointF(100, 50));
    EXPECT_EQ(surLeBord(QPointF(50, 95), QSizeF(100, 100)), QPointF(50, 100));
    EXPECT_EQ(surLeBord(QPointF(50, 50), QSizeF(1, 100)), std::nullopt);
    EXPECT_EQ(surLeBord(std::nullopt, QSizeF(100, 100)), std::nullopt);
}

// What one frame draws of a flight, by the time since it left: the comet's samples, head first,
// then the ring; a flight waiting for its delay or over draws nothing.
TEST(TraceCausalite, AFrameOfAFlightIsItsCometThenItsRing)
{
    const QDateTime depart = QDateTime::fromMSecsSinceEpoch(1'000'000, Qt::UTC);
    const TraceCausalite::Courbe droite{{0, 0}, {350, 0}, {175, 0}};
    const auto dessin = [&](bool inverse, double delai, int ms) {
        const MoteurTraits::Vol vol{QUuid::createUuid(), S::barreCommande, {350, 0}, inverse, delai, depart};
        return TraceCausalite::formes({vol}, depart.addMSecs(ms), [&](const MoteurTraits::Vol &) { return droite; });
    };
    // The ring's radius a fraction v of its 0.4 s in.
    const auto anneau = [](double v) { return 10 + 38 * v * v * (3 - 2 * v); };
    struct Cas {
        const char *nom;
        bool inverse;
        double delai;
        int ms;
        int echantillons; // comet samples
        double anneau;    // the ring's radius, 0 for none
    };
    const Cas cas[] = {
        {"at the start: nothing yet", false, 0, 0, 0, 0},
        {"just left: the head and a tail of two", false, 0, 30, 3, 0},
        {"past the tail's length: all nine", false, 0, 100, 9, 0},
        {"landed: the ring opens", false, 0, 350, 0, anneau(0)},
        {"the ring half way", false, 0, 550, 0, anneau(0.5)},
        {"over", false, 0, 760, 0, 0},
        {"delayed by 0.16 s: not yet", false, 0.16, 150, 0, 0},
        {"delayed: the ring from 0.51 s", false, 0.16, 530, 0, anneau(0.02 / 0.4)},
        {"backward: the ring at once, with the comet", true, 0, 30, 3, anneau(0.03 / 0.4)},
        {"backward: over at 0.4 s", true, 0, 410, 0, 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto f = dessin(c.inverse, c.delai, c.ms);
        ASSERT_EQ(f.size(), c.echantillons + (c.anneau > 0 ? 1 : 0));
        for (int k = 0; k < c.echantillons; ++k) {
            EXPECT_EQ(f[k].epaisseur, 0);
            EXPECT_NEAR(f[k].rayon, 3 * (1 - k / 9.0) * (1 - k / 9.0) + 1.2, 1e-9);
            if (k > 0) {
                EXPECT_LT(f[k].centre.x(), f[k - 1].centre.x()); // the tail behind its head
            }
        }
        if (c.anneau > 0) {
            EXPECT_EQ(f.last().centre, QPointF(350, 0));
            EXPECT_NEAR(f.last().rayon, c.anneau, 1e-6);
            EXPECT_GT(f.last().epaisseur, 0);
        }
    }
    // The head at a tenth of a second: smoothstep(2/7) of the straight line, at full opacity.
    const auto tete = dessin(false, 0, 100).first();
    const double p = 0.1 / 0.35;
    EXPECT_NEAR(tete.centre.x(), 350 * p * p * (3 - 2 * p), 1e-6);
    EXPECT_NEAR(tete.opacite, 0.95, 1e-9);
    // Over the last 15 % of the way the comet fades out.
    EXPECT_NEAR(dessin(false, 0, 330).first().opacite, 0.95 * (1 - 0.33 / 0.35) / 0.15, 1e-6);
    // A ring at its end: thin and faint.
    const auto fin = dessin(false, 0, 750).last();
    EXPECT_NEAR(fin.epaisseur, 0.4, 1e-9);
    EXPECT_NEAR(fin.opacite, 0, 1e-9);

    // Later flights over earlier ones, a frame of four at once bounded by ten shapes a flight.
    QList<MoteurTraits::Vol> quatre;
    for (int i = 0; i < 4; ++i)
        quatre.append({QUuid::createUuid(), S::barreCommande, {100.0 * i, 0}, false, 0, depart.addMSecs(-190 * i)});
    for (int ms = 0; ms <= 800; ms += 10)
        EXPECT_LE(TraceCausalite::formes(quatre, depart.addMSecs(ms), [&](const MoteurTraits::Vol &) { return droite; }).size(), 40);
}

// The layer in a window: each frame takes the shapes at the engine's time, a flight still
// waiting for its delay keeps the frames coming, and once the last flight is gone nothing is
// drawn.
TEST(CometesEnVol, EachFrameDrawsTheFlightsAtTheEnginesTimeUntilTheLastIsGone)
{
    Banc b;
    b.positions.insert("fen.a", QPointF(300, 100));
    b.brancher(b.bus);
    QQuickWindow fenetre;
    fenetre.resize(800, 600);
    CometesEnVol cometes(fenetre.contentItem());
    cometes.setSize(QSizeF(800, 600));
    cometes.setMoteur(&b.moteur);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    QSignalSpy images(&fenetre, &QQuickWindow::afterAnimating);
    const auto uneImage = [&] {
        const qsizetype avant = images.size();
        return QTest::qWaitFor([&] { return images.size() > avant; }, 5000);
    };

    b.bus.emettre({trait("fen.a", false, 0.16)});
    b.horloge.avancer(100ms);
    ASSERT_TRUE(uneImage()) << "no frame while the flight waits for its delay";
    EXPECT_EQ(cometes.formesDessinees(), 0);
    b.horloge.avancer(100ms); // 0.04 s into the flight: the head and three samples behind it
    ASSERT_TRUE(uneImage());
    ASSERT_TRUE(uneImage());
    EXPECT_EQ(cometes.formesDessinees(), 4);
    b.horloge.avancer(400ms); // landed: the ring alone, round the card
    ASSERT_TRUE(uneImage());
    ASSERT_TRUE(uneImage());
    ASSERT_EQ(cometes.formesDessinees(), 1);
    EXPECT_EQ(cometes.formes().first().centre, QPointF(610, 220));

    b.horloge.avancer(400ms); // over: the engine lets it go
    EXPECT_FALSE(b.moteur.enVol());
    EXPECT_EQ(cometes.formesDessinees(), 0);
}

} // namespace
