#include "../state/EtatDeTest.h"

#include "drawing/StoreDessin.h"
#include "mainwindow/OutilsVues.h"
#include "shell/Traduction.h"
#include "terminals/AnimationCarte.h"

#include "support/ElementsQuick.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// One drawing view alone in a window, over the cockpit's own drawing store.
class VuesDessin : public wxtest::EtatDeTest {
protected:
    StoreDessin &d = StoreDessin::partage();
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        TypesQml::enregistrer();
        remettre();
    }
    void TearDown() override
    {
        vue.reset();
        remettre();
        EtatDeTest::TearDown();
    }
    void remettre()
    {
        d.setAimantGrille(false);
        d.setBarreVisible(false);
        d.setOutilEnMain(false);
    }
    void montrer(const QString &qml, QSize taille)
    {
        vue = std::make_unique<QQuickView>();
        TypesQml::equiper(*vue->engine());
        vue->setResizeMode(QQuickView::SizeRootObjectToView);
        vue->setSource(QUrl(QStringLiteral("qrc:/wexmoor/drawing/") + qml));
        ASSERT_EQ(vue->status(), QQuickView::Ready) << vue->errors().value(0).toString().toStdString();
        vue->resize(taille);
        vue->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(vue->rootObject(), nom); }

    std::unique_ptr<QQuickView> vue;
};

TEST_F(VuesDessin, TheSettingsPanelSwitchesTheStoresValues)
{
    montrer(QStringLiteral("BarreDessinPanneau.qml"), {420, 640});
    struct Cas {
        const char *titre;
        std::function<bool()> valeur;
    };
    const Cas cas[] = {
        {"Aimanter à la grille", [&] { return d.aimantGrille(); }},
        {"Garder l'outil en main", [&] { return d.outilEnMain(); }},
        {"Barre d'outils de dessin", [&] { return d.barreVisible(); }},
    };
    for (const Cas &c : cas) {
        QQuickItem *bascule = element(QStringLiteral("bascule.") + QString::fromUtf8(c.titre));
        ASSERT_NE(bascule, nullptr) << c.titre;
        EXPECT_FALSE(c.valeur()) << c.titre;
        wxtest::cliquer(*vue, bascule);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.valeur(); }, 2000)) << c.titre;
        EXPECT_TRUE(bascule->property("checked").toBool()) << c.titre;
    }
    // Hiding the bar from the panel gives the pointer back to the selection.
    d.setOutil(OutilDessin::crayon);
    wxtest::cliquer(*vue, element(QStringLiteral("bascule.Barre d'outils de dessin")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.barreVisible(); }, 2000));
    EXPECT_EQ(d.outilCourant(), OutilDessin::selection);
}

TEST_F(VuesDessin, TheToolBarChoosesAndUndoes)
{
    montrer(QStringLiteral("BarreDessin.qml"), {60, 460});
    QQuickItem *annuler = element(QStringLiteral("annulerDessin"));
    ASSERT_NE(annuler, nullptr);
    const bool pile = d.peutAnnuler();
    EXPECT_EQ(annuler->isEnabled(), pile);
    // A screen reader hears the buttons' short names, the pointer sees the longer tooltips.
    struct Nom {
        const char *bouton, *nom, *aide;
    };
    for (const Nom &n :
         {Nom{"annulerDessin", "Annuler le dessin", "Annuler le dernier geste de dessin"},
          Nom{"terminalDessin", "Ouvrir un terminal", "Ouvrir un terminal dans le dossier de la scène"}}) {
        QQuickItem *b = element(QString::fromLatin1(n.bouton));
        ASSERT_NE(b, nullptr) << n.bouton;
        // The button a screen reader presses is the pointer area the button draws over itself.
        QAccessibleInterface *a = nullptr;
        for (QQuickItem *enfant : b->childItems())
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(enfant);
                i && i->role() == QAccessible::Button)
                a = i;
        ASSERT_NE(a, nullptr) << n.bouton;
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(n.nom)) << n.bouton;
        EXPECT_EQ(b->property("aide").toString(), QString::fromUtf8(n.aide)) << n.bouton;
    }

    wxtest::cliquer(*vue, element(QStringLiteral("outil.ellipse")));
    EXPECT_EQ(d.outilCourant(), OutilDessin::ellipse);
    wxtest::cliquer(*vue, element(QStringLiteral("outil.ellipse")));
    EXPECT_EQ(d.outilCourant(), OutilDessin::selection) << "the current tool again gives the hand back";

    d.setOutil(OutilDessin::ellipse);
    d.commencer({0, 0});
    d.poursuivre({60, 40});
    d.terminer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return annuler->isEnabled(); }, 2000));
    const auto n = d.formes().size();
    wxtest::cliquer(*vue, annuler);
    EXPECT_EQ(d.formes().size(), n - 1);
}

// The bar slides on a spring of 0.32 s at 0.82 of critical damping, and a slow drag of the
// hidden tab opens it past 0.15 of its 58-point run.
TEST_F(VuesDessin, TheBarSlidesOnItsSpringAndTheTabOpensPastItsThreshold)
{
    montrer(QStringLiteral("SurfacesDessin.qml"), {400, 500});
    QObject *ressort = vue->rootObject()->findChild<QObject *>(QStringLiteral("ressortBarre"));
    ASSERT_NE(ressort, nullptr);
    const AnimationsCarte::RessortQt attendu = AnimationsCarte::ressortQt(0.32, 0.82);
    EXPECT_NEAR(ressort->property("spring").toDouble(), attendu.spring, 1e-3);
    EXPECT_NEAR(ressort->property("damping").toDouble(), attendu.damping, 1e-3);

    struct Cas {
        int glisse;
        bool ouverte;
    };
    for (const Cas c : {Cas{10, true}, Cas{8, false}, Cas{0, true}}) {
        d.setBarreVisible(false);
        QQuickItem *languette = element(QStringLiteral("languetteDessin"));
        ASSERT_NE(languette, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return languette->isVisible(); }, 2000));
        const QPoint depart = languette->mapToScene(QPointF(5, languette->height() / 2)).toPoint();
        QTest::mousePress(vue.get(), Qt::LeftButton, {}, depart);
        for (int dx = 1; dx <= c.glisse; ++dx)
            QTest::mouseMove(vue.get(), depart + QPoint(dx, 0), 10);
        QTest::mouseRelease(vue.get(), Qt::LeftButton, {}, depart + QPoint(c.glisse, 0), 10);
        EXPECT_EQ(d.barreVisible(), c.ouverte) << "a slow drag of " << c.glisse << " points (0: a tap)";
    }
}

// The text in edit is typed at the shape's own size, as the painted text lies, halves kept.
TEST_F(VuesDessin, TheEditorTypesAtTheShapesOwnSize)
{
    montrer(QStringLiteral("EditeurTexteDessin.qml"), {400, 300});
    for (const double taille : {13.5, 19.0, 40.25}) {
        StoreDessin::Style style = d.style();
        style.tailleTexte = taille;
        d.setStyle(style);
        d.poserTexte({20, 20});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return element(QStringLiteral("editeurTexteDessin"))->isVisible(); }, 2000));
        wxtest::verifierTailles(vue->rootObject(), {{"editeurTexteDessin", taille}});
        d.finirEdition();
    }
}

// The inspector's size buttons draw their « A » at the size capped at 30, in medium weight;
// sizes and thicknesses are named for a screen reader; the panel casts its shadow.
TEST_F(VuesDessin, TheInspectorsButtonsKeepTheirSizesAndNames)
{
    d.setOutil(OutilDessin::texte);
    montrer(QStringLiteral("PanneauStyleDessin.qml"), {260, 900});
    const auto nomLu = [](QQuickItem *bouton) {
        for (QQuickItem *enfant : bouton->childItems())
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(enfant);
                i && i->role() == QAccessible::Button)
                return i->text(QAccessible::Name);
        return QString();
    };
    const auto texteDe = [](QQuickItem *bouton) -> QQuickItem * {
        for (QQuickItem *enfant : bouton->childItems())
            if (enfant->isVisible() && enfant->property("text").toString() == QLatin1String("A"))
                return enfant;
        return nullptr;
    };
    for (const int taille : {12, 19, 28, 40, 56}) {
        QQuickItem *bouton = element(QStringLiteral("taille.%1").arg(taille));
        ASSERT_NE(bouton, nullptr) << taille;
        QQuickItem *a = texteDe(bouton);
        ASSERT_NE(a, nullptr) << taille;
        EXPECT_NEAR(wxtest::pixels(wxtest::police(a)), std::min(taille, 30), 0.01) << taille;
        EXPECT_EQ(wxtest::police(a).weight(), QFont::Medium) << taille;
        EXPECT_EQ(nomLu(bouton), Lf(QStringLiteral("Taille %lld"), {taille})) << taille;
    }
    for (const double epaisseur : {1.5, 2.5, 4.5}) {
        QQuickItem *bouton = element(QStringLiteral("epaisseur.%1").arg(epaisseur));
        ASSERT_NE(bouton, nullptr) << epaisseur;
        EXPECT_EQ(nomLu(bouton), Lf(QStringLiteral("Épaisseur %.1f"), {epaisseur})) << epaisseur;
    }
    QQuickItem *ombre = element(QStringLiteral("ombreStyle"));
    ASSERT_NE(ombre, nullptr) << "the panel casts no shadow";
    EXPECT_DOUBLE_EQ(ombre->property("flou").toDouble(), 14);
    EXPECT_DOUBLE_EQ(ombre->property("decalageY").toDouble(), 4);
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.3, 0.01);
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts"));
    vue->grabWindow().save(wxtest::buildDir() + QStringLiteral("/artefacts/inspecteur-dessin.png"));
}

} // namespace
