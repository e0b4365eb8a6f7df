#include "console/AncreOrbeMicro.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "state/HudStore.h"

#include "app/console/RacineAvecVoix.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The real root view with the companion on (its default): the orb ends the console bar.
class BarreCompagnon : public wxtest::RacineAvecVoix {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("wx.compagnon"));
        monter("compagnonBarre");
    }
};

TEST_F(BarreCompagnon, TheOrbEndsTheBarAndItsCrossCancelsListeningOnly)
{
    EXPECT_EQ(element("micButton"), nullptr);
    QQuickItem *barre = element("compagnonBarre");
    QQuickItem *orbe = element("orbeCompagnon");
    ASSERT_NE(orbe, nullptr);
    EXPECT_EQ(orbe->property("etat").toString(), QStringLiteral("breathing"));
    EXPECT_EQ(orbe->property("label").toString(), QStringLiteral("Thinking…"));
    EXPECT_EQ(orbe->width(), 60);

    // The bar's end is where the trace of a spoken gesture starts: the orb's centre.
    ASSERT_TRUE(wxtest::attendre([&] { return AncreOrbeMicro::point().has_value(); }));
    const QPointF centre = orbe->mapToScene(QPointF(orbe->width() / 2, orbe->height() / 2));
    EXPECT_NEAR(AncreOrbeMicro::point()->x(), centre.x(), 0.5);
    EXPECT_NEAR(AncreOrbeMicro::point()->y(), centre.y(), 0.5);

    QQuickItem *croix = wxtest::trouver(barre, QStringLiteral("annulerEcoute"));
    ASSERT_NE(croix, nullptr);
    EXPECT_FALSE(croix->isVisible());
    voix->toggle();
    ASSERT_TRUE(voix->isRecording());
    ASSERT_TRUE(wxtest::attendre([&] { return croix->isVisible() && croix->scale() == 1.0; }));
    // The cross casts a soft shadow: black at 25 %, radius 4, one point down.
    QQuickItem *ombre = wxtest::trouver(croix, QStringLiteral("ombreAnnulerEcoute"));
    ASSERT_NE(ombre, nullptr);
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.25, 0.01);
    EXPECT_EQ(ombre->property("flou").toReal(), 4);
    EXPECT_EQ(ombre->property("decalageY").toReal(), 1);
    EXPECT_EQ(orbe->property("etat").toString(), QStringLiteral("listening"));
    wxtest::cliquer(*fenetre, croix);
    EXPECT_FALSE(voix->isRecording());
    EXPECT_EQ(app->hud().toast(), QStringLiteral("Écoute annulée"));
    EXPECT_TRUE(wxtest::attendre([&] { return !croix->isVisible(); }));
    EXPECT_EQ(orbe->property("etat").toString(), QStringLiteral("breathing"));
}

// The sheet of everything the companion shows, in a window of its own until the settings
// window hosts it.
TEST(PlancheCompagnon, ShowsTheEightMoodsThenTheTwentyThreeExpressions)
{
    TypesQml::enregistrer();
    QQmlEngine moteur;
    QQmlComponent composant(&moteur);
    composant.setData("import QtQuick\nimport \"qrc:/wexmoor/orb\"\n"
                      "Rectangle { width: 560; height: 900; color: \"#15161c\"\n"
                      "  PlancheCompagnon { x: 10; y: 10; width: 540 } }",
                      QUrl(QStringLiteral("qrc:/test/planche.qml")));
    std::unique_ptr<QObject> racine(composant.create());
    ASSERT_TRUE(racine) << composant.errorString().toStdString();
    QQuickWindow fenetre;
    fenetre.resize(560, 900);
    auto *item = qobject_cast<QQuickItem *>(racine.get());
    item->setParentItem(fenetre.contentItem());
    fenetre.show();

    const auto vignettes = [&](const char *nom) {
        QStringList noms;
        QQuickItem *flux = wxtest::trouver(item, QString::fromLatin1(nom));
        for (QQuickItem *v : flux ? flux->childItems() : QList<QQuickItem *>{})
            if (v->property("nom").isValid())
                noms << v->property("nom").toString();
        return noms;
    };
    ASSERT_TRUE(wxtest::attendre([&] { return vignettes("expressionsCompagnon").size() == 23; }));
    EXPECT_EQ(vignettes("humeursCompagnon"), QStringList({"souci", "attente", "ecoute", "reflexion",
                                                          "travail", "repos", "somnolence", "sommeil"}));
    EXPECT_EQ(vignettes("expressionsCompagnon").first(), QStringLiteral("neutre"));
    EXPECT_EQ(vignettes("expressionsCompagnon").last(), QStringLiteral("minuscule"));

    // For the eye.
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts/orb");
    QDir().mkpath(artefacts);
    bool vue = false;
    ASSERT_TRUE(wxtest::attendre([&] {
        const QImage img = fenetre.grabWindow();
        vue = !img.isNull() && img.save(artefacts + QStringLiteral("/planche-compagnon.png"));
        return vue;
    }));
}

} // namespace
