#include "intents/CapacitesCatalogue.h"

#include "../state/EtatDeTest.h"

#include "mainwindow/OutilsVues.h"
#include "state/AppState.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TestSupport.h"
#include "voice/FXVocalBus.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

namespace {

using wxtest::trouver;

// The confirmation banner and the capabilities card, each in a window of its own, with
// their pictures left in the test artefacts.
class VuesConfirmation : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        TypesQml::enregistrer();
        construire();
    }
    void TearDown() override
    {
        vue.reset();
        EtatDeTest::TearDown();
    }
    void montrer(const QString &source, const QVariantMap &proprietes, QSize taille)
    {
        vue = std::make_unique<QQuickView>();
        vue->setInitialProperties(proprietes);
        vue->setResizeMode(QQuickView::SizeRootObjectToView);
        vue->setColor(QColor("#0b0b0f"));
        vue->setSource(QUrl(source));
        ASSERT_EQ(vue->status(), QQuickView::Ready) << vue->errors().value(0).toString().toStdString();
        vue->resize(taille);
        vue->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    }
    void photographier(const QString &nom)
    {
        const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(dossier);
        EXPECT_TRUE(vue->grabWindow().save(dossier + u'/' + nom));
    }
    void cliquer(QQuickItem *element)
    {
        ASSERT_NE(element, nullptr);
        const QPointF centre = element->mapToScene(QPointF(element->width() / 2, element->height() / 2));
        QTest::mouseClick(vue.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    std::unique_ptr<QQuickView> vue;
};

TEST_F(VuesConfirmation, TheBannerOffersAnUndoOnlyWhenThereIsOne)
{
    montrer("qrc:/wexmoor/console/BandeauConfirmation.qml", {{"app", QVariant::fromValue<QObject *>(etat.get())}},
            {460, 60});
    QQuickItem *bandeau = vue->rootObject();
    EXPECT_FALSE(bandeau->isVisible());

    etat->confirmerDansLaBarre("Fenêtres refermées", std::nullopt, nullptr, 5);
    ASSERT_TRUE(wxtest::attendre([&] { return bandeau->isVisible(); }));
    EXPECT_EQ(trouver(bandeau, "texte")->property("text").toString(), "Fenêtres refermées");
    EXPECT_FALSE(trouver(bandeau, "annuler")->isVisible());
    EXPECT_FALSE(trouver(bandeau, "point")->isVisible());
    photographier("bandeau-sans-annuler.png");

    int annulations = 0;
    etat->confirmerDansLaBarre("Fenêtre de Forge ouverte", QString("fen.codeur"), [&] { ++annulations; }, 5);
    ASSERT_TRUE(wxtest::attendre([&] { return trouver(bandeau, "annuler")->isVisible(); }));
    EXPECT_EQ(trouver(bandeau, "annuler")->property("text").toString(), "annuler");
    photographier("bandeau-avec-annuler.png");
    cliquer(trouver(bandeau, "annuler"));
    EXPECT_EQ(annulations, 1);
    EXPECT_TRUE(wxtest::attendre([&] { return !bandeau->isVisible(); }));
    ASSERT_EQ(etat->fxVocal().traits().size(), 1);
    EXPECT_TRUE(etat->fxVocal().traits().first().inverse);
}

TEST_F(VuesConfirmation, TheCardShowsLockedAndActiveSectionsAndAChipGivesItsPhrase)
{
    const QVariantList sections = CapacitesCatalogue::pourVue(CapacitesCatalogue::sections({}));
    montrer("qrc:/wexmoor/cards/CapacitesCard.qml", {{"sections", sections}}, {560, 560});
    QQuickItem *racine = vue->rootObject();
    ASSERT_TRUE(wxtest::attendre([&] { return trouver(racine, "section.soute") != nullptr; }));
    EXPECT_TRUE(trouver(trouver(racine, "section.soute"), "deblocage")->isVisible());
    EXPECT_FALSE(trouver(trouver(racine, "section.crew"), "deblocage")->isVisible());
    EXPECT_EQ(trouver(trouver(racine, "section.mission"), "exemple"), nullptr) << "a locked section offers no chip";
    photographier("carte-capacites.png");

    QSignalSpy exemples(racine, SIGNAL(exemple(QString)));
    QSignalSpy deblocages(racine, SIGNAL(debloquer()));
    cliquer(trouver(trouver(racine, "section.crew"), "exemple"));
    ASSERT_EQ(exemples.count(), 1);
    EXPECT_EQ(exemples.first().first().toString(), "où en est le crew ?");
    cliquer(trouver(trouver(racine, "section.soute"), "deblocage"));
    EXPECT_EQ(deblocages.count(), 1);
}

} // namespace
