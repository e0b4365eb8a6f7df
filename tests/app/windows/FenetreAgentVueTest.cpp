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
    // No tool mark: the role's symbol on its tile.
    EXPECT_TRUE(wxtest::trouver(element("enTeteNoeud"), "tuileGlyphe")->isVisible());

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
