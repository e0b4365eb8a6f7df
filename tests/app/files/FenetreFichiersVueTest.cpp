// The Files window on the real root view's canvas: it turns over on the terminal card's
// spring, and its faces fade with the turn itself.
#include "app/cards/RacineDeTest.h"

#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "files/ArbreTouche.h"
#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/SelectionFichiers.h"
#include "platform/MouvementReduit.h"
#include "review/RevueDiff.h"
#include "review/RevueStore.h"
#include "terminals/TerminauxStore.h"

#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QQuickItemGrabResult>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FenetreFichiersVue : public wxtest::RacineDeTest {
protected:
    // The window open on Ada's tree, which holds one modified file: its path.
    QString montrerArbre()
    {
        etat->terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada"))});
        QSignalSpy installe(&etat->fichiers(), &FichiersStore::arbreChanged);
        FenetreFichiers::ouvrirFenetreFichiers(*etat, std::nullopt, QStringLiteral("appeaux-fichiers"));
        // The refresh of a terminal without a folder installs its empty tree first.
        EXPECT_TRUE(installe.wait(10000));
        ToucheFichier t;
        t.chemin = QStringLiteral("/p/main.cpp");
        t.nature = NatureTouche::modifie;
        etat->fichiers().poserArbre(ArbreTouche::plier(QStringLiteral("/p"), {t}, false), true,
                                    QStringLiteral("/p"));
        return t.chemin;
    }
};

TEST_F(FenetreFichiersVue, TheCardTurnsOnTheTerminalsSpringAndItsFacesFadeWithTheTurn)
{
    FenetreFichiers::ouvrirFenetreFichiers(*etat, std::nullopt, QStringLiteral("appeaux-fichiers"));
    QQuickItem *vue = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (vue = element(QStringLiteral("fenetreFichiers"))); }));
    QObject *ressort = vue->findChild<QObject *>(QStringLiteral("ressortFichiers"));
    ASSERT_NE(ressort, nullptr);
    // A swing period of 0.55 s at 0.82 of critical damping, as the terminal card turns.
    EXPECT_NEAR(ressort->property("spring").toDouble(), 2.08813, 1e-4);
    EXPECT_NEAR(ressort->property("damping").toDouble(), 0.29975, 1e-4);

    QQuickItem *recto = element(QStringLiteral("rectoFichiers"));
    QQuickItem *verso = element(QStringLiteral("versoFichiers"));
    ASSERT_TRUE(recto && verso);
    // Each step of the turn: the front face's opacity is what is left of the turn.
    int etapes = 0;
    double pire = 0;
    const QMetaObject::Connection suivi = QObject::connect(recto, &QQuickItem::opacityChanged, vue, [&] {
        const double part = vue->property("partTournee").toDouble();
        if (part > 0 && part < 1)
            ++etapes;
        pire = std::max(pire, std::abs(recto->opacity() - (1 - part)));
    });
    etat->fichiers().setFlip(true);
    const bool tournee = wxtest::attendre([&] { return verso->opacity() == 1 && recto->opacity() == 0; });
    QObject::disconnect(suivi);
    ASSERT_TRUE(tournee);
    // One frame between the two ends shows the faces did not change at once; a loaded machine
    // may draw no more than that in the turn's half second.
    EXPECT_GE(etapes, 1) << "the faces changed at once";
    EXPECT_LT(pire, 1e-6);
}

TEST_F(FenetreFichiersVue, TreeRowsAreInTheTerminalFaceInForce)
{
    montrerArbre();
    QQuickItem *rangee = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (rangee = element(QStringLiteral("rangee.main.cpp"))); }));
    for (const char *nom : {"nomRangee", "glypheRangee"}) {
        QQuickItem *texte = wxtest::trouver(rangee, QString::fromLatin1(nom));
        ASSERT_NE(texte, nullptr) << nom;
        EXPECT_EQ(texte->property("font").value<QFont>().family(), PaletteVue::instance().familleMono())
            << nom;
    }
}

TEST_F(FenetreFichiersVue, TheHeadlineAndTabsAreInTheTerminalFaceAndTheEmptyTextAtTenAndAHalf)
{
    etat->terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada"))});
    FenetreFichiers::ouvrirFenetreFichiers(*etat, std::nullopt, QStringLiteral("appeaux-fichiers"));
    QQuickItem *vide = visibleNomme(QStringLiteral("videFichiers"));
    ASSERT_NE(vide, nullptr);
    EXPECT_DOUBLE_EQ(vide->property("font").value<QFont>().pointSizeF(), PaletteVue::instance().pt(10.5));
    QQuickItem *chapeau = element(QStringLiteral("chapeauFichiers"));
    QQuickItem *onglet = element(QStringLiteral("onglet.touché"));
    ASSERT_TRUE(chapeau && onglet);
    QQuickItem *libelle = wxtest::trouver(onglet, QStringLiteral("libelleOnglet"));
    ASSERT_NE(libelle, nullptr);
    for (QQuickItem *texte : {chapeau, libelle})
        EXPECT_EQ(texte->property("font").value<QFont>().family(), PaletteVue::instance().familleMono())
            << texte->objectName().toStdString();
}

// Zen mode or another theme redraws the header's and the agent selector's accent in the colours
// in force, with nothing of the followed agent changed.
TEST_F(FenetreFichiersVue, TheAccentFollowsTheColoursInForce)
{
    const auto retour = qScopeGuard([] {
        Palette::setZen(false);
        Palette::setT(0);
        PaletteVue::instance().setZenT(0);
    });
    montrerArbre();
    QQuickItem *vue = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (vue = element(QStringLiteral("fenetreFichiers"))); }));
    QQuickItem *entete = wxtest::trouver(vue, QStringLiteral("enTeteNoeud"));
    QQuickItem *tuile =
        wxtest::trouver(element(QStringLiteral("selecteurAgent")), QStringLiteral("tuileGlyphe"));
    ASSERT_TRUE(entete && tuile);
    const auto accents = [&] {
        return std::pair(entete->property("accent").value<QColor>().name(),
                         tuile->parentItem()->property("accent").value<QColor>().name());
    };
    const QString nuit = PaletteVue::instance().orchestrator().name();
    EXPECT_EQ(accents(), std::pair(nuit, nuit));

    Palette::setZen(true);
    Palette::setT(1);
    PaletteVue::instance().setZenT(1);
    const QString zen = Palette::zenDe(Palette::Couleur::orchestrator).color().name();
    ASSERT_NE(zen, nuit) << "the fixture needs an accent that zen changes";
    // At once: the tree's own refreshes would redraw it later whatever the colours did.
    EXPECT_EQ(accents(), std::pair(zen, zen));
}

// A pinned card wears its agent's colour as the palette in force draws it: zen mode redraws its
// header, its preview's accent and, while it is focused, its frame at once.
TEST_F(FenetreFichiersVue, APinnedCardWearsItsAgentsColourInForce)
{
    const auto retour = qScopeGuard([] {
        Palette::setZen(false);
        Palette::setT(0);
        PaletteVue::instance().setZenT(0);
    });
    montrerArbre();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("notes.txt"));
    wxtest::ecrireFichier(chemin, "une\n");
    SelectionFichiers::montrerEnTexte(*etat, chemin);
    const QString id = etat->fichiers().cartes().constLast().id;
    etat->fenetres().setFocusId(id);
    QQuickItem *face = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (face = element(QStringLiteral("carteFichier.") + id)); }));
    QQuickItem *entete = wxtest::trouver(face, QStringLiteral("enTeteNoeud"));
    QQuickItem *chrome = wxtest::trouver(face, QStringLiteral("chromeCarteFichier"));
    QQuickItem *apercu = wxtest::trouver(face, QStringLiteral("apercuCarteFichier"));
    ASSERT_TRUE(entete && chrome && apercu);
    const auto accents = [&] {
        return QStringList{entete->property("accent").value<QColor>().name(),
                           chrome->property("accent").value<QColor>().name(),
                           apercu->property("accent").value<QColor>().name()};
    };
    const QString nuit = PaletteVue::instance().orchestrator().name();
    ASSERT_TRUE(wxtest::attendre([&] { return accents() == QStringList(3, nuit); })) << accents().join(' ').toStdString();

    Palette::setZen(true);
    Palette::setT(1);
    PaletteVue::instance().setZenT(1);
    const QString zen = Palette::zenDe(Palette::Couleur::orchestrator).color().name();
    ASSERT_NE(zen, nuit) << "the fixture needs an accent that zen changes";
    EXPECT_EQ(accents(), QStringList(3, zen));
    // For the eye: the card alone, wherever the camera stands.
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts/fichiers"));
    const QSharedPointer<QQuickItemGrabResult> image = face->grabToImage();
    ASSERT_TRUE(image);
    bool prete = false;
    QObject::connect(image.data(), &QQuickItemGrabResult::ready, [&] { prete = true; });
    ASSERT_TRUE(wxtest::attendre([&] { return prete; }));
    EXPECT_TRUE(image->image().save(wxtest::buildDir() + QStringLiteral("/artefacts/fichiers/carte-epinglee-zen.png")));
}

// A pinned card's frame is drawn in its accent: the focused one has a border and a glow in its
// agent's colour, the other a border in the stroke colour and no glow, its header still in the
// agent's colour. Another theme redraws both in its own colours.
TEST_F(FenetreFichiersVue, APinnedCardsFrameWearsItsAgentsColourWhileFocusedAndTheStrokeOtherwise)
{
    const auto retour = qScopeGuard([] {
        Palette::setTheme(ThemeCouleurs::nuit());
        PaletteVue::instance().rafraichir();
    });
    montrerArbre();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QStringList ids;
    for (const QString &nom : {QStringLiteral("une.txt"), QStringLiteral("deux.txt")}) {
        const QString chemin = dossier.filePath(nom);
        wxtest::ecrireFichier(chemin, "une\n");
        SelectionFichiers::montrerEnTexte(*etat, chemin);
        ids << etat->fichiers().cartes().constLast().id;
    }
    etat->fenetres().setFocusId(ids[0]);
    // The border's colour, the glow's colour ("" while there is none) and the header's accent.
    const auto cadre = [&](const QString &id) {
        QQuickItem *face = element(QStringLiteral("carteFichier.") + id);
        QQuickItem *chrome = face ? wxtest::trouver(face, QStringLiteral("chromeCarteFichier")) : nullptr;
        QQuickItem *bord = chrome ? wxtest::trouver(chrome, QStringLiteral("bordCarte")) : nullptr;
        QQuickItem *lueur = chrome ? wxtest::trouver(chrome, QStringLiteral("lueurCarte")) : nullptr;
        QQuickItem *entete = face ? wxtest::trouver(face, QStringLiteral("enTeteNoeud")) : nullptr;
        if (!bord || !lueur || !entete)
            return QStringList{QStringLiteral("absent")};
        return QStringList{bord->property("base").value<QColor>().name(QColor::HexArgb),
                           lueur->isVisible() ? lueur->property("couleur").value<QColor>().name() : QString(),
                           entete->property("accent").value<QColor>().name()};
    };
    const QString accentNuit = PaletteVue::instance().orchestrator().name();
    for (const auto &[nomTheme, theme] : {std::pair("nuit", &ThemeCouleurs::nuit()), std::pair("neon", &ThemeCouleurs::neon())}) {
        Palette::setTheme(*theme);
        PaletteVue::instance().rafraichir();
        const QString agent = PaletteVue::instance().orchestrator().name();
        const QString trait = PaletteVue::instance().stroke().name(QColor::HexArgb);
        const struct {
            QString id;
            QStringList attendu;
        } cas[] = {
            {ids[0], {PaletteVue::instance().orchestrator().name(QColor::HexArgb), agent, agent}},
            {ids[1], {trait, QString(), agent}},
        };
        for (const auto &c : cas)
            EXPECT_TRUE(wxtest::attendre([&] { return cadre(c.id) == c.attendu; }))
                << nomTheme << " " << c.id.toStdString() << ": "
                << cadre(c.id).join(u'|').toStdString() << " instead of " << c.attendu.join(u'|').toStdString();
    }
    EXPECT_NE(PaletteVue::instance().orchestrator().name(), accentNuit) << "the fixture needs a theme of another accent";
}

// Folding and unfolding the preview pane eases the inspector out and in; with reduced motion it
// goes and comes at once.
TEST_F(FenetreFichiersVue, ThePreviewPaneFoldsAndUnfoldsWithItsEase)
{
    SelectionFichiers::selectionnerFichier(*etat, montrerArbre());
    QQuickItem *volet = visibleNomme(QStringLiteral("voletInspecteur"));
    ASSERT_NE(volet, nullptr);
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    for (const bool reduit : {false, true}) {
        MouvementReduit::simuler(reduit);
        SelectionFichiers::basculerApercuFichiers(*etat);
        if (reduit) {
            EXPECT_FALSE(volet->isVisible()) << "reduced motion: it folds at once";
        } else {
            EXPECT_TRUE(volet->isVisible() && volet->opacity() > 0.5) << "it folded at once";
            EXPECT_TRUE(wxtest::attendre([&] { return !volet->isVisible(); }));
        }
        SelectionFichiers::basculerApercuFichiers(*etat);
        if (reduit) {
            EXPECT_TRUE(volet->isVisible() && volet->opacity() == 1) << "reduced motion: it unfolds at once";
        } else {
            EXPECT_LT(volet->opacity(), 0.5) << "it unfolded at once";
            EXPECT_TRUE(wxtest::attendre([&] { return volet->isVisible() && volet->opacity() == 1; }));
        }
    }
}

// Switching the review on cross-fades the preview into the diff review, and switching it off
// brings the preview back the same way; with reduced motion each takes the other's place at once.
TEST_F(FenetreFichiersVue, TheReviewAndThePreviewCrossFadeWhenTheReviewIsSwitched)
{
    SelectionFichiers::selectionnerFichier(*etat, montrerArbre());
    QQuickItem *apercu = visibleNomme(QStringLiteral("voletApercu"));
    ASSERT_NE(apercu, nullptr);
    QQuickItem *revue = element(QStringLiteral("vueRevueDiff"));
    ASSERT_NE(revue, nullptr);
    ASSERT_FALSE(revue->isVisible());
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    // (the face coming, the face going): the one coming is there whole once the ease is over.
    const auto croisement = [](QQuickItem *vient, QQuickItem *part, bool reduit) {
        if (reduit) {
            EXPECT_TRUE(vient->isVisible() && vient->opacity() == 1) << "reduced motion: it came at once";
            EXPECT_FALSE(part->isVisible()) << "reduced motion: the other went at once";
            return;
        }
        EXPECT_TRUE(!vient->isVisible() || vient->opacity() < 0.5) << "it came at once";
        EXPECT_TRUE(part->isVisible() && part->opacity() > 0.5) << "the other went at once";
        EXPECT_TRUE(wxtest::attendre([&] { return vient->opacity() == 1 && !part->isVisible(); }));
    };
    for (const bool reduit : {false, true}) {
        MouvementReduit::simuler(reduit);
        etat->revueDiff().basculerRevueFichiers();
        ASSERT_TRUE(etat->revueDiff().store().actif());
        croisement(revue, apercu, reduit);
        EXPECT_TRUE(revue->isEnabled());
        etat->revueDiff().basculerRevueFichiers();
        ASSERT_FALSE(etat->revueDiff().store().actif());
        EXPECT_FALSE(revue->isEnabled()) << "the review going still takes the pointer";
        croisement(apercu, revue, reduit);
    }
}

// A preview read again from its changed file fades in; with reduced motion it is there at once.
TEST_F(FenetreFichiersVue, APreviewReadAgainFadesIn)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("notes.txt"));
    wxtest::ecrireFichier(chemin, "une\n");
    montrerArbre();
    SelectionFichiers::selectionnerFichier(*etat, chemin);
    QQuickItem *apercu = visibleNomme(QStringLiteral("inspecteurFichiers"));
    ASSERT_NE(apercu, nullptr);
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    for (const bool reduit : {false, true}) {
        MouvementReduit::simuler(reduit);
        QSignalSpy relu(&etat->fichiers(), &FichiersStore::contenuChanged);
        wxtest::ecrireFichier(chemin, reduit ? "trois\n" : "deux\n");
        ASSERT_TRUE(relu.wait(10000)) << "reduced motion " << reduit;
        if (reduit) {
            EXPECT_EQ(apercu->opacity(), 1) << "reduced motion: the preview is there at once";
        } else {
            EXPECT_LT(apercu->opacity(), 1) << "the preview was there at once";
            EXPECT_TRUE(wxtest::attendre([&] { return apercu->opacity() == 1; }));
        }
    }
}

// A pinned card closed fades out where it stood, still showing its file; with reduced motion it
// goes at once.
TEST_F(FenetreFichiersVue, AClosedPinnedCardFadesOutWhereItStood)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("notes.txt"));
    wxtest::ecrireFichier(chemin, "une\n");
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    for (const bool reduit : {false, true}) {
        SelectionFichiers::montrerEnTexte(*etat, chemin);
        const QString id = etat->fichiers().cartes().constLast().id;
        QPointer<QQuickItem> carte = visibleNomme(QStringLiteral("carte.") + id);
        ASSERT_NE(carte, nullptr);
        ASSERT_TRUE(wxtest::attendre([&] { return carte->opacity() == 1; }));
        QQuickItem *face = wxtest::trouver(carte, QStringLiteral("carteFichier.") + id);
        ASSERT_NE(face, nullptr);
        const QRectF avant = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
        MouvementReduit::simuler(reduit);
        SelectionFichiers::fermerCarteFichier(*etat, id);
        EXPECT_TRUE(etat->fichiers().cartes().isEmpty());
        if (reduit) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(carte.isNull() || !carte->isVisible()) << "reduced motion: it went at once";
        } else {
            ASSERT_TRUE(!carte.isNull() && carte->opacity() > 0.5) << "it went at once";
            // Halfway, still where it stood and as it was.
            ASSERT_TRUE(wxtest::attendre([&] { return carte.isNull() || carte->opacity() < 0.5; }));
            ASSERT_FALSE(carte.isNull()) << "it went before it faded";
            EXPECT_EQ(face->mapRectToScene(QRectF(0, 0, face->width(), face->height())), avant);
            QQuickItem *entete = wxtest::trouver(face, QStringLiteral("enTeteNoeud"));
            ASSERT_NE(entete, nullptr);
            EXPECT_EQ(entete->property("titreTexte").toString(), QStringLiteral("notes.txt"));
            EXPECT_FALSE(carte->isEnabled());
        }
        EXPECT_TRUE(wxtest::attendre([&] { return carte.isNull(); }));
    }
}

} // namespace
