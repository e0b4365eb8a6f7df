// The headless card's texts on the real canvas, at the sizes and in the faces its layout gives:
// half points kept, the monospaced text in the terminal face in force, following a change of it.
#include "app/cards/RacineDeTest.h"

#include "cards/Palette.h"
#include "headless/CarteHeadless.h"
#include "kit/theme/PoliceTerminal.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/MouvementReduit.h"
#include "platform/UserDefaults.h"
#include "shell/BrevetStore.h"
#include "terminals/ChoixPolice.h"

#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>

namespace {

class TaillesDesVues : public wxtest::RacineDeTest {
protected:
    void TearDown() override
    {
        // Through the choice itself, so that the palette forgets the face it held.
        ChoixPolice::choisir(*UserDefaults::ouvrir(), std::nullopt);
        QFile::remove(claude);
        RacineDeTest::TearDown();
        MouvementReduit::simuler(std::nullopt);
    }
    const QString claude = QDir::homePath() + QStringLiteral("/.local/bin/claude");
};

TEST_F(TaillesDesVues, TheHeadlessCardKeepsItsHalfPointsAndFollowsTheTerminalFace)
{
    QDir().mkpath(QFileInfo(claude).path());
    QFile::remove(claude);
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
    QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
    CarteHeadless *carte = AgentHeadless::ouvrirAgentHeadless(*etat, AgentCLI::claude());
    ASSERT_NE(carte, nullptr);
    QQuickItem *vue = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (vue = element(QStringLiteral("carteHeadless"))); }));

    wxtest::verifierTailles(vue, {{"consigneHeadless", 11.5},
                                  {"resumeHeadless", 11, true},
                                  {"texteSessionHeadless", 10},
                                  {"texteArreterHeadless", 10},
                                  {"champHeadless", 12}});
    // The header carries the tool's vendor mark, as a terminal card's does.
    QQuickItem *entete = wxtest::trouver(vue, QStringLiteral("enTeteNoeud"));
    ASSERT_NE(entete, nullptr);
    EXPECT_EQ(entete->property("marque").toString(), "claude");

    // A face chosen in the settings while the card shows reaches its monospaced text.
    const PoliceMono autre = ChoixPolice::retenue(Palette::theme().police) == PoliceMono::maple
                                 ? PoliceMono::iosevka
                                 : PoliceMono::maple;
    ChoixPolice::choisir(*UserDefaults::ouvrir(), autre);
    QQuickItem *resume = wxtest::trouver(vue, QStringLiteral("resumeHeadless"));
    EXPECT_TRUE(wxtest::attendre([&] {
        return wxtest::police(resume).family() == PoliceTerminal::familleEnVigueur(autre);
    })) << wxtest::police(resume).family().toStdString();
    EXPECT_NEAR(wxtest::pixels(wxtest::police(resume)), 11, 0.01);
}

// The tutorial's panel and its diploma: half points kept, the figures in the terminal face, and
// the diploma's card lifted off the dimmed window by its shadow.
TEST_F(TaillesDesVues, TheTutorialPanelAndItsDiplomaKeepTheirSizes)
{
    BrevetStore &brevet = BrevetStore::de(*etat);
    brevet.ouvrir(true);
    QQuickItem *panneau = nullptr;
    ASSERT_TRUE(wxtest::attendre(
        [&] { return (panneau = element(QStringLiteral("panneauBrevet"))) && panneau->isVisible(); }));
    wxtest::verifierTailles(panneau, {{"numeroMission", 11, true},
                                      {"volMission", 10, true},
                                      {"titreMission", 15},
                                      {"consigneMission", 12.5},
                                      {"phraseMission", 12},
                                      {"pourquoiMission", 11.5},
                                      {"plumesBrevet", 12, true},
                                      {"serieBrevet", 11, true},
                                      {"passerBrevet", 11.5},
                                      {"quitterBrevet", 11.5},
                                      {"tempsCadran", 11, true}});
    // The instruction's words to type and keys to press, in the terminal face at 11.5: rich
    // text is laid out as this document lays it out.
    QTextDocument consigne;
    consigne.setHtml(
        wxtest::trouver(panneau, QStringLiteral("consigneMission"))->property("text").toString());
    const QString face = PoliceTerminal::familleEnVigueur(ChoixPolice::retenue(Palette::theme().police));
    QMap<QString, QFont> morceaux;
    for (QTextBlock b = consigne.begin(); b.isValid(); b = b.next())
        for (auto f = b.begin(); !f.atEnd(); ++f)
            morceaux.insert(f.fragment().text(), f.fragment().charFormat().font());
    for (const auto &[texte, poids] : {std::pair{QStringLiteral("ouvre un agent claude"), QFont::Normal},
                                       std::pair{QStringLiteral("↩"), QFont::DemiBold}}) {
        SCOPED_TRACE(texte.toStdString());
        ASSERT_TRUE(morceaux.contains(texte)) << QStringList(morceaux.keys()).join(u'|').toStdString();
        EXPECT_EQ(morceaux[texte].family(), face);
        EXPECT_NEAR(wxtest::pixels(morceaux[texte]), 11.5, 0.01);
        EXPECT_EQ(morceaux[texte].weight(), poids);
    }

    brevet.quitter();
    QQuickItem *diplome = nullptr;
    ASSERT_TRUE(wxtest::attendre(
        [&] { return (diplome = element(QStringLiteral("carteDiplome"))) && diplome->isVisible(); }));
    wxtest::verifierTailles(
        diplome,
        {{"plumesSceau", 27, true}, {"titreDiplome", 10, true}, {"gradeBrevet", 25}, {"motBrevet", 13}});
    for (const char *stat : {"statPlumes", "statVol", "statSerie"}) {
        SCOPED_TRACE(stat);
        wxtest::verifierTailles(wxtest::trouver(diplome, QLatin1String(stat)), {{"valeurStat", 20, true}});
    }
    QQuickItem *ombre = wxtest::trouver(diplome, QStringLiteral("ombreDiplome"));
    ASSERT_NE(ombre, nullptr) << "the card has no shadow";
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.6, 0.01);
    EXPECT_EQ(ombre->property("flou").toReal(), 40);
    EXPECT_EQ(ombre->property("decalageY").toReal(), 24);
}

// The palette's rows and its shortcut table at their half points, the key caps heavy.
TEST_F(TaillesDesVues, ThePaletteRowsAndShortcutsKeepTheirSizes)
{
    SurfaceStore::de(*etat).ouvrirSurface();
    QQuickItem *liste = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        liste = element(QStringLiteral("paletteSuggestions"));
        return liste && liste->isVisible() && wxtest::trouver(liste, QStringLiteral("toucheRaccourci"));
    }));
    wxtest::verifierTailles(liste, {{"titreRangee", 13},
                                    {"detailRangee", 11.5},
                                    {"chipRangee", 10},
                                    {"autresPalette", 10},
                                    {"toucheRaccourci", 11},
                                    {"actionRaccourci", 11.5}});
    EXPECT_EQ(wxtest::police(wxtest::trouver(liste, QStringLiteral("toucheRaccourci"))).weight(),
              QFont::ExtraBold);
}

// The guide on a sheet with steps, phrases and actions: half points kept, the phrases in the
// terminal face, the step numbers heavy, the sheet lifted by its shadow; with reduced motion it
// only fades.
TEST_F(TaillesDesVues, TheGuideKeepsItsSizesAndOnlyFadesWithReducedMotion)
{
    GuideStore &guide = GuideStore::de(*etat);
    guide.ouvrirGuide(EntreeGuide::boutonOutils);
    for (const FicheGuide &f : guide.fiches())
        if (!f.etapes.isEmpty() && !f.phrases.isEmpty() && !f.actions.isEmpty()) {
            guide.selectionner(f.id);
            break;
        }
    QQuickItem *vue = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        vue = element(QStringLiteral("surfaceGuide"));
        return vue && vue->isVisible() && wxtest::trouver(vue, QStringLiteral("phraseGuide")) &&
               wxtest::trouver(vue, QStringLiteral("libelleActionGuide"));
    }));
    wxtest::verifierTailles(vue, {{"rechercheGuide", 12.5},
                                  {"inviteRechercheGuide", 11.5},
                                  {"versLaPaletteGuide", 10.5},
                                  {"titreRangeeGuide", 12.5},
                                  {"numeroEtapeGuide", 11},
                                  {"titreEtapeGuide", 12.5},
                                  {"detailEtapeGuide", 11.5},
                                  {"phraseGuide", 12, true},
                                  {"libelleActionGuide", 11.5},
                                  {"escGuide", 10.5}});
    EXPECT_EQ(wxtest::police(wxtest::trouver(vue, QStringLiteral("numeroEtapeGuide"))).weight(),
              QFont::ExtraBold);
    QQuickItem *ombre = wxtest::trouver(vue, QStringLiteral("ombreGuide"));
    ASSERT_NE(ombre, nullptr) << "the sheet has no shadow";
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.45, 0.01);
    EXPECT_EQ(ombre->property("flou").toReal(), 30);
    EXPECT_EQ(ombre->property("decalageY").toReal(), 12);

    MouvementReduit::simuler(true);
    QQuickItem *feuille = wxtest::trouver(vue, QStringLiteral("feuilleGuide"));
    guide.fermerGuide();
    ASSERT_TRUE(wxtest::attendre([&] { return !vue->isVisible(); }));
    EXPECT_EQ(feuille->scale(), 1) << "the sheet shrank with reduced motion";
}

} // namespace
