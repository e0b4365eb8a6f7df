#include "terminals/ChoixPolice.h"
#include "terminals/ChoixPoliceRangee.h"

#include "kit/theme/PoliceTerminal.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRawFont>


#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QSettings>
#include <QSignalSpy>

#include "support/EnFrancais.h"

namespace {

struct Reglages : ::testing::Test {
    const wxtest::EnFrancais francais;
    QSettings reglages{wxtest::home() + "/police.json", UserDefaults::format()};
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
    EXPECT_EQ(ChoixPolice::retenue(reglages, PoliceMono::maple), PoliceMono::maple)
        << "not a known raw value";
    EXPECT_TRUE(reglages.contains(ChoixPolice::cleFamille)) << "an unknown value is left in place";
}

// Writing the choice is what tells open terminals to change face: one notice per write,
// whether a face is chosen or the theme followed again.
TEST_F(Reglages, EachChoiceWrittenPostsTheThemeNoticeOnce)
{
    const std::optional<PoliceMono> choix[] = {PoliceMono::maple, std::nullopt};
    for (const auto &c : choix) {
        QSignalSpy notices(&BusWx::instance(), &BusWx::notification);
        ChoixPolice::choisir(reglages, c);
        ASSERT_EQ(notices.count(), 1);
        EXPECT_EQ(notices[0][0].toString(), QString(NomsWx::wxThemeCouleurs));
        EXPECT_EQ(ChoixPolice::choixExplicite(reglages), c) << "stored before the notice is read";
    }
}

TEST_F(Reglages, TerminalSize)
{
    EXPECT_EQ(ChoixPolice::taille(reglages), 11.5);
    for (const auto &[valeur, attendu] : std::initializer_list<std::pair<QVariant, double>>{
             {8, 8}, {24, 24}, {13.5, 13.5}, {7.9, 11.5}, {25, 11.5}, {QString("14"), 11.5}}) {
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
    EXPECT_NEAR(wxtest::pixels(m), 13, 0.01) << "an interface text of 13 is drawn 13 pixels high";
}

// A face's line under its name is the kit's French: in English it reads in English.
TEST_F(Reglages, AFacesDescriptionReadsInTheInterfaceLanguage)
{
    ChoixPoliceRangee rangee(reglages, PoliceMono::maple);
    const auto details = [&] {
        QStringList l;
        for (const QVariant &b : rangee.boutons().mid(1))
            l.append(b.toMap().value("detail").toString());
        return l;
    };
    EXPECT_EQ(details(), (QStringList{"étroite et dense — pour empiler", "la même, 23 % plus large — pour lire",
                                      "arrondie et chaude — une autre main"}));
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(details(), (QStringList{"narrow and dense — for stacking", "the same, 23% wider — for reading",
                                      "rounded and warm — another hand"}));
    Langue::setOverride(AppLanguage::Fr);
}

TEST_F(Reglages, FaceRowFollowsTheThemeUntilAFaceIsChosen)
{
    ChoixPoliceRangee rangee(reglages, PoliceMono::maple);
    QSignalSpy ecrits(&rangee, &ChoixPoliceRangee::choixEcrit);
    QSignalSpy notices(&BusWx::instance(), &BusWx::notification);
    const auto choisis = [&] {
        QList<bool> r;
        for (const QVariant &b : rangee.boutons())
            r.push_back(b.toMap().value("choisi").toBool());
        return r;
    };
    EXPECT_EQ(rangee.sousTitre(), "Suit le thème — Maple aujourd'hui.");
    EXPECT_EQ(rangee.boutons()[0].toMap().value("detail").toString(), "Maple");
    EXPECT_EQ(choisis(), (QList<bool>{true, false, false, false}))
        << "the theme's face is not chosen by itself";
    // Counted on the face the build ships, not written down.
    QFile fichier(QStringLiteral(":/kit/theme/polices/MapleMono-Regular.woff2"));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QRawFont livree(fichier.readAll(), 12);
    ASSERT_TRUE(livree.isValid());
    int couverts = 0;
    const QList<uint> glyphes = PolicesMono::glyphesDesCLIs().toUcs4();
    for (const uint g : glyphes)
        couverts += livree.supportsCharacter(g) ? 1 : 0;
    ASSERT_EQ(glyphes.size(), 51);
    EXPECT_GT(couverts, 0);
    EXPECT_LT(couverts, 51) << "Maple lacks some of claude's spinner";
    EXPECT_EQ(
        rangee.noteCouverture(),
        QStringLiteral("Maple couvre %1 des 51 glyphes que les CLIs dessinent : les spinners et les puces de "
                       "Claude Code repassent par la police du système.")
            .arg(couverts));
    EXPECT_EQ(rangee.noteManquante(), "") << "the kit ships every face";

    rangee.choisir(1);
    EXPECT_EQ(reglages.value(ChoixPolice::cleFamille).toString(), "iosevka");
    EXPECT_EQ(choisis(), (QList<bool>{false, true, false, false}));
    EXPECT_EQ(rangee.sousTitre(), "Choix explicite : il survit au changement de thème.");
    EXPECT_EQ(rangee.noteCouverture(), "");
    rangee.themeChange(PoliceMono::iosevkaLarge);
    EXPECT_EQ(rangee.effective(), PoliceMono::iosevka);

    rangee.choisir(0);
    EXPECT_FALSE(reglages.contains(ChoixPolice::cleFamille));
    EXPECT_EQ(rangee.sousTitre(), "Suit le thème — Iosevka large aujourd'hui.");
    EXPECT_EQ(ecrits.count(), 2);
    rangee.choisir(9);
    EXPECT_EQ(ecrits.count(), 2);
    EXPECT_EQ(notices.count(), 2) << "one theme notice per choice written";
}
