#include "focus/ModeleAmbiancesPanneau.h"
#include "focus/OperationsAmbiance.h"
#include "cards/PaletteVue.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

class Panneau : public ::testing::Test {
protected:
    void SetUp() override { oublier(); }
    void TearDown() override { oublier(); }
    static void oublier()
    {
        for (const Ambiance &a : Ambiance::toutes())
            MusiqueAmbianceReglage::poser(std::nullopt, a);
        UserDefaults::ouvrir()->remove("ambianceCourante");
    }
    wxtest::EnFrancais fr;
    ModeleAmbiancesPanneau modele;
};

TEST_F(Panneau, TypingSavesAtOnceAndDefaultBringsThePresetsMusicBack)
{
    EXPECT_EQ(modele.choisie(), "sprint");
    EXPECT_EQ(modele.origine(), "Défaut : lofi hip hop radio beats to study to");
    EXPECT_FALSE(modele.defautVisible());

    modele.editer("  https://youtu.be/dQw4w9WgXcQ ");
    EXPECT_EQ(MusiqueAmbianceReglage::surcharge(Ambiance::sprint()), "https://youtu.be/dQw4w9WgXcQ");
    EXPECT_EQ(modele.origine(), u8("Votre choix."));
    EXPECT_TRUE(modele.defautVisible());

    // Only spaces: the choice goes, the field keeps what was typed.
    modele.editer("   ");
    EXPECT_FALSE(MusiqueAmbianceReglage::surcharge(Ambiance::sprint()));
    EXPECT_EQ(modele.texte(), "   ");
    EXPECT_FALSE(modele.defautVisible());

    modele.editer("jazz");
    modele.defaut();
    EXPECT_EQ(modele.texte(), QString()) << "the preset's query shows only in the origin line";
    EXPECT_FALSE(MusiqueAmbianceReglage::surcharge(Ambiance::sprint()));
}

TEST_F(Panneau, SwitchingPresetsLosesNothingAndAppliesNothing)
{
    modele.editer("synthwave");
    MusiqueAmbianceReglage::poser(QStringLiteral("piano"), Ambiance::demo());
    modele.choisir("nuit");
    EXPECT_EQ(modele.texte(), QString());
    EXPECT_EQ(modele.origine(), "Cette ambiance ne lance pas de musique.");
    modele.editer("pluie");
    EXPECT_EQ(modele.origine(), u8("Votre choix."));
    modele.choisir("demo");
    EXPECT_EQ(modele.texte(), "piano");
    modele.choisir("sprint");
    EXPECT_EQ(modele.texte(), "synthwave");
    EXPECT_EQ(MusiqueAmbianceReglage::surcharge(Ambiance::nuit()), "pluie");
    EXPECT_FALSE(OperationsAmbiance::ambianceCourante());
}

TEST_F(Panneau, ThePanelShowsInAWindow)
{
    TypesQml::enregistrer();
    QQmlEngine moteur;
    TypesQml::equiper(moteur);
    QQmlComponent composant(&moteur, QUrl(QStringLiteral("qrc:/wexmoor/focus/AmbiancesPanneau.qml")));
    std::unique_ptr<QObject> objet(composant.create());
    ASSERT_NE(objet, nullptr) << composant.errorString().toStdString();
    auto *panneau = qobject_cast<QQuickItem *>(objet.get());
    QQuickWindow fenetre;
    fenetre.resize(460, 160);
    fenetre.setColor(PaletteVue::instance().bg());
    panneau->setParentItem(fenetre.contentItem());
    fenetre.show();
    auto *m = panneau->property("modele").value<ModeleAmbiancesPanneau *>();
    ASSERT_NE(m, nullptr);
    m->editer("https://youtu.be/dQw4w9WgXcQ");
    QQuickItem *defaut = wxtest::trouver(panneau, "defautAmbiance");
    QQuickItem *origine = wxtest::trouver(panneau, "origineAmbiance");
    ASSERT_TRUE(defaut && origine);
    ASSERT_TRUE(wxtest::attendre([&] { return defaut->isVisible(); }));
    EXPECT_EQ(origine->property("text").toString(), u8("Votre choix."));
    EXPECT_EQ(wxtest::trouver(panneau, "musiqueAmbiance")->property("text").toString(), "https://youtu.be/dQw4w9WgXcQ");
    ASSERT_NE(wxtest::trouver(panneau, "segment_dejante"), nullptr);
    const QString captures = qEnvironmentVariable("WX_CAPTURES");
    if (!captures.isEmpty())
        fenetre.grabWindow().save(captures + "/ambiances-panneau.png");
}

} // namespace
