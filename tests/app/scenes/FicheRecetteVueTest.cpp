#include "../state/EtatDeTest.h"

#include "mainwindow/OutilsVues.h"
#include "scenes/FicheRecette.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/RecettesStore.h"
#include "state/HudStore.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TaillesTextes.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The recipe editor over a 1000 × 700 view, on a scene with one claude terminal in ~/site and
// one saved document; the scene's capture is the test's (the scene lists the open terminals).
class FicheRecetteVue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(maison.isValid());
        AppState &app = construire();
        RecettesStore &store = OperationsRecettes::installer(app, maison.path());
        store.crochets.capturerSceneCourante = [&app] {
            QList<SceneWorkspace> scenes = app.geo().scenes();
            for (SceneWorkspace &s : scenes) {
                s.terminaux.clear();
                for (const SessionTerminal &t : app.terminaux().sessions())
                    s.terminaux.append(t.sessionId);
            }
            app.geo().setScenes(scenes);
        };
        SessionTerminal t = wxtest::session("term.1", "Orion");
        t.cwd = maison.path() + "/site";
        app.terminaux().setSessions({t});
        app.fenetres().setDocs(
            {{.docId = "doc.1", .url = QUrl::fromLocalFile(maison.path() + "/site/plan.md")}});

        TypesQml::enregistrer();
        TypesQml::equiper(*vue.engine());
        vue.setInitialProperties({{"app", QVariant::fromValue<QObject *>(&app)}});
        vue.setResizeMode(QQuickView::SizeRootObjectToView);
        vue.setSource(QUrl(QStringLiteral("qrc:/wexmoor/windows/FicheRecetteOverlay.qml")));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.resize(1000, 700);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    }
    void TearDown() override
    {
        fiche().fermer();
        EtatDeTest::TearDown();
    }
    FicheRecette &fiche() { return FicheRecette::partage(); }
    void ouvrir()
    {
        fiche().ouvrir(*etat);
        ASSERT_TRUE(wxtest::attendre([&] { return vue.rootObject()->opacity() == 1; }));
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(vue.rootObject(), nom); }
    bool montre(const QString &nom)
    {
        QQuickItem *e = element(nom);
        return e && e->isVisible();
    }
    QString titre(int i)
    {
        return fiche().lignes()->data(fiche().lignes()->index(i), LignesRecette::titre).toString();
    }

    QTemporaryDir maison;
    QQuickView vue;
};

TEST_F(FicheRecetteVue, OpensOnTheSceneWithATerminalAndADocumentRowAndTheNameFocused)
{
    EXPECT_FALSE(vue.rootObject()->isVisible()) << "closed: nothing drawn";
    ouvrir();
    ASSERT_EQ(fiche().apercu().size(), 2);
    QQuickItem *nom = element("nomRecette");
    ASSERT_NE(nom, nullptr);
    EXPECT_EQ(nom->property("text").toString(), etat->geo().sceneCourante().nom);
    EXPECT_TRUE(wxtest::attendre([&] { return nom->hasActiveFocus(); }))
        << "the name field takes the keyboard";
    EXPECT_TRUE(montre("dossierLigne:0"));
    EXPECT_FALSE(montre("cheminLigne:0"));
    EXPECT_TRUE(montre("cheminLigne:1"));
    EXPECT_FALSE(montre("dossierLigne:1"));
    EXPECT_EQ(element("cheminLigne:1")->property("text").toString(), maison.path() + "/site/plan.md");
}

TEST_F(FicheRecetteVue, EachTextIsDrawnAtItsSizeHalfPointsKept)
{
    ouvrir();
    wxtest::verifierTailles(vue.rootObject(), {{"sousTitreFicheRecette", 10},
                                               {"nomRecette", 13},
                                               {"titreLigne:0", 11.5},
                                               {"placeLigne:0", 10},
                                               {"faceAgentLigne:0", 11.5},
                                               {"dossierLigne:0", 11.5},
                                               {"titreLigne:1", 11.5},
                                               {"cheminLigne:1", 11.5},
                                               {"annulerFicheRecette", 12},
                                               {"libelleEnregistrerFicheRecette", 12}});
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    EXPECT_TRUE(vue.grabWindow().save(artefacts + QStringLiteral("/fiche-recette.png")));
}

TEST_F(FicheRecetteVue, TypingInAFolderFieldRewritesTheRowAndItsTitle)
{
    ouvrir();
    QQuickItem *dossier = element("dossierLigne:0");
    ASSERT_NE(dossier, nullptr);
    wxtest::cliquer(vue, dossier);
    ASSERT_TRUE(wxtest::attendre([&] { return dossier->hasActiveFocus(); }));
    QTest::keyClick(&vue, Qt::Key_A, Qt::ControlModifier);
    for (const char c : QByteArrayView("api"))
        QTest::keyClick(&vue, c);
    EXPECT_EQ(fiche().apercu()[0].dossier, "api");
    EXPECT_EQ(titre(0), AgentCLI::claude().titre + " · api");
    QTest::keyClick(&vue, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&vue, Qt::Key_Backspace);
    EXPECT_EQ(fiche().apercu()[0].dossier, QString()) << "an emptied field stores an empty folder";
    EXPECT_EQ(titre(0), AgentCLI::claude().titre);
}

TEST_F(FicheRecetteVue, TheAgentMenuOffersTheCatalogueAndWritesTheChosenTool)
{
    ouvrir();
    wxtest::cliquer(vue, element("agentLigne:0"));
    QQuickItem *codex = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (codex = wxtest::trouver(vue.contentItem(), "agent:codex")); }))
        << "the menu lists the catalogue";
    ASSERT_TRUE(wxtest::attendre([&] { return codex->isVisible() && codex->height() > 0; }));
    wxtest::cliquer(vue, codex);
    ASSERT_TRUE(wxtest::attendre([&] { return fiche().apercu()[0].cli == "codex"; }));
    EXPECT_EQ(titre(0), AgentCLI::codex().titre + " · site");
}

// Without a pointer: the agent picker is a stop of Tab that Space, Return and a reader's Press
// open; the arrows and Return choose in its menu.
TEST_F(FicheRecetteVue, TheAgentPickerOpensFromTheKeyboardAndAReader)
{
    ouvrir();
    QQuickItem *choix = element("agentLigne:0");
    ASSERT_NE(choix, nullptr);
    QQuickItem *codex = nullptr;
    const auto ouvert = [&] {
        return wxtest::attendre([&] {
            codex = wxtest::trouver(vue.contentItem(), "agent:codex");
            return codex && codex->isVisible() && codex->height() > 0;
        });
    };
    const auto fermer = [&] {
        QTest::keyClick(&vue, Qt::Key_Escape);
        return wxtest::attendre([&] { return !codex->isVisible(); });
    };
    ASSERT_TRUE(wxtest::presserCommeUnLecteur(choix)) << "no Press";
    ASSERT_TRUE(ouvert()) << "the reader's Press opened no menu";
    ASSERT_TRUE(fermer());
    for (const Qt::Key touche : {Qt::Key_Space, Qt::Key_Return}) {
        ASSERT_TRUE(wxtest::tabJusqua(vue, choix)) << "Tab never reaches the picker";
        QTest::keyClick(&vue, touche);
        ASSERT_TRUE(ouvert()) << QKeySequence(touche).toString().toStdString() << " opened no menu";
        if (touche == Qt::Key_Space) {
            ASSERT_TRUE(fermer());
        }
    }
    // Down until codex is lit, then Return.
    QStringList vus;
    while (!codex->property("highlighted").toBool()) {
        QTest::keyClick(&vue, Qt::Key_Down);
        QQuickItem *ici = vue.activeFocusItem();
        const QString nom = ici ? ici->objectName() : QString();
        ASSERT_FALSE(vus.contains(nom))
            << "Down came round without lighting codex: " << vus.join(' ').toStdString();
        vus << nom;
    }
    QTest::keyClick(&vue, Qt::Key_Return);
    ASSERT_TRUE(wxtest::attendre([&] { return fiche().apercu()[0].cli == "codex"; }));
}

TEST_F(FicheRecetteVue, RemovingEveryRowShowsTheEmptyTextAndDisablesSaving)
{
    ouvrir();
    EXPECT_FALSE(montre("ficheRecetteVide"));
    EXPECT_EQ(element("enregistrerFicheRecette")->opacity(), 1);
    wxtest::cliquer(vue, element("retirerLigne:1"));
    ASSERT_TRUE(wxtest::attendre([&] { return fiche().apercu().size() == 1; }));
    wxtest::cliquer(vue, element("retirerLigne:0"));
    ASSERT_TRUE(wxtest::attendre([&] { return fiche().apercu().isEmpty(); }));
    EXPECT_TRUE(montre("ficheRecetteVide"));
    EXPECT_EQ(element("enregistrerFicheRecette")->opacity(), 0.5);
    wxtest::cliquer(vue, element("enregistrerFicheRecette"));
    QTest::keyClick(&vue, Qt::Key_Return);
    EXPECT_TRUE(fiche().visible());
    EXPECT_FALSE(QFile::exists(maison.path() + "/.config/harlune/recettes.json"));
}

TEST_F(FicheRecetteVue, EveryWayOutClosesWithoutSaving)
{
    const struct {
        const char *quoi;
        std::function<void()> geste;
    } sorties[] = {
        {"the close button", [&] { wxtest::cliquer(vue, element("fermerFicheRecette")); }},
        {"Annuler", [&] { wxtest::cliquer(vue, element("annulerFicheRecette")); }},
        {"Escape", [&] { QTest::keyClick(&vue, Qt::Key_Escape); }},
        {"the backdrop", [&] { QTest::mouseClick(&vue, Qt::LeftButton, {}, QPoint(20, 20)); }},
    };
    for (const auto &s : sorties) {
        ouvrir();
        s.geste();
        EXPECT_TRUE(wxtest::attendre([&] { return !fiche().visible(); })) << s.quoi;
    }
    EXPECT_FALSE(QFile::exists(maison.path() + "/.config/harlune/recettes.json"));
    EXPECT_FALSE(etat->hud().toast()) << "no toast";
}

} // namespace
