// The relay and jobs cards on the real root view's canvas: their buttons answer the pointer,
// the keyboard and a screen reader alike, and the relay card's title is the cards' own.
#include "app/cards/RacineDeTest.h"

#include "background/JobsStore.h"
#include "background/MissionsBench.h"
#include "background/NightLog.h"
#include "background/RelaisRunner.h"
#include "background/RelaisStore.h"
#include "background/VeilleStore.h"
#include "missions/Identifiant.h"
#include "missions/MissionRunner.h"

#include <QAccessible>
#include <QFont>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

enum class Geste { clic, espace, retour, lecteur };

const char *nom(Geste g)
{
    switch (g) {
    case Geste::clic:
        return "click";
    case Geste::espace:
        return "Space";
    case Geste::retour:
        return "Return";
    case Geste::lecteur:
        return "screen reader's Press";
    }
    return "";
}

class CartesFondVue : public wxtest::RacineDeTest {
protected:
    // Presses the button of that name as a user would, one way or another.
    void presser(const QString &nomBouton, Geste geste)
    {
        QQuickItem *bouton = visibleNomme(nomBouton);
        ASSERT_NE(bouton, nullptr) << nomBouton.toStdString();
        // A symbol button presses through its pointer area; any other control is that area.
        auto *zone = bouton->property("zone").value<QQuickItem *>();
        if (!zone)
            zone = bouton;
        switch (geste) {
        case Geste::clic:
            wxtest::cliquer(*fenetre, zone);
            break;
        case Geste::espace:
        case Geste::retour:
            zone->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(zone->hasActiveFocus());
            QTest::keyClick(fenetre, geste == Geste::espace ? Qt::Key_Space : Qt::Key_Return);
            break;
        case Geste::lecteur: {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(zone);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), QAccessible::Button);
            ASSERT_NE(a->actionInterface(), nullptr);
            ASSERT_TRUE(
                a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            break;
        }
        }
    }
    Relais arme()
    {
        Relais r;
        r.id = Identifiant::nouveau();
        r.source = {SourceRelais::Terminal{QStringLiteral("Merlin")}};
        r.etat = EtatRelais::arme;
        r.creeA = horloge->maintenant();
        return r;
    }
};

TEST_F(CartesFondVue, ARelayIsCancelledByEachWayOfPressing)
{
    AppState &app = *etat;
    QList<Relais> file;
    for (int i = 0; i < 4; ++i)
        file << arme();
    app.relaisStore().setFile(file);
    OperationsRelais::rafraichirRelais(app);
    ASSERT_NE(visibleNomme(QStringLiteral("carteRelais")), nullptr);

    QQuickItem *titre = element(QStringLiteral("titreRelais"));
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->property("font").value<QFont>().weight(), QFont::Bold) << "the cards' title face";

    const Geste gestes[] = {Geste::clic, Geste::espace, Geste::retour, Geste::lecteur};
    for (int i = 0; i < 4; ++i) {
        const Relais &r = file.at(i);
        presser(QStringLiteral("annulerRelais.") + r.id, gestes[i]);
        ASSERT_TRUE(wxtest::attendre([&] {
            return app.relaisStore().relais(r.id)->etat == EtatRelais::annule;
        })) << nom(gestes[i]);
        for (int j = i + 1; j < 4; ++j)
            EXPECT_EQ(app.relaisStore().relais(file.at(j).id)->etat, EtatRelais::arme) << nom(gestes[i]);
    }
}

TEST_F(CartesFondVue, AJobIsPausedFiredAndRemovedByKeyboardAndScreenReader)
{
    AppState &app = *etat;
    app.installerMissionRunner(
        std::make_unique<MissionRunner>(app, std::make_unique<MissionsBench::BoucleExecuteur>()));
    app.missionRunner().surCloture = nullptr;
    const JobRecurrent job =
        JobRecurrent::dicte(QStringLiteral("revue"), {JobPlanning::Intervalle{7200}}, horloge->maintenant());
    app.jobs().setJobs({job});
    ASSERT_NE(visibleNomme(QStringLiteral("carteJobs")), nullptr);

    const struct {
        const char *bouton;
        Geste geste;
        std::function<bool()> fait;
    } cas[] = {
        {"basculerJob.", Geste::retour, [&] { return !app.jobs().job(job.id)->actif; }},
        {"basculerJob.", Geste::lecteur, [&] { return app.jobs().job(job.id)->actif; }},
        {"tirerJob.", Geste::espace, [&] { return app.jobs().job(job.id)->tirs == 1; }},
        {"retirerJob.", Geste::lecteur, [&] { return !app.jobs().job(job.id); }},
    };
    for (const auto &k : cas) {
        presser(QString::fromLatin1(k.bouton) + job.id, k.geste);
        EXPECT_TRUE(wxtest::attendre(k.fait)) << k.bouton << " by " << nom(k.geste);
    }
}

TEST_F(CartesFondVue, TheMorningReportWearsTheCardsTitleAndRoundedCorners)
{
    NightReport r;
    r.start = QDateTime::currentDateTimeUtc().addSecs(-7200);
    r.end = QDateTime::currentDateTimeUtc();
    r.greenLights = 1;
    etat->veille().setNightReport(r);
    QQuickItem *carte = visibleNomme(QStringLiteral("carteRapportNuit"));
    ASSERT_NE(carte, nullptr);
    QQuickItem *pile = element(QStringLiteral("pileAttente"));
    ASSERT_TRUE(
        wxtest::attendre([&] { return pile->property("descente").toDouble() == 0 && pile->opacity() == 1; }));
    QQuickItem *titre = element(QStringLiteral("titreRapportNuit"));
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->property("font").value<QFont>().weight(), QFont::Bold) << "the cards' title face";

    // The footer's grey stops at the card's rounded foot: its corner shows what lies behind.
    QSignalSpy image(fenetre, &QQuickWindow::frameSwapped);
    fenetre->contentItem()->update();
    image.wait(2000);
    const QImage vue = fenetre->grabWindow();
    const QPointF bas = carte->mapToScene(QPointF(0, carte->height()));
    const auto clarte = [&](QPointF p) { return qGray(vue.pixel(p.toPoint())); };
    const int pied = clarte(bas + QPointF(carte->width() / 2, -4));
    const int coin = clarte(bas + QPointF(2, -3));
    EXPECT_LT(coin, pied - 20) << "footer " << pied << ", corner " << coin;
}

} // namespace
