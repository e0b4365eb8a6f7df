// The mission cards on the real root view's canvas, off screen.
#include "app/state/EtatDeTest.h"

#include "ExecuteurFactice.h"
#include "FluxQt.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "intents/PlanPropose.h"
#include "mainwindow/OutilsVues.h"
#include "mainwindow/VueRacine.h"
#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "missions/TemplateTravail.h"
#include "shell/AppDelegate.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <utility>

#include <gtest/gtest.h>

namespace {

using wxtest::ExecuteurFactice;

using wxtest::u8;

// Every item of that name under `item`, in tree order.
void tous(QQuickItem *item, const QString &nom, QList<QQuickItem *> &trouves)
{
    if (!item)
        return;
    if (item->objectName() == nom)
        trouves << item;
    for (QQuickItem *enfant : item->childItems())
        tous(enfant, nom, trouves);
}

class VuesMissions : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        EtatDeTest::TearDown();
    }

    QQuickWindow *ouvrir()
    {
        AppState &app = construire();
        auto e = std::make_unique<ExecuteurFactice>();
        executeur = e.get();
        app.installerMissionRunner(std::make_unique<MissionRunner>(app, std::move(e)));
        app.missionRunner().surCloture = nullptr;
        vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
        AppDelegate::installerRacine(
            QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
            {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
             {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        delegue->applicationDidFinishLaunching();
        QQuickWindow *w = delegue->window();
        if (!w)
            return nullptr;
        w->setGeometry(0, 0, 1440, 900);
        wxtest::attendre([&] {
            return w->size() == QSize(1440, 900) &&
                   wxtest::trouver(w->contentItem(), QStringLiteral("monde"));
        });
        app.setAccueilVisible(false);
        return w;
    }
    QQuickItem *carteDe(const QString &id) const
    {
        QQuickItem *noeud =
            wxtest::trouver(delegue->window()->contentItem(), QStringLiteral("carte.mission.") + id);
        return noeud ? wxtest::trouver(noeud, QStringLiteral("carteMission")) : nullptr;
    }
    static QString texte(QQuickItem *dans, const QString &nom)
    {
        QQuickItem *t = wxtest::trouver(dans, nom);
        return t ? t->property("text").toString() : QStringLiteral("<absent>");
    }
    // A footer button's press, as its tap gives it: the canvas's corner map may stand over the
    // card's corner in a small window.
    static void presser(QQuickItem *carte, const char *bouton)
    {
        QQuickItem *b = wxtest::trouver(carte, QString::fromLatin1(bouton));
        ASSERT_NE(b, nullptr) << bouton;
        ASSERT_TRUE(b->isVisible()) << bouton;
        QMetaObject::invokeMethod(b, "active");
    }
    static QStringList vagues(QQuickItem *carte)
    {
        QList<QQuickItem *> trouves;
        tous(carte, QStringLiteral("vague"), trouves);
        QStringList l;
        for (QQuickItem *t : std::as_const(trouves))
            l << t->property("text").toString();
        return l;
    }
    // The waiting point of a card's header: 8 points, its ring about 20 points across beyond it,
    // and under the pointer the tooltip that says what it waits for.
    static void verifierPointEnAttente(QQuickWindow *w, QQuickItem *carte)
    {
        QList<QQuickItem *> points;
        tous(carte, QStringLiteral("pointAttention"), points);
        ASSERT_FALSE(points.isEmpty());
        QQuickItem *point = points[0];
        ASSERT_TRUE(wxtest::attendre([&] { return point->isVisible() && point->width() == 8; }));
        QQuickItem *anneau = wxtest::trouver(point, QStringLiteral("anneauAttention"));
        ASSERT_NE(anneau, nullptr);
        const QRectF halo = anneau->mapRectToItem(point, QRectF(0, 0, anneau->width(), anneau->height()));
        EXPECT_NEAR(halo.width(), 20, 0.5);
        EXPECT_NEAR(halo.center().x(), 4, 0.01);
        // Once the card has come in: the waiting stack rises as it fades in.
        QPointF centre = point->mapToScene(QPointF(4, 4));
        ASSERT_TRUE(wxtest::attendre([&] {
            QTest::qWait(60);
            const QPointF la = point->mapToScene(QPointF(4, 4));
            return std::exchange(centre, la) == la;
        }));
        QTest::mouseMove(w, centre.toPoint() + QPoint(40, 40));
        QTest::mouseMove(w, centre.toPoint());
        QObject *bulle = nullptr;
        for (QObject *o : point->children())
            if (o->inherits("QQuickToolTipAttached"))
                bulle = o;
        ASSERT_NE(bulle, nullptr);
        EXPECT_TRUE(wxtest::attendre([&] { return bulle->property("visible").toBool(); }))
            << "the point's tooltip shows under the pointer";
        EXPECT_EQ(bulle->property("text").toString(), u8("Cet élément attend une décision de votre part."));
        QTest::mouseMove(w, centre.toPoint() + QPoint(40, 40));
        EXPECT_TRUE(wxtest::attendre([&] { return !bulle->property("visible").toBool(); }))
            << "and goes with it";
    }
    // The card's picture for a person to look at: in $WX_CAPTURES, else the build's artefacts.
    void photographier(QQuickWindow *w, const QString &nom)
    {
        // Once the card has come in and stands inside the window.
        wxtest::attendre(
            [&] {
                QQuickItem *c = wxtest::trouver(w->contentItem(), QStringLiteral("carteMission"));
                if (!c)
                    return false;
                const QRectF r = c->mapRectToScene(QRectF(0, 0, c->width(), c->height()));
                return r.intersects(QRectF(0, 0, w->width(), w->height())) && c->parentItem() &&
                       c->parentItem()->parentItem() && c->parentItem()->parentItem()->opacity() == 1;
            },
            3000);
        QTest::qWait(400);
        QString dossier = qEnvironmentVariable("WX_CAPTURES");
        if (dossier.isEmpty())
            dossier = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(dossier);
        EXPECT_TRUE(w->grabWindow().save(dossier + u'/' + nom + QStringLiteral(".png")));
    }

    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
    ExecuteurFactice *executeur = nullptr;
};

Mission plan()
{
    TacheCrew a = TacheCrew::nouvelle(u8("Lire le code du compte"), "a");
    a.agent = AgentKind::Chercheur;
    TacheCrew b = TacheCrew::nouvelle(u8("Écrire la page"), "b");
    TacheCrew c = TacheCrew::nouvelle(u8("Vérifier la page"), "c");
    c.agent = AgentKind::Verificateur;
    c.dependsOn = {"a", "b"};
    return Mission::nouvelle(
        u8("Page de profil"), u8("Ajouter la page de profil"), {a, b, c},
        {CritereFin{"k1", u8("La page s'affiche")}, CritereFin{"k2", u8("Les tests passent")}});
}

TEST_F(VuesMissions, AProposedPlanAsksJeParsAndGoesOnPars)
{
    wxtest::EnFrancais fr;
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    executeur->bloquer = true;
    const Mission m = plan();
    proposerPlan(*etat, m);
    QQuickItem *carte = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (carte = carteDe(m.id)); }));
    ASSERT_TRUE(wxtest::attendre([&] { return vagues(carte).size() == 3; }));
    EXPECT_EQ(vagues(carte), (QStringList{"V1", "V1", "V2"}));
    EXPECT_EQ(texte(carte, "compteurDod"), "0/2");
    EXPECT_TRUE(wxtest::trouver(carte, "jePars")->isVisible());
    EXPECT_EQ(texte(carte, "jePars"), u8("Je pars ?"));
    EXPECT_FALSE(wxtest::trouver(carte, "toutArreter")->isVisible());
    // Every text of the card at the cards' 10 points, the footer's buttons too.
    wxtest::verifierTailles(
        carte,
        {{"resumeMission", 10}, {"vague", 10}, {"titreTache", 10}, {"jePars", 10}, {"libelleCapsule", 10}});
    photographier(w, QStringLiteral("mission-proposee"));

    presser(carte, "pars");
    ASSERT_TRUE(wxtest::attendre([&] { return executeur->enCours.size() == 2; }));
    EXPECT_FALSE(etat->missionStore().mission(m.id)->attenteValidation);
    executeur->bloquer = false;
    executeur->toutLiberer();
    ASSERT_TRUE(wxtest::attendre([&] { return etat->missionRunner().enVol().isEmpty(); }));
}

TEST_F(VuesMissions, StopEverythingCancelsTheRunningTasksAndWithdrawsWhatTheyHold)
{
    wxtest::EnFrancais fr;
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    Mission m = plan();
    etat->missionStore().ajouter(m);
    etat->missionRunner().lancer(m.id);
    ASSERT_TRUE(wxtest::attendre([&] { return executeur->enCours.size() == 2; }));
    // One of them holds an approval: the waiting stack lists it.
    ActionEnAttente a;
    a.id = "tenue";
    a.missionId = m.id;
    a.tacheId = "b";
    a.titre = "Commande shell";
    a.cible = "git push origin main";
    a.bloqueLaTache = false;
    differerApprobation(*etat, a, [](bool) -> QCoro::Task<> { co_return; });
    QQuickItem *approbations = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        return (approbations = wxtest::trouver(w->contentItem(), QStringLiteral("carteApprobations")));
    }));
    EXPECT_EQ(texte(approbations, "nombreApprobations"), "1");
    QQuickItem *rangee = wxtest::trouver(approbations, QStringLiteral("approbation.tenue"));
    ASSERT_NE(rangee, nullptr);
    EXPECT_EQ(rangee->property("ligne").toString(), u8("Commande shell — git push origin main"));
    EXPECT_TRUE(wxtest::trouver(approbations, "barreLot")->isVisible());
    verifierPointEnAttente(w, approbations);
    // The card's texts at their sizes, its title in the cards' title face; its waiting point is
    // the one every card draws, ring and tooltip with it.
    wxtest::verifierTailles(approbations, {{"titreApprobations", 13},
                                           {"nombreApprobations", 10},
                                           {"titreApprobation", 10},
                                           {"cibleApprobation", 10},
                                           {"rienAApprouver", 10},
                                           {"libelleCapsule", 10}});
    EXPECT_EQ(wxtest::police(wxtest::trouver(approbations, "titreApprobations")).family(),
              Palette::policeTitre(13).family());
    EXPECT_NE(wxtest::trouver(wxtest::trouver(approbations, "pointAttention"), "anneauAttention"), nullptr);
    QQuickItem *carte = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        return (carte = carteDe(m.id)) && wxtest::trouver(carte, "toutArreter") &&
               wxtest::trouver(carte, "toutArreter")->isVisible();
    }));
    photographier(w, QStringLiteral("mission-en-cours"));

    presser(carte, "toutArreter");
    ASSERT_TRUE(
        wxtest::attendre([&] { return etat->missionStore().tache("a")->etat == EtatTache::Annulee; }));
    for (const char *id : {"a", "b"}) {
        EXPECT_EQ(etat->missionStore().tache(id)->etat, EtatTache::Annulee) << id;
        EXPECT_EQ(etat->missionStore().tache(id)->raison, u8("annulée par l'humain")) << id;
        EXPECT_TRUE(executeur->interrompues.contains(id)) << id;
    }
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());
    executeur->bloquer = false;
    executeur->toutLiberer();
    ASSERT_TRUE(wxtest::attendre([&] { return etat->missionRunner().enVol().isEmpty(); }));
}

// A met criterion is struck through in the faint colour while its text stays muted, an unmet one
// is not; the header's waiting point shows its tooltip under the pointer, its ring about 20
// points across.
TEST_F(VuesMissions, AMetCriterionIsStruckInTheFaintColourAndTheWaitingPointExplainsItself)
{
    wxtest::EnFrancais fr;
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    Mission m = plan();
    m.definitionOfDone[0].satisfait = true;
    m.taches[1].etat = EtatTache::BesoinHumain;
    etat->missionStore().ajouter(m);
    QQuickItem *carte = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (carte = carteDe(m.id)); }));
    EXPECT_EQ(texte(carte, "compteurDod"), "1/2");
    QList<QQuickItem *> barres;
    ASSERT_TRUE(wxtest::attendre([&] {
        barres.clear();
        tous(carte, QStringLiteral("barreCritere"), barres);
        return barres.size() == 1 && barres[0]->width() > 20;
    })) << "one line over the one met criterion";
    QQuickItem *ligne = barres[0];
    QQuickItem *texteMet = ligne->parentItem();
    EXPECT_EQ(texteMet->property("text").toString(), u8("La page s'affiche"));
    EXPECT_EQ(ligne->property("color").value<QColor>().rgba(), PaletteVue::instance().textFaint().rgba());
    EXPECT_EQ(texteMet->property("color").value<QColor>().rgba(), PaletteVue::instance().textMuted().rgba());
    EXPECT_FALSE(texteMet->property("font").value<QFont>().strikeOut()) << "the font's strike would be muted";
    EXPECT_LE(ligne->width(), texteMet->property("contentWidth").toDouble() + 1)
        << "no longer than the words";
    EXPECT_GT(ligne->y(), 0);
    EXPECT_LT(ligne->y(), texteMet->height());
    photographier(w, QStringLiteral("mission-critere-atteint"));

    // The mission waits for the user: its header's point.
    verifierPointEnAttente(w, carte);
}

} // namespace
