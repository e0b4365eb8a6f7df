#include "canvas/ChantierCartes.h"

#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"

#include "support/Attente.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Four hundred notes in a grid of 20 × 20 cells of 300 × 200 points (cards of 260 × 150), each
// stood for by a plain object that takes the builder's `forme` and `cadre` as a loader does.
class ChantierDesCartes : public ::testing::Test {
protected:
    static constexpr int cote = 20;

    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("palier.actif"));
        LayoutStore::Positions positions;
        LayoutStore::Tailles tailles;
        for (int i = 0; i < cote * cote; ++i) {
            const QString id = QStringLiteral("note.%1").arg(i);
            positions.insert(id, QPointF(150 + 300 * (i % cote), 100 + 200 * (i / cote)));
            tailles.insert(id, QSizeF(260, 150));
        }
        geo.setPositions(positions);
        geo.setSizes(tailles);
        chantier.setGeo(&geo);
        for (int i = 0; i < cote * cote; ++i) {
            chargeurs.push_back(std::make_unique<QObject>());
            chantier.inscrire(chargeurs.back().get(), QStringLiteral("note.%1").arg(i));
        }
    }

    // Shows `vu` at `echelle` and waits until every form wanted is made.
    void voir(QRectF vu, double echelle)
    {
        chantier.setVu(vu);
        chantier.setEchelle(echelle);
        ASSERT_TRUE(wxtest::attendre([&] { return chantier.auRepos(); }));
    }

    QString forme(int i) const { return chargeurs[i]->property("forme").toString(); }
    QRectF cadre(int i) const { return chantier.cadre(QStringLiteral("note.%1").arg(i)); }
    static QRectF rectDe(int i)
    {
        return QRectF(150 + 300 * (i % cote) - 130, 100 + 200 * (i / cote) - 75, 260, 150);
    }

    LayoutStore geo;
    ChantierCartes chantier;
    std::vector<std::unique_ptr<QObject>> chargeurs;
};

// Up close, the notes in the view and in the margin of a quarter of a view around it have their
// card; the far ones have nothing. Zoomed out to the thumbnail tier, then to the pill tier,
// every note in view is that light face alone, standing at its node's rectangle, and no card
// is left.
TEST_F(ChantierDesCartes, OnlyTheNotesNearTheViewAreBuiltAndFarZoomTakesLightFaces)
{
    const QRectF vu(0, 0, 1400, 900);
    voir(vu, 1);
    const QRectF proche = vu.adjusted(-350, -225, 350, 225);
    int cartes = 0;
    for (int i = 0; i < cote * cote; ++i) {
        const bool pres = rectDe(i).intersects(proche);
        EXPECT_EQ(forme(i), pres ? "carte" : "") << i;
        cartes += pres;
    }
    EXPECT_EQ(chantier.nombre("carte"), cartes);
    EXPECT_LT(cartes, cote * cote / 4) << "most of the notes stay unbuilt";

    voir(QRectF(0, 0, 4700, 3000), 0.3);
    EXPECT_EQ(chantier.nombre("carte"), 0);
    EXPECT_EQ(forme(0), "vignette");
    EXPECT_EQ(cadre(0), rectDe(0));

    voir(QRectF(0, 0, 14000, 9000), 0.1);
    EXPECT_EQ(chantier.nombre("carte"), 0);
    EXPECT_EQ(chantier.nombre("pastille"), cote * cote);
    for (int i : {0, 57, cote * cote - 1})
        EXPECT_EQ(cadre(i), rectDe(i)) << i;

    // A node that moves takes its face along.
    LayoutStore::Positions positions = geo.positions();
    positions.insert(QStringLiteral("note.57"), QPointF(5000, 5000));
    geo.setPositions(positions);
    ASSERT_TRUE(wxtest::attendre([&] { return chantier.auRepos(); }));
    EXPECT_EQ(cadre(57), QRectF(5000 - 130, 5000 - 75, 260, 150));

    // Back up close at the other corner: the cards there come, the faces far from it go.
    const QRectF coin(4600, 3000, 1400, 900);
    voir(coin, 1);
    EXPECT_EQ(forme(cote * cote - 1), "carte");
    EXPECT_EQ(forme(0), "");
    EXPECT_EQ(chantier.nombre("pastille"), 0);
}

// A camera that pans a little keeps the cards it has; one that goes far lets them go, past a
// margin wider than the one it builds in, so a card does not come and go at one edge. A loader
// the list drops leaves the count.
TEST_F(ChantierDesCartes, CardsStayThroughASmallPanGoFarAwayAndLeaveWithTheirLoader)
{
    voir(QRectF(0, 0, 1400, 900), 1);
    ASSERT_EQ(forme(0), "carte");
    const int avant = chantier.nombre("carte");

    voir(QRectF(100, 50, 1400, 900), 1);
    EXPECT_EQ(forme(0), "carte");
    EXPECT_EQ(chantier.nombre("carte"), avant) << "within an eighth of the view, nothing to do";

    // Note 0 now lies outside the building margin but inside the keeping one.
    voir(QRectF(800, 0, 1400, 900), 1);
    EXPECT_FALSE(rectDe(0).intersects(QRectF(800, 0, 1400, 900).adjusted(-350, -225, 350, 225)));
    EXPECT_EQ(forme(0), "carte") << "kept within the wider margin";

    voir(QRectF(4000, 2000, 1400, 900), 1);
    EXPECT_EQ(forme(0), "") << "let go beyond it";

    const int avantRetrait = chantier.nombre("carte");
    const int dernier = 11 * cote + 14; // at (4350, 2300), in that view
    ASSERT_EQ(forme(dernier), "carte");
    chargeurs[dernier].reset();
    EXPECT_EQ(chantier.nombre("carte"), avantRetrait - 1);
}

// A change that touches a few nodes (one card sent far, a far note brought near, a note born in
// view, a face moved at far zoom) ends where a builder weighing every node at once ends.
TEST_F(ChantierDesCartes, ChangesToAFewNodesEndAsAWholeEvaluationWould)
{
    const auto etatsDe = [this](const ChantierCartes &constructeur,
                                const std::vector<std::unique_ptr<QObject>> &liste) {
        QStringList etats;
        // A face stands at its node's rectangle; what a loader no longer shows has no place.
        for (qsizetype i = 0; i < qsizetype(liste.size()); ++i) {
            const QString forme = liste[i]->property("forme").toString();
            const QRectF cadre = constructeur.cadre(i < cote * cote ? QStringLiteral("note.%1").arg(i)
                                                                    : QStringLiteral("note.n%1").arg(i));
            etats.append(forme == "pastille" || forme == "vignette"
                             ? QStringLiteral("%1 %2,%3").arg(forme).arg(cadre.x()).arg(cadre.y())
                             : forme);
        }
        return etats;
    };
    struct Cas {
        QRectF vu;
        double echelle;
    };
    for (const Cas &cas : {Cas{QRectF(0, 0, 1400, 900), 1}, Cas{QRectF(0, 0, 14000, 9000), 0.1}}) {
        SCOPED_TRACE(cas.echelle);
        voir(cas.vu, cas.echelle);
        ASSERT_NE(forme(0), "");
        geo.setPosition(QStringLiteral("note.0"), {5900, 13900});
        geo.setPosition(QStringLiteral("note.399"), {700, 400});
        const QString nouvelle = QStringLiteral("note.n%1").arg(chargeurs.size());
        geo.setPosition(nouvelle, {300, 300});
        geo.setSize(nouvelle, {260, 150});
        chargeurs.push_back(std::make_unique<QObject>());
        chantier.inscrire(chargeurs.back().get(), nouvelle);
        ASSERT_TRUE(wxtest::attendre([&] { return chantier.auRepos(); }));
        EXPECT_EQ(forme(0), "");
        EXPECT_NE(forme(cote * cote - 1), "");
        EXPECT_NE(forme(int(chargeurs.size()) - 1), "");

        ChantierCartes tout;
        std::vector<std::unique_ptr<QObject>> autres;
        tout.setGeo(&geo);
        for (qsizetype i = 0; i < qsizetype(chargeurs.size()); ++i) {
            autres.push_back(std::make_unique<QObject>());
            tout.inscrire(autres.back().get(), i < cote * cote ? QStringLiteral("note.%1").arg(i)
                                                               : QStringLiteral("note.n%1").arg(i));
        }
        tout.setVu(cas.vu);
        tout.setEchelle(cas.echelle);
        ASSERT_TRUE(wxtest::attendre([&] { return tout.auRepos(); }));
        EXPECT_EQ(etatsDe(chantier, chargeurs), etatsDe(tout, autres));

        geo.setPosition(QStringLiteral("note.0"), QPointF(150, 100));
        geo.setPosition(QStringLiteral("note.399"), QPointF(150 + 300 * 19, 100 + 200 * 19));
    }
}

// With the zoom tiers turned off a card keeps its full face at every scale.
TEST_F(ChantierDesCartes, WithoutZoomTiersEveryNoteInViewHasItsCard)
{
    UserDefaults::ouvrir()->setValue(QStringLiteral("palier.actif"), false);
    voir(QRectF(0, 0, 14000, 9000), 0.1);
    EXPECT_EQ(chantier.nombre("carte"), cote * cote);
    EXPECT_EQ(chantier.nombre("pastille"), 0);
    UserDefaults::ouvrir()->remove(QStringLiteral("palier.actif"));
}

} // namespace
