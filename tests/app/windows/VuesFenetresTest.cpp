#include "app/state/EtatDeTest.h"
#include "app/terminals/SurfaceScriptee.h"

#include "aviary/OperationsDocuments.h"
#include "canvas/ModeleSorties.h"
#include "kit/transfer/Becquee.h"
#include "mainwindow/VueRacine.h"
#include "mcp/CockpitMCP.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/ResumesCrew.h"
#include "platform/MouvementReduit.h"
#include "scenes/LayoutStore.h"
#include "shell/AppDelegate.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/ModeleMiniCarte.h"
#include "windows/OperationsFenetres.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

// The cockpit's root view past its welcome, 1440 × 900, with three notes on the canvas.
class VuesFenetres : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        fermer();
        EtatDeTest::TearDown();
    }
    void fermer()
    {
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        etat.reset();
    }
    // The lowest value `mesure` takes until `fini` holds.
    static double plusBasJusqua(const std::function<double()> &mesure, const std::function<bool()> &fini)
    {
        double bas = mesure();
        EXPECT_TRUE(wxtest::attendre([&] {
            bas = std::min(bas, mesure());
            return fini();
        }));
        return bas;
    }
    QQuickWindow *ouvrir(const std::function<void(AppState &)> &avant = {})
    {
        AppState &app = construire();
        const QDateTime t = horloge->maintenant();
        app.setNotes({{"A", "premiere", t}, {"B", "deuxieme", t}, {"C", "troisieme", t}});
        if (avant)
            avant(app);
        vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
        AppDelegate::installerRacine(
            QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
            {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
             {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        delegue->applicationDidFinishLaunching();
        QQuickWindow *w = delegue->window();
        if (!w)
            return nullptr;
        w->setGeometry(0, 0, 1440, 900);
        wxtest::attendre([&] {
            return w->size() == QSize(1440, 900) &&
                   wxtest::trouver(w->contentItem(), QStringLiteral("monde"));
        });
        app.setAccueilVisible(false);
        return w;
    }
    QQuickItem *element(const QString &nom) const
    {
        return wxtest::trouver(delegue->window()->contentItem(), nom);
    }
    QPoint centre(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
};

TEST_F(VuesFenetres, TheMinimapShowsTheWindowsThenFadesAndAClickFocusesOne)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("miniCarte")) != nullptr; }));
    QQuickItem *mini = element(QStringLiteral("miniCarte"));
    QQuickItem *carte = element(QStringLiteral("miniCarteCarte"));
    EXPECT_EQ(mini->mapToScene(QPointF(mini->width(), mini->height())), QPointF(1440 - 18, 900 - 74));
    EXPECT_EQ(QSizeF(mini->width(), mini->height()), QSizeF(108, 66));
    EXPECT_EQ(mini->property("modele").value<QObject *>()->property("libelle"),
              QStringLiteral("Plan des fenêtres — 3 ouverte(s)"));
    ASSERT_TRUE(wxtest::attendre([&] { return carte->opacity() == 1; }));
    for (const char *id : {"note.A", "note.B", "note.C"})
        EXPECT_NE(element(QStringLiteral("miniFenetre:") + QLatin1StringView(id)), nullptr) << id;

    // The window map is painted: window rectangles in the dim colour over the card.
    const QImage image = w->grabWindow();
    QQuickItem *fenetre = element(QStringLiteral("miniFenetre:note.B"));
    const QColor pixel = image.pixelColor(centre(fenetre));
    const QColor fond = image.pixelColor(centre(mini).x(), int(mini->mapToScene(QPointF(0, 3)).y()));
    EXPECT_NE(pixel, fond);

    wxtest::cliquer(*w, fenetre);
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("note.B"));

    // Anywhere else on the card a press is not the minimap's: it reaches what lies under the
    // corner, here a probe just below the minimap's layer.
    QQuickItem *loader = mini->parentItem();
    QQmlComponent composant(qmlEngine(mini));
    composant.setData("import QtQuick\nMouseArea { property int clics: 0; onClicked: clics++ }", {});
    std::unique_ptr<QQuickItem> sonde(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_NE(sonde, nullptr) << composant.errorString().toStdString();
    sonde->setParentItem(loader->parentItem());
    sonde->setZ(loader->z() - 0.5);
    const QPointF coin = sonde->parentItem()->mapFromScene(mini->mapToScene(QPointF(0, 0)));
    sonde->setPosition(coin);
    sonde->setSize(QSizeF(mini->width(), mini->height()));
    const QPoint horsFenetre = mini->mapToScene(QPointF(2, 2)).toPoint();
    QTest::mouseClick(w, Qt::LeftButton, {}, horsFenetre);
    EXPECT_EQ(sonde->property("clics").toInt(), 1);
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("note.B"));
    QTest::mouseMove(w, QPoint(700, 400));

    // Four seconds after the last change it fades; the pointer on its place brings it back.
    horloge->avancer(5s);
    ASSERT_TRUE(wxtest::attendre([&] { return carte->opacity() == 0; }));
    QTest::mouseMove(w, centre(mini));
    ASSERT_TRUE(wxtest::attendre([&] { return carte->opacity() == 1; }));
    QTest::mouseClick(w, Qt::LeftButton, {}, horsFenetre);
    EXPECT_EQ(sonde->property("clics").toInt(), 2);

    // A scene on an SSH host marks the card's corner with the network glyph, in bold.
    QQuickItem *reseau = element(QStringLiteral("miniReseau"));
    ASSERT_NE(reseau, nullptr);
    EXPECT_FALSE(reseau->isVisible());
    SceneWorkspace distante = SceneWorkspace::principale();
    distante.id = QStringLiteral("distante");
    distante.hote = QStringLiteral("atelier");
    QList<SceneWorkspace> scenes = etat->geo().scenes();
    scenes.append(distante);
    etat->geo().setScenes(scenes);
    etat->geo().setSceneActive(distante.id);
    ASSERT_TRUE(wxtest::attendre([&] { return reseau->isVisible(); }));
    EXPECT_TRUE(reseau->property("font").value<QFont>().bold());
}

TEST_F(VuesFenetres, FilesDroppedOnATerminalCardReachItsAgentInDropOrder)
{
    auto surface = std::make_shared<wxtest::SurfaceScriptee>();
    QQuickWindow *w = ouvrir([&](AppState &app) {
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        merlin.vie = EtatsTerminal::Vivant{};
        merlin.preteA = horloge->maintenant();
        app.terminaux().setSessions({merlin});
        app.terminaux().monterSurface(QStringLiteral("term.1"), surface);
        app.fenetres().setRangs({{QStringLiteral("term.1"), 1}});
    });
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carte.term.1")) != nullptr; }));
    QQuickItem *cible =
        wxtest::trouver(element(QStringLiteral("carte.term.1")), QStringLiteral("cibleDepot"));
    ASSERT_NE(cible, nullptr);
    QQuickItem *contour = wxtest::trouver(cible, QStringLiteral("contourDepot"));
    const QPoint point = centre(cible);
    ASSERT_TRUE(QRect(QPoint(), w->size()).contains(point)) << point.x() << "," << point.y();

    QTemporaryDir dossier;
    const QString un = dossier.filePath(QStringLiteral("plan v2.md"));
    const QString deux = dossier.filePath(QStringLiteral("a.txt"));
    for (const QString &f : {un, deux}) {
        QFile fichier(f);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    }
    const auto glisser = [&](const QList<QUrl> &urls) {
        QMimeData donnees;
        donnees.setUrls(urls);
        QDragEnterEvent entree(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &entree);
        const bool vise = cible->property("viseParUnFichier").toBool();
        QDropEvent depot(QPointF(point), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &depot);
        return vise;
    };

    // Hovering files draws the outline; a web link draws nothing and drops nothing.
    EXPECT_FALSE(glisser({QUrl(QStringLiteral("https://example.org/page"))}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(surface->ecrits.isEmpty());
    EXPECT_TRUE(glisser({QUrl::fromLocalFile(un), QUrl::fromLocalFile(deux)}));
    ASSERT_TRUE(wxtest::attendre([&] { return surface->ecrits.size() == 2; }));
    EXPECT_EQ(surface->ecrits, (QStringList{Becquee::insertion(un), Becquee::insertion(deux)}));
    EXPECT_FALSE(cible->property("viseParUnFichier").toBool());
    EXPECT_TRUE(wxtest::attendre([&] { return contour->opacity() == 0; }))
        << "the outline goes with the drop";
    EXPECT_EQ(etat->history().first().text, QStringLiteral("Becquée → Merlin · 2 fichier(s)"));
}

// A terminal window enters from a slightly smaller scale as it fades in; under reduced motion
// it only fades.
TEST_F(VuesFenetres, ATerminalWindowOnlyFadesInUnderReducedMotion)
{
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "reduced motion" : "motion");
        MouvementReduit::simuler(reduit);
        const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
        QQuickWindow *w = ouvrir();
        ASSERT_NE(w, nullptr);
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        merlin.vie = EtatsTerminal::Vivant{};
        etat->terminaux().setSessions({merlin});
        ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carte.term.1")) != nullptr; }));
        QQuickItem *carte = element(QStringLiteral("carte.term.1"));
        const auto echelle = [&] { return carte->property("entreeEchelle").toDouble(); };
        const double plusPetite = plusBasJusqua(
            echelle, [&] { return carte->property("entreeOpacite").toDouble() == 1 && echelle() > 0.999; });
        if (reduit)
            EXPECT_EQ(plusPetite, 1);
        else
            EXPECT_LT(plusPetite, 0.97);
        fermer();
    }
}

// A crew window's new live title and summary fade out and back in, on its back side and in
// its front header alike; under reduced motion they simply change. Another window's header,
// here a terminal's retitled session, keeps changing at once.
TEST_F(VuesFenetres, ANewLiveTitleAndSummaryFadeInOnACrewWindowOnly)
{
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit ? "reduced motion" : "motion");
        MouvementReduit::simuler(reduit);
        const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
        ASSERT_NE(ouvrir(), nullptr);
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        merlin.vie = EtatsTerminal::Vivant{};
        merlin.cwd = QStringLiteral("/tmp/atelier");
        etat->terminaux().setSessions({merlin});
        OperationsFenetres::ouvrirFenetre(*etat, AgentKind::Codeur, QStringLiteral("test"));
        ASSERT_TRUE(wxtest::attendre([&] {
            return element(QStringLiteral("carte.fen.codeur")) && element(QStringLiteral("carte.term.1"));
        }));
        struct Texte {
            const char *carte, *nom;
            QString attendu;
            bool enFondu;
            QQuickItem *item = nullptr;
            double plusBas = 1;
        };
        std::vector<Texte> textes{
            {"carte.fen.codeur", "detailEntete", QStringLiteral("Parseur"), true},
            {"carte.fen.codeur", "titreAgent", QStringLiteral("Parseur"), true},
            {"carte.fen.codeur", "resumeAgent", QStringLiteral("Refond le parseur."), true},
            {"carte.term.1", "detailEntete", QStringLiteral("Compilation"), false},
        };
        for (Texte &t : textes) {
            t.item = wxtest::trouver(element(QLatin1StringView(t.carte)), QLatin1StringView(t.nom));
            ASSERT_NE(t.item, nullptr) << t.carte << " " << t.nom;
            ASSERT_NE(t.item->property("text").toString(), t.attendu) << t.carte << " " << t.nom;
            ASSERT_EQ(t.item->opacity(), 1) << t.carte << " " << t.nom;
        }
        // Read at every frame: a loaded machine may poll less often than a 0.2 s fade lasts.
        const auto lire = [&] {
            for (Texte &t : textes)
                t.plusBas = std::min(t.plusBas, t.item->opacity());
        };
        const QMetaObject::Connection lecture =
            QObject::connect(delegue->window(), &QQuickWindow::afterAnimating, textes.front().item, lire);
        const auto fin = qScopeGuard([&] { QObject::disconnect(lecture); });
        etat->orchestrator().resumes().appliquerResume(AgentKind::Codeur, QStringLiteral("Parseur"),
                                                       QStringLiteral("Refond le parseur."),
                                                       SourceResume::cascade);
        merlin.titre = QStringLiteral("Compilation");
        etat->terminaux().setSessions({merlin});
        ASSERT_TRUE(wxtest::attendre([&] {
            lire();
            bool fini = true;
            for (const Texte &t : textes)
                fini = fini && t.item->property("text").toString() == t.attendu && t.item->opacity() == 1;
            return fini;
        }));
        for (const Texte &t : textes) {
            if (t.enFondu && !reduit)
                EXPECT_LT(t.plusBas, 1) << t.carte << " " << t.nom << ": changed at once";
            else
                EXPECT_EQ(t.plusBas, 1) << t.carte << " " << t.nom << ": faded";
        }
        QObject::disconnect(lecture);
        fermer();
    }
}

TEST_F(VuesFenetres, ACrewWindowAndThePlanSelectorShowOnTheRealCanvas)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    OperationsFenetres::ouvrirFenetre(*etat, AgentKind::Codeur, QStringLiteral("test"));
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carte.fen.codeur")) != nullptr; }));
    QQuickItem *carte =
        wxtest::trouver(element(QStringLiteral("carte.fen.codeur")), QStringLiteral("fenetreAgent"));
    ASSERT_NE(carte, nullptr);
    EXPECT_NE(wxtest::trouver(carte, QStringLiteral("fluxTerminal")), nullptr);

    OperationsFenetres::basculerSelecteurPlan(*etat, true);
    QQuickItem *selecteur = element(QStringLiteral("selecteurPlan"));
    ASSERT_NE(selecteur, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return selecteur->opacity() == 1; }));
    EXPECT_NE(element(QStringLiteral("vignette:grille")), nullptr);
    OperationsFenetres::fermerFenetre(*etat, AgentKind::Codeur);
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carte.fen.codeur")) == nullptr; }));
}

// The items of the tree named so, and whether the screen reader's tree reaches into an item.
int combien(QQuickItem *item, const QString &nom)
{
    if (!item)
        return 0;
    int n = item->objectName() == nom ? 1 : 0;
    for (QQuickItem *enfant : item->childItems())
        n += combien(enfant, nom);
    return n;
}

bool luParLecteur(QAccessibleInterface *i, const QQuickItem *dans, int profondeur = 0)
{
    if (!i || profondeur > 60)
        return false;
    for (auto *o = qobject_cast<QQuickItem *>(i->object()); o; o = o->parentItem())
        if (o == dans)
            return true;
    for (int k = 0; k < i->childCount(); ++k)
        if (luParLecteur(i->child(k), dans, profondeur + 1))
            return true;
    return false;
}

// A card or window closed stays drawn where it stood while it fades out, shrinking to the
// scale it entered from (not under reduced motion for a terminal), inert, out of focus and out
// of the screen reader's tree, and no longer named as a node; then it is gone.
TEST_F(VuesFenetres, AClosedCardOrWindowFadesOutInertBeforeItIsGone)
{
    struct Cas {
        const char *nom;
        bool reduit;
        double echelle;
        std::function<QString(AppState &)> poser;
        std::function<void(AppState &)> retirer;
    };
    const QUuid outil = QUuid::createUuid();
    const auto poserTerminal = [](AppState &app) {
        SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
        merlin.vie = EtatsTerminal::Vivant{};
        app.terminaux().setSessions({merlin});
        return QStringLiteral("term.1");
    };
    const auto retirerTerminal = [](AppState &app) { app.terminaux().setSessions({}); };
    const std::vector<Cas> cas = {
        {"terminal window", false, 0.94, poserTerminal, retirerTerminal},
        {"terminal window, reduced motion", true, 1, poserTerminal, retirerTerminal},
        {"tool result card", false, 0.9,
         [&](AppState &app) {
             app.mcpCockpit().addToolResult(
                 {outil, QStringLiteral("s.t"), std::nullopt, QStringLiteral("42"), std::nullopt, {}});
             return "tool." + outil.toString(QUuid::WithoutBraces).toUpper();
         },
         [&](AppState &app) { app.mcpCockpit().removeToolResult(outil); }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        MouvementReduit::simuler(c.reduit);
        const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
        QQuickWindow *w = ouvrir();
        ASSERT_NE(w, nullptr);
        const QString id = c.poser(*etat);
        ASSERT_TRUE(wxtest::attendre([&] {
            QQuickItem *carte = element("carte." + id);
            return carte && carte->property("entreeOpacite").toDouble() == 1 &&
                   carte->property("entreeEchelle").toDouble() > 0.999;
        }));
        QQuickItem *carte = element("carte." + id);
        carte->forceActiveFocus();
        ASSERT_TRUE(carte->hasActiveFocus());
        const QPointF ou = carte->position();

        c.retirer(*etat);
        EXPECT_EQ(element("carte." + id), nullptr);
        ASSERT_EQ(element("partant." + id), carte);
        EXPECT_FALSE(carte->isEnabled());
        EXPECT_FALSE(carte->hasActiveFocus());
        EXPECT_FALSE(luParLecteur(QAccessible::queryAccessibleInterface(w), carte));

        QPointer<QQuickItem> partant = carte;
        double plusPetite = 1;
        bool mieTransparente = false;
        ASSERT_TRUE(wxtest::attendre([&] {
            if (!partant)
                return true;
            EXPECT_EQ(partant->position(), ou);
            EXPECT_TRUE(partant->isVisible());
            plusPetite = std::min(plusPetite, partant->property("entreeEchelle").toDouble());
            const double o = partant->opacity();
            mieTransparente = mieTransparente || (o > 0 && o < 1);
            return false;
        }));
        EXPECT_TRUE(mieTransparente);
        if (c.reduit)
            EXPECT_EQ(plusPetite, 1);
        else
            EXPECT_NEAR(plusPetite, c.echelle, 0.03);
        EXPECT_EQ(element("partant." + id), nullptr);
        fermer();
    }
}

// A window removed and added back in one change keeps its card as it was; one added back while
// it fades takes that card back, whole again, and never shows twice.
TEST_F(VuesFenetres, AWindowAddedBackAtOnceOrWhileItFadesKeepsOneCard)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    SessionTerminal merlin = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Merlin"));
    merlin.vie = EtatsTerminal::Vivant{};
    etat->terminaux().setSessions({merlin});
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *carte = element(QStringLiteral("carte.term.1"));
        return carte && carte->property("entreeOpacite").toDouble() == 1;
    }));
    QQuickItem *carte = element(QStringLiteral("carte.term.1"));
    const auto une = [&] {
        return combien(w->contentItem(), QStringLiteral("carte.term.1")) +
               combien(w->contentItem(), QStringLiteral("partant.term.1"));
    };

    etat->terminaux().setSessions({});
    etat->terminaux().setSessions({merlin});
    EXPECT_EQ(element(QStringLiteral("carte.term.1")), carte);
    EXPECT_EQ(une(), 1);
    QTest::qWait(50);
    EXPECT_EQ(carte->property("entreeOpacite").toDouble(), 1);

    etat->terminaux().setSessions({});
    ASSERT_TRUE(wxtest::attendre([&] { return carte->property("entreeOpacite").toDouble() < 0.9; }));
    etat->terminaux().setSessions({merlin});
    EXPECT_EQ(element(QStringLiteral("carte.term.1")), carte);
    EXPECT_TRUE(carte->isEnabled());
    ASSERT_TRUE(wxtest::attendre([&] {
        EXPECT_EQ(une(), 1);
        return carte->property("entreeOpacite").toDouble() == 1;
    }));
    QTest::qWait(400);
    EXPECT_EQ(element(QStringLiteral("carte.term.1")), carte);
    EXPECT_EQ(une(), 1);
}

// A document's file replaced by another program (as `sed -i` does: a new file renamed over
// it) while the cockpit runs: the window takes the new text in its own card, which never
// leaves nor fades, and no second card shows for it.
TEST_F(VuesFenetres, ADocumentReloadedFromItsFileKeepsItsCardWhole)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("Courses.md"));
    wxtest::ecrireFichier(chemin, "# Courses\n\n- [ ] pain\n- [ ] lait\n");
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    const QString id = OperationsDocuments::ouvrirDocument(*etat, QUrl::fromLocalFile(chemin),
                                                           QStringLiteral("doc-panneau"));
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *carte = element("carte." + id);
        return carte && carte->opacity() == 1 && carte->property("entreeEchelle").toDouble() > 0.999;
    }));
    QQuickItem *carte = element("carte." + id);
    const auto cartes = [&] {
        return combien(w->contentItem(), "carte." + id) + combien(w->contentItem(), "partant." + id);
    };
    double plusBasse = 1;
    const auto regarder = [&] {
        EXPECT_EQ(element("carte." + id), carte);
        EXPECT_EQ(cartes(), 1);
        if (carte)
            plusBasse = std::min(plusBasse, carte->opacity());
    };
    for (int fois = 0; fois < 3; ++fois) {
        SCOPED_TRACE(fois);
        const QByteArray neuf = "# Courses\n\n- [ ] pain\n- [ ] lait " + QByteArray::number(fois) + "\n";
        wxtest::ecrireFichier(chemin + QStringLiteral(".neuf"), neuf);
        ASSERT_EQ(::rename(QFile::encodeName(chemin + QStringLiteral(".neuf")).constData(),
                           QFile::encodeName(chemin).constData()),
                  0);
        ASSERT_TRUE(wxtest::attendre([&] {
            regarder();
            return etat->fenetres().docs().value(0).texte == QString::fromUtf8(neuf);
        }));
        QElapsedTimer t;
        t.start();
        wxtest::attendre([&] {
            regarder();
            return t.elapsed() > 2 * ModeleSorties::dureeFondu();
        });
    }
    EXPECT_EQ(plusBasse, 1) << "the window faded on a reload";
}

} // namespace
