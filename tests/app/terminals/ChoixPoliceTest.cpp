#include "terminals/ChoixPolice.h"

#include "kit/theme/PoliceTerminal.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QSettings>

namespace {

struct Reglages : ::testing::Test
{
    QSettings reglages{wxtest::home() + "/police.ini", QSettings::IniFormat};
    void SetUp() override { reglages.clear(); }
};

} // namespace

TEST_F(Reglages, ExplicitChoiceSurvivesTheThemeUntilRemoved)
{
    EXPECT_EQ(ChoixPolice::retenue(reglages, PoliceMono::iosevkaLarge), PoliceMono::iosevkaLarge);
    ChoixPolice::choisir(reglages, PoliceMono::maple);
    EXPECT_EQ(ChoixPolice::retenue(reglages, PoliceMono::iosevka), PoliceMono::maple);
    EXPECT_EQ(ChoixPolice::retenue(reglages, PoliceMono::iosevkaLarge), PoliceMono::maple);
    ChoixPolice::choisir(reglages, std::nullopt);
    EXPECT_FALSE(reglages.contains(ChoixPolice::cleFamille));
    EXPECT_EQ(ChoixPolice::retenue(reglages, PoliceMono::iosevka), PoliceMono::iosevka);
    reglages.setValue(ChoixPolice::cleFamille, "Iosevka");
    EXPECT_EQ(ChoixPolice::retenue(reglages, PoliceMono::maple), PoliceMono::maple) << "not a known raw value";
    EXPECT_TRUE(reglages.contains(ChoixPolice::cleFamille)) << "an unknown value is left in place";
}

TEST_F(Reglages, TerminalSize)
{
    EXPECT_EQ(ChoixPolice::taille(reglages), 11.5);
    for (const auto &[valeur, attendu] : std::initializer_list<std::pair<QVariant, double>>{
             {8, 8}, {24, 24}, {13.5, 13.5}, {7.9, 11.5}, {25, 11.5}, {QString("14"), 11.5}})
    {
        reglages.setValue(ChoixPolice::cleTaille, valeur);
        EXPECT_EQ(ChoixPolice::taille(reglages), attendu) << valeur.toString().toStdString();
    }
}

TEST(ChoixPolice, FacesAndWeights)
{
    for (PoliceMono p : PolicesMono::tous()) {
        EXPECT_TRUE(ChoixPolice::chargeable(p)) << "the kit ships a build of every face";
        const QFont f = ChoixPolice::policeTerminal(p, 13);
        EXPECT_EQ(QFontInfo(f).family(), PoliceTerminal::familleEnVigueur(p));
        const QFontMetricsF fm(f);
        EXPECT_EQ(fm.horizontalAdvance(u'i'), fm.horizontalAdvance(u'M')) << "one cell per glyph";
    }
    EXPECT_EQ(ChoixPolice::graisse(QFont::Light), QFont::Normal);
    EXPECT_EQ(ChoixPolice::graisse(QFont::Thin), QFont::Normal);
    EXPECT_EQ(ChoixPolice::graisse(QFont::Medium), QFont::Medium);
    EXPECT_EQ(ChoixPolice::graisse(QFont::DemiBold), QFont::DemiBold);
    EXPECT_EQ(ChoixPolice::graisse(QFont::ExtraBold), QFont::Bold);
    EXPECT_EQ(ChoixPolice::graisse(QFont::Black), QFont::Bold);
    const QFont m = ChoixPolice::mono(PoliceMono::maple, 13, QFont::Black);
    EXPECT_EQ(m.weight(), QFont::Bold);
    EXPECT_EQ(m.pointSizeF(), 13);
}
