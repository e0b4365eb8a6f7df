#include "../state/EtatDeTest.h"

#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "mainwindow/OutilsVues.h"
#include "shell/AgentFeedStore.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "windows/FenetresStore.h"
#include "windows/ModeleFenetreAgent.h"

#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>

namespace {

// The coder's window card alone in a 480 × 360 view.
class FenetreAgentVue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        app.fenetres().setFenetres({{.kind = AgentKind::Codeur, .rang = 1}});
        TypesQml::enregistrer();
        TypesQml::equiper(*vue.engine());
        vue.setInitialProperties(
            {{"app", QVariant::fromValue<QObject *>(&app)}, {"role", QStringLiteral("codeur")}});
        vue.setResizeMode(QQuickView::SizeRootObjectToView);
        vue.setSource(QUrl(QStringLiteral("qrc:/wexmoor/windows/FenetreAgentView.qml")));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.resize(480, 360);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
        modele = vue.rootObject()->property("modele").value<ModeleFenetreAgent *>();
        ASSERT_NE(modele, nullptr);
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(vue.rootObject(), nom); }
    QString texte(const QString &nom) { return element(nom)->property("text").toString(); }

    QQuickView vue;
    ModeleFenetreAgent *modele = nullptr;
};

TEST_F(FenetreAgentVue, TheCoderIsForgeWithItsStreamInFrontAndItsIdentityBehind)
{
    EXPECT_EQ(modele->nomEquipage(), QStringLiteral("Forge"));
    EXPECT_EQ(modele->symbole(), QStringLiteral("hammer.fill"));
    EXPECT_EQ(modele->accent(), Palette::couleur(Palette::Couleur::forge));
    EXPECT_EQ(modele->etiquette(), QStringLiteral("Fenêtre Forge — ") + AgentKinds::title(AgentKind::Codeur));
    EXPECT_EQ(texte("nomAgent"), QStringLiteral("Forge"));
    EXPECT_EQ(texte("surtitreAgent"), AgentKinds::title(AgentKind::Codeur).toUpper());
    EXPECT_TRUE(element("bulleResume")->isVisible()) << "shown with an empty summary";
    // No tool mark: the role's symbol, bold and white, on its tile; 10 points in the header.
    QQuickItem *entete = element("enTeteNoeud");
    EXPECT_TRUE(wxtest::trouver(entete, "tuileGlyphe")->isVisible());
    const QFont symbole = wxtest::trouver(entete, "symboleGlyphe")->property("font").value<QFont>();
    EXPECT_TRUE(symbole.bold());
    EXPECT_DOUBLE_EQ(symbole.pointSizeF(), PaletteVue::instance().pt(10 * 1.25));

    // The stream in front follows the role's log.
    etat->agentFeed().appendLog(AgentKind::Codeur,
                                LogLine::nouvelle(QStringLiteral("✓"), QStringLiteral("tests verts")), 200);
    ASSERT_TRUE(
        wxtest::attendre([&] { return element("fluxEnAttente") && !element("fluxEnAttente")->isVisible(); }));

    // Working: the comet runs; turned over: the identity sheet faces the user, the stream stays.
    etat->agentFeed().setStatus(AgentKind::Codeur, AgentStatus::Working);
    EXPECT_EQ(modele->etat(), QStringLiteral("travaille"));
    EXPECT_TRUE(element("cometeDeTravail")->property("actif").toBool());
    QQuickItem *flux = element("fluxTerminal");
    modele->retourner();
    EXPECT_TRUE(modele->flipped());
    ASSERT_TRUE(wxtest::attendre([&] { return element("facesAgent")->property("auRepos").toBool(); }));
    EXPECT_EQ(element("fluxTerminal"), flux) << "the stream is never rebuilt by a flip";

    modele->fermer();
    EXPECT_FALSE(etat->fenetres().estOuverte(AgentKind::Codeur));
}

// The header's tile is shaded along its diagonal, strongest at the top leading corner: the other
// two corners lie halfway and come out alike, where a top-to-bottom shade would part them.
TEST_F(FenetreAgentVue, TheGlyphTileIsShadedFromItsTopLeadingCorner)
{
    QQuickItem *entete = element("enTeteNoeud");
    QQuickItem *tuile = wxtest::trouver(entete, "tuileGlyphe");
    ASSERT_NE(tuile, nullptr);
    // The symbol set aside, so that only the shade is read.
    wxtest::trouver(entete, "symboleGlyphe")->setVisible(false);
    QImage image;
    const QRectF cadre = tuile->mapRectToScene(QRectF(0, 0, tuile->width(), tuile->height()));
    ASSERT_EQ(cadre.size(), QSizeF(20, 20));
    const auto coin = [&](double fx, double fy) {
        return image.pixelColor((cadre.topLeft() + QPointF(fx * 20, fy * 20)).toPoint());
    };
    const auto ecart = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // A corner's distance from the card's ground behind the tile: how much accent shows there.
    QColor fond;
    ASSERT_TRUE(wxtest::attendre([&] {
        image = vue.grabWindow();
        fond = image.pixelColor((cadre.topLeft() + QPointF(-3, 10)).toPoint());
        return ecart(coin(0.2, 0.2), fond) > 40;
    })) << "the tile drawn";
    const int haut = ecart(coin(0.2, 0.2), fond), droite = ecart(coin(0.8, 0.2), fond),
              gauche = ecart(coin(0.2, 0.8), fond), bas = ecart(coin(0.8, 0.8), fond);
    EXPECT_GT(haut, droite + 15);
    EXPECT_GT(droite, bas + 15);
    EXPECT_LE(std::abs(droite - gauche), 8) << "top trailing " << droite << ", bottom leading " << gauche;
}

// A long title wraps to two lines and then shrinks, down to 0.55 of its 27 points, before it is
// cut; a short one keeps its size.
TEST_F(FenetreAgentVue, TheBackFacesTitleWrapsThenShrinks)
{
    modele->retourner();
    struct Cas {
        const char *nom;
        QString titre;
        bool reduit;
    };
    const Cas cas[] = {
        {"short", QStringLiteral("Refonte"), false},
        {"long",
         QStringLiteral("Refonte complète du parseur de configuration et de ses tests de non-régression"),
         true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        etat->fenetres().setFenetres(
            {{.kind = AgentKind::Codeur, .rang = 1, .flipped = true, .titre = c.titre}});
        QQuickItem *titre = element("titreAgent");
        ASSERT_TRUE(wxtest::attendre([&] { return titre->property("text").toString() == c.titre; }));
        const int taille = titre->property("fontInfo").toMap().value("pixelSize").toInt();
        EXPECT_LE(titre->property("lineCount").toInt(), 2);
        if (c.reduit) {
            EXPECT_LT(taille, 27);
            EXPECT_GE(taille, 27 * 0.55);
        } else {
            EXPECT_EQ(taille, 27);
            // The symbol stands on the title's first baseline (Qt does not announce the
            // baseline of a text it shrinks to fit, so only a title at its full size shows it).
            QQuickItem *symbole = element("symboleTitreAgent");
            EXPECT_TRUE(wxtest::attendre([&] {
                return std::abs(symbole->mapToScene(QPointF(0, symbole->baselineOffset())).y() -
                                titre->mapToScene(QPointF(0, titre->baselineOffset())).y()) < 0.5;
            }));
        }
    }
}

// Another theme or zen mode redraws the role accent with nothing else of the window changed.
TEST_F(FenetreAgentVue, TheRoleAccentFollowsTheColoursInForce)
{
    const ThemeCouleurs theme = Palette::theme();
    const auto retour = qScopeGuard([&] {
        Palette::setTheme(theme);
        PaletteVue::instance().rafraichir();
    });
    const auto accent = [&] { return element("enTeteNoeud")->property("accent").value<QColor>().name(); };
    const QString avant = accent();
    EXPECT_EQ(avant, Palette::couleur(Palette::Couleur::forge).name());
    ThemeCouleurs autre = theme;
    autre.forge = {1, 0.2, 0.2, 1};
    Palette::setTheme(autre);
    PaletteVue::instance().rafraichir();
    EXPECT_TRUE(wxtest::attendre([&] { return accent() == QStringLiteral("#ff3333"); }))
        << accent().toStdString();
}

} // namespace
