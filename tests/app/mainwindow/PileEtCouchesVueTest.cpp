// The composed root view, off screen: the morning report in the waiting stack and the stack's
// coming and going, the canvas's layers in their order, the rubber band's least size, and a
// crew card as the voice names it, works and waits for the user.
#include "app/cards/RacineDeTest.h"

#include "background/NightLog.h"
#include "background/VeilleStore.h"
#include "canvas/ControleurCanvas.h"
#include "cards/PaletteVue.h"
#include "drawing/StoreDessin.h"
#include "platform/MouvementReduit.h"
#include "voice/FXVocalBus.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPointer>

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>

namespace {

class PileEtCouches : public wxtest::RacineDeTest {
protected:
    // The first item of that name that shows, in the visual tree.
    QQuickItem *visible(const QString &nom, QQuickItem *depuis = nullptr) const
    {
        QQuickItem *item = depuis ? depuis : fenetre->contentItem();
        if (item->objectName() == nom && item->isVisible())
            return item;
        for (QQuickItem *enfant : item->childItems())
            if (QQuickItem *t = visible(nom, enfant))
                return t;
        return nullptr;
    }
    static NightReport rapport()
    {
        NightReport r;
        r.start = QDateTime::currentDateTimeUtc().addSecs(-7200);
        r.end = QDateTime::currentDateTimeUtc();
        r.prepared = 2;
        r.greenLights = 1;
        return r;
    }
    QObject *canvasControleur() const
    {
        QQuickItem *canvas = element(QStringLiteral("canvasView"));
        return canvas ? canvas->property("controleur").value<QObject *>() : nullptr;
    }
    // The window's picture for a person to look at, in the build's artefacts.
    void photo(const QString &nom)
    {
        QSignalSpy image(fenetre, &QQuickWindow::frameSwapped);
        fenetre->contentItem()->update();
        image.wait(2000);
        const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(dossier);
        EXPECT_TRUE(fenetre->grabWindow().save(dossier + u'/' + nom + QStringLiteral(".png")));
    }
    // Waits for the node's card to stand inside the window, at rest, for its picture.
    void attendreALEcran(const QString &noeud)
    {
        wxtest::attendre(
            [&] {
                QQuickItem *c = element(QStringLiteral("carte.") + noeud);
                if (!c || c->opacity() < 1 || c->scale() != 1)
                    return false;
                const QRectF r = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
                return QRectF(0, 0, fenetre->width(), fenetre->height()).contains(r.center());
            },
            3000);
    }
    // The item's index among its parent's children: later ones draw over earlier ones.
    static int rang(QQuickItem *item) { return int(item->parentItem()->childItems().indexOf(item)); }
};

TEST_F(PileEtCouches, TheMorningReportWaitsInTheStackWhichRisesFromTheBottomEdgeAndLeavesTheSameWay)
{
    wxtest::EnFrancais fr;
    QQuickItem *pile = element(QStringLiteral("pileAttente"));
    ASSERT_NE(pile, nullptr);
    EXPECT_FALSE(pile->isVisible());
    EXPECT_EQ(pile->implicitHeight(), 0) << "nothing waits: no room taken";

    etat->veille().setNightReport(rapport());
    // It starts below its place, its own height down, and clear.
    EXPECT_EQ(pile->property("descente").toDouble(), 1);
    EXPECT_EQ(pile->opacity(), 0);
    QQuickItem *carte = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (carte = visible(QStringLiteral("carteRapportNuit"))); }))
        << "the report's card shows";
    EXPECT_NE(wxtest::trouver(pile, QStringLiteral("carteRapportNuit")), nullptr) << "in the waiting stack";
    EXPECT_EQ(wxtest::trouver(element(QStringLiteral("monde")), QStringLiteral("carteRapportNuit")), nullptr)
        << "and not on the canvas";
    EXPECT_EQ(carte->width(), 380) << "at its node's size";
    // It comes up into its place as it fades in, then stands there.
    ASSERT_TRUE(
        wxtest::attendre([&] { return pile->property("descente").toDouble() == 0 && pile->opacity() == 1; }));
    photo(QStringLiteral("pile-rapport-de-veille"));
    const double hauteur = pile->height();
    EXPECT_GT(hauteur, 100);
    // The aviary's row tells where it is.
    EXPECT_FALSE(canvasControleur()->property("attentes").toList().isEmpty());

    // Closed: the stack goes down and out with its card, then takes no room.
    QQuickItem *fermer = wxtest::trouver(carte, QStringLiteral("fermerRapportNuit"));
    ASSERT_NE(fermer, nullptr);
    wxtest::cliquer(*fenetre, fermer);
    ASSERT_FALSE(etat->veille().nightReport().has_value());
    // It goes down with its card, rather than at once.
    EXPECT_TRUE(pile->isVisible());
    EXPECT_NE(wxtest::trouver(pile, QStringLiteral("carteRapportNuit")), nullptr);
    EXPECT_EQ(pile->height(), hauteur);
    ASSERT_TRUE(wxtest::attendre([&] { return !pile->isVisible(); }));
    EXPECT_EQ(pile->implicitHeight(), 0);
    EXPECT_EQ(wxtest::trouver(pile, QStringLiteral("carteRapportNuit")), nullptr);
}

TEST_F(PileEtCouches, TheVoiceLayersDrawOverTheDrawingsAndTheWholeStackBreathesAsOne)
{
    QQuickItem *grille = element(QStringLiteral("grillePoints"));
    QQuickItem *bord = element(QStringLiteral("coucheBordVocal"));
    QQuickItem *traits = element(QStringLiteral("coucheTraitsCausalite"));
    QQuickItem *bande = element(QStringLiteral("rectSelection"));
    ASSERT_TRUE(grille && bord && traits && bande);
    QQuickItem *pile = grille->parentItem();
    for (QQuickItem *couche : {bord, traits, bande})
        EXPECT_EQ(couche->parentItem(), pile)
            << couche->objectName().toStdString() << ": in the stack the zen breathing scales";
    EXPECT_LT(rang(grille), rang(bande));
    EXPECT_LT(rang(bande), rang(bord)) << "the rubber band under the voice's edge";
    EXPECT_LT(rang(bord), rang(traits)) << "the traces over the edge";
}

TEST_F(PileEtCouches, ARubberBandThatHasNotMovedIsDrawnOnePointSquareInTheFaintColour)
{
    StoreDessin &dessin = StoreDessin::partage();
    const auto remettre = qScopeGuard([&, outil = dessin.outilCourant(), barre = dessin.barreVisible()] {
        dessin.setOutil(outil);
        dessin.setBarreVisible(barre);
    });
    dessin.setOutil(OutilDessin::selection);
    dessin.setBarreVisible(true);
    QObject *controleur = canvasControleur();
    ASSERT_NE(controleur, nullptr);
    QQuickItem *bande = element(QStringLiteral("rectSelection"));
    ASSERT_NE(bande, nullptr);
    EXPECT_FALSE(bande->isVisible());
    QMetaObject::invokeMethod(controleur, "glisserFond", Q_ARG(QPointF, QPointF(300, 200)),
                              Q_ARG(QPointF, QPointF(300, 200)));
    ASSERT_TRUE(wxtest::attendre([&] { return bande->isVisible(); }))
        << "a drag that has not moved still shows";
    EXPECT_EQ(QRectF(bande->x(), bande->y(), bande->width(), bande->height()), QRectF(299.5, 199.5, 1, 1));
    QMetaObject::invokeMethod(controleur, "glisserFond", Q_ARG(QPointF, QPointF(300, 200)),
                              Q_ARG(QPointF, QPointF(300, 260)));
    EXPECT_EQ(QRectF(bande->x(), bande->y(), bande->width(), bande->height()), QRectF(299.5, 200, 1, 60));
    const QColor faible = PaletteVue::instance().textFaint();
    const QColor fond = bande->property("color").value<QColor>();
    EXPECT_EQ(fond.rgb(), faible.rgb());
    EXPECT_NEAR(fond.alphaF(), 0.08, 0.01);
    QMetaObject::invokeMethod(controleur, "finGlisserFond");
    EXPECT_FALSE(bande->isVisible());
}

TEST_F(PileEtCouches, NamingAWorkingCrewCardOutlinesItAndPausesItsCometUntilTheWordsGoElsewhere)
{
    etat->setStatus(AgentKind::Codeur, AgentStatus::Working);
    QQuickItem *noeud = nullptr, *comete = nullptr, *lisere = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        noeud = element(QStringLiteral("carte.agent.codeur"));
        comete = noeud ? wxtest::trouver(noeud, QStringLiteral("cometeDeTravail")) : nullptr;
        lisere = noeud ? wxtest::trouver(wxtest::trouver(noeud, QStringLiteral("carteAgent")),
                                         QStringLiteral("lisereAdressage"))
                       : nullptr;
        return comete && lisere && comete->property("mode").toString() == QStringLiteral("anime");
    })) << "the working role's card shows its comet";
    EXPECT_FALSE(lisere->isVisible());

    FXVocalBus &bus = etat->fxVocal();
    bus.setCiblePartielle(QStringLiteral("agent.codeur"));
    EXPECT_EQ(comete->property("mode").toString(), QStringLiteral("rien"))
        << "the comet gives way to the voice";
    ASSERT_TRUE(wxtest::attendre([&] { return lisere->isVisible() && lisere->opacity() == 1; }))
        << "the pre-addressing outline lights";
    EXPECT_EQ(lisere->property("border").value<QObject *>()->property("width").toDouble(), 2);
    attendreALEcran(QStringLiteral("agent.codeur"));
    photo(QStringLiteral("carte-agent-nommee"));

    bus.setCiblePartielle(QStringLiteral("agent.chef"));
    EXPECT_EQ(comete->property("mode").toString(), QStringLiteral("anime"))
        << "back as the words name another card";
    EXPECT_TRUE(wxtest::attendre([&] { return !lisere->isVisible(); }));
    bus.setCiblePartielle(std::nullopt);
}

TEST_F(PileEtCouches, ACrewRoleThatWaitsForTheUserShowsItsAttentionPointBesideItsPill)
{
    etat->setStatus(AgentKind::Chercheur, AgentStatus::Listening);
    QQuickItem *point = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *noeud = element(QStringLiteral("carte.agent.chercheur"));
        point = noeud ? wxtest::trouver(noeud, QStringLiteral("attentionAgent")) : nullptr;
        return point && point->isVisible() && point->width() == 8;
    })) << "the listening role waits for the user";
    EXPECT_EQ(point->property("attention").toString(), QStringLiteral("besoinDeVous"));
    attendreALEcran(QStringLiteral("agent.chercheur"));
    photo(QStringLiteral("carte-agent-besoin-de-vous"));
    etat->setStatus(AgentKind::Chercheur, AgentStatus::Done);
    EXPECT_TRUE(wxtest::attendre([&] { return !point->isVisible(); })) << "a role done asks nothing";
}

// With less motion, each flight draws one still ring on its target, made when the flight comes
// and gone with it: a second flight arriving, or the first leaving, leaves the other's ring as
// it was, fading on its own course.
TEST_F(PileEtCouches, EachStillRingLivesAsLongAsItsOwnFlight)
{
    MouvementReduit::simuler(true);
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    FXVocalBus &bus = etat->fxVocal();
    const auto anneaux = [&] {
        QList<QQuickItem *> l;
        std::function<void(QQuickItem *)> parcourir = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("anneauSobre"))
                l << i;
            for (QQuickItem *e : i->childItems())
                parcourir(e);
        };
        parcourir(fenetre->contentItem());
        return l;
    };
    // Targets no card holds: each flight takes its fallback centre at its second attempt.
    const auto voler = [&](QPointF centre) {
        FXVocalBus::Trait t;
        t.id = QUuid::createUuid();
        t.cible = QStringLiteral("nulle-part");
        t.centreSecoursMonde = centre;
        bus.emettre({t});
        horloge->avancer(std::chrono::milliseconds(200));
    };
    voler(QPointF(300, 300));
    ASSERT_TRUE(wxtest::attendre([&] { return anneaux().size() == 1; }));
    QPointer<QQuickItem> premier = anneaux().first();
    voler(QPointF(700, 300));
    ASSERT_TRUE(wxtest::attendre([&] { return anneaux().size() == 2; }));
    ASSERT_FALSE(premier.isNull()) << "the first ring is not made again when a second flight comes";
    EXPECT_TRUE(anneaux().contains(premier.data()));
    QPointer<QQuickItem> second;
    for (QQuickItem *a : anneaux())
        if (a != premier)
            second = a;
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->x() + 32, 700 * etat->geo().canvasScale() + etat->geo().canvasOffset().x());
    // The first flight ends 0.75 s after it was placed, the second 0.2 s later.
    horloge->avancer(std::chrono::milliseconds(600));
    ASSERT_TRUE(wxtest::attendre([&] { return anneaux().size() == 1; }));
    EXPECT_TRUE(anneaux().contains(second.data())) << "the second ring outlives the first flight";
    horloge->avancer(std::chrono::milliseconds(300));
    EXPECT_TRUE(wxtest::attendre([&] { return anneaux().isEmpty(); }));
}

} // namespace
