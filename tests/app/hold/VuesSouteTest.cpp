#include "app/state/EtatDeTest.h"
#include "hold/CargoStore.h"
#include "hold/ClasseurCardsModel.h"
#include "hold/SouteCockpit.h"
#include "mainwindow/VueRacine.h"
#include "platform/UserDefaults.h"
#include "state/HudStore.h"
#include "shell/AppDelegate.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

namespace {

// The hold card on the cockpit's real canvas, its folder the test home's ~/brelvo/SeedData.
class VuesSoute : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        EtatDeTest::TearDown();
        QDir(soute).removeRecursively();
    }
    QQuickWindow *ouvrir()
    {
        UserDefaults::ouvrir()->remove(CargoStore::cleDossier);
        QDir(soute).removeRecursively();
        QDir().mkpath(soute);
        AppState &app = construire({}, false);
        vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
        AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                     {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
                                      {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        delegue->applicationDidFinishLaunching();
        QQuickWindow *w = delegue->window();
        if (!w)
            return nullptr;
        w->setGeometry(0, 0, 1440, 900);
        wxtest::attendre([&] { return w->size() == QSize(1440, 900) && element(QStringLiteral("monde")); });
        app.setAccueilVisible(false);
        return w;
    }
    QQuickItem *element(const QString &nom) const { return wxtest::trouver(delegue->window()->contentItem(), nom); }

    const QString soute = QDir::homePath() + QStringLiteral("/brelvo/SeedData");
    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
};

TEST_F(VuesSoute, AWorkbookDroppedOnTheHoldCardBecomesAnAliasUnderAFreeName)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    QTemporaryDir ailleurs;
    const QString ventes = ailleurs.filePath(QStringLiteral("ventes.xlsx"));
    wxtest::ecrireFichier(ventes, "x");
    wxtest::ecrireFichier(soute + QStringLiteral("/ventes.xlsx"), "déjà là");
    QCoro::waitFor(etat->soute().showSoute());
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("depotSoute")) != nullptr; }));
    QQuickItem *depot = element(QStringLiteral("depotSoute"));
    QQuickItem *cible = wxtest::trouver(depot, QStringLiteral("cibleDepot"));
    ASSERT_NE(cible, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return depot->isVisible() && depot->width() > 0; }));
    const QPoint point = depot->mapToScene(QPointF(depot->width() / 2, depot->height() / 2)).toPoint();
    ASSERT_TRUE(QRect(QPoint(), w->size()).contains(point)) << point.x() << "," << point.y();

    QMimeData donnees;
    donnees.setUrls({QUrl::fromLocalFile(ventes), QUrl(QStringLiteral("https://example.org/x.xlsx"))});
    QDragEnterEvent entree(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &entree);
    EXPECT_TRUE(cible->property("viseParUnFichier").toBool());
    QDropEvent lache(QPointF(point), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &lache);

    ASSERT_TRUE(wxtest::attendre([&] { return QFileInfo(soute + QStringLiteral("/ventes-2.xlsx")).isSymLink(); }));
    EXPECT_EQ(QFileInfo(soute + QStringLiteral("/ventes-2.xlsx")).symLinkTarget(), ventes);
    EXPECT_FALSE(cible->property("viseParUnFichier").toBool());
    EXPECT_TRUE(historique().contains(QStringLiteral("✓ Soute : 0 classeur(s) indexé(s)")));
    EXPECT_EQ(etat->hud().toast(), QStringLiteral("1 alias créé(s) dans la soute"));
}

// The hold and workbook cards keep their layouts' half points, the figures and details in the
// terminal face in force.
TEST_F(VuesSoute, TheHoldAndWorkbookCardsKeepTheirHalfPoints)
{
    ASSERT_NE(ouvrir(), nullptr);
    wxtest::ecrireFichier(soute + QStringLiteral("/stock.csv"), "Ref;Désignation;Quantité\nR1;Vis;0\nR2;Écrous;12\n");
    QCoro::waitFor(etat->soute().showSoute());
    QCoro::waitFor(etat->soute().showClasseur(QStringLiteral("stock"), QStringLiteral("montre le classeur stock")));
    QQuickItem *carteSoute = nullptr;
    QQuickItem *classeur = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        return (carteSoute = element(QStringLiteral("carteSoute"))) &&
               wxtest::trouver(carteSoute, QStringLiteral("nomFichierSoute")) &&
               (classeur = element(QStringLiteral("carteClasseur"))) &&
               wxtest::trouver(classeur, QStringLiteral("caseClasseur"));
    })) << etat->soute().souteFiles().size() << ' ' << etat->soute().classeurCards().rowCount();
    wxtest::verifierTailles(carteSoute,
                            {{"texteDossierSoute", 10}, {"nomFichierSoute", 11.5}, {"sousTitreSoute", 10, true}});
    wxtest::verifierTailles(classeur, {{"reponseClasseur", 12},
                                       {"titreColonneClasseur", 10.5},
                                       {"caseClasseur", 10.5},
                                       {"texteProvenanceClasseur", 10, true}});
}

} // namespace
