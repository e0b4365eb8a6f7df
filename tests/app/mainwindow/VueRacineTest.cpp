#include "app/state/EtatDeTest.h"

#include "background/NightLog.h"
#include "background/VeilleStore.h"
#include "background/Veilleuse.h"

#include "canvas/ChantierCartes.h"
#include "canvas/NavigationClavier.h"
#include "canvas/RaccourcisCanvas.h"
#include "forge/ForgeMissionCard.h"
#include "forge/ForgeMissions.h"
#include "kit/theme/Tailles.h"
#include "mainwindow/MoniteursRacine.h"
#include "mainwindow/VueRacine.h"
#include "scenes/LayoutStore.h"
#include "scenes/NotesCanvas.h"
#include "shell/AgentFeedStore.h"
#include "shell/AppDelegate.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/ApparenceCockpit.h"
#include "state/HudStore.h"
#include "support/TerminauxDeTest.h"
#include "terminals/AdaptateurEmulateur.h"
#include "terminals/EcranTerminal.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/StoreSurvivants.h"
#include "terminals/TerminauxStore.h"
#include "terminals/VueEmulateur.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TestSupport.h"

#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "platform/MouvementReduit.h"
#include "settings/DefautsReglages.h"
#include "settings/ThemeApplique.h"

#include <QAccessible>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <iostream>

namespace {

// Counts the frames that paint it: the software renderer draws a render node whenever the
// region it covers is drawn again and nothing opaque lies over it there.
class SondePeinture : public QQuickItem {
public:
    explicit SondePeinture(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents); }
    std::atomic<int> peintures = 0;

protected:
    QSGNode *updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *) override
    {
        auto *noeud = ancien ? static_cast<Noeud *>(ancien) : new Noeud(this);
        noeud->zone = QRectF(0, 0, width(), height());
        return noeud;
    }

private:
    struct Noeud : QSGRenderNode {
        explicit Noeud(SondePeinture *s) : sonde(s) {}
        void render(const RenderState *) override { ++sonde->peintures; }
        RenderingFlags flags() const override { return BoundedRectRendering; }
        QRectF rect() const override { return zone; }
        SondePeinture *sonde;
        QRectF zone;
    };
};

// The cockpit's root view in the main window, on the state of the test: set-up and teardown
// run once around it, the world waits for the welcome to go, and the keys walk its nodes.
class Racine : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        MouvementReduit::simuler(std::nullopt);
        EtatDeTest::TearDown();
    }

    // `avant` runs on the state before the window exists.
    QQuickWindow *ouvrir(bool avecNotes = true, const std::function<void(AppState &)> &avant = {})
    {
        AppState &app = construire();
        const QDateTime t = horloge->maintenant();
        if (avecNotes)
            app.setNotes({{"A", "premiere", t}, {"B", "deuxieme", t}, {"C", "troisieme", t}});
        if (avant)
            avant(app);
        vue = std::make_unique<VueRacine>(
            app, VueRacine::Porte{.demarrer = [this] { ++ouvertures; }, .arreter = [this] { ++fermetures; }});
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
        return w;
    }
    QQuickItem *element(const QString &nom) const
    {
        return wxtest::trouver(delegue->window()->contentItem(), nom);
    }
    double bande(const QString &noeud) const
    {
        QQuickItem *b =
            wxtest::trouver(element(QStringLiteral("carte.") + noeud), QStringLiteral("bandeEntete"));
        return b ? b->property("intensite").toDouble() : -1;
    }

    // The palette's rows rise 6 points into place as the list opens, the last row first, and
    // sink back as it closes; with reduced motion they only fade.
    void verifierRangeesPalette(bool reduit)
    {
        MouvementReduit::simuler(reduit);
        QQuickWindow *w = ouvrir();
        ASSERT_NE(w, nullptr);
        etat->setAccueilVisible(false);
        ASSERT_TRUE(wxtest::attendre([&] { return QGuiApplication::focusWindow() == w; }));
        QQuickItem *liste = element(QStringLiteral("paletteSuggestions"));
        ASSERT_NE(liste, nullptr);
        QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
        ASSERT_TRUE(wxtest::attendre([&] { return liste->property("ouverte").toBool(); }));
        QList<QQuickItem *> rangees;
        for (int i = 0; QQuickItem *r = wxtest::trouver(liste, QStringLiteral("rangee.%1").arg(i)); ++i)
            rangees << r;
        ASSERT_GE(rangees.size(), 4);
        const auto montee = [](QQuickItem *r) { return r->property("apparition").toDouble(); };
        const auto decalage = [](QQuickItem *r) {
            QQmlListReference t(r, "transform");
            return t.count() ? t.at(0)->property("y").toDouble() : -1;
        };
        // The first row waits for the last ones, so it never leads them.
        bool ordre = true;
        ASSERT_TRUE(wxtest::attendre([&] {
            ordre = ordre && montee(rangees.last()) >= montee(rangees.first());
            return std::ranges::all_of(rangees, [&](QQuickItem *r) { return montee(r) == 1; });
        }));
        EXPECT_TRUE(ordre);
        for (QQuickItem *r : rangees) {
            EXPECT_EQ(r->opacity(), 1);
            EXPECT_EQ(decalage(r), 0);
        }

        QTest::keyClick(w, Qt::Key_Escape);
        ASSERT_TRUE(wxtest::attendre([&] { return !liste->property("ouverte").toBool(); }));
        ASSERT_TRUE(wxtest::attendre(
            [&] { return std::ranges::all_of(rangees, [&](QQuickItem *r) { return montee(r) == 0; }); }));
        for (QQuickItem *r : rangees) {
            EXPECT_EQ(r->opacity(), 0);
            EXPECT_EQ(decalage(r), reduit ? 0 : 6);
        }
    }

    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
    int ouvertures = 0;
    int fermetures = 0;
};

TEST_F(Racine, TheWorldShowsOnceTheWelcomeIsGoneAndSetUpRunsOnce)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    AppState &app = *etat;
    EXPECT_EQ(ouvertures, 1) << "the door opens with the set-up";
    ASSERT_NE(vue->moniteurs(), nullptr);
    EXPECT_TRUE(vue->moniteurs()->clavierInstalle());
    EXPECT_TRUE(vue->moniteurs()->defilementInstalle());

    QQuickItem *monde = element(QStringLiteral("monde"));
    ASSERT_NE(monde, nullptr);
    ASSERT_TRUE(app.accueilVisible());
    EXPECT_EQ(monde->opacity(), 0) << "hidden behind the welcome";
    EXPECT_FALSE(monde->isEnabled());
    EXPECT_FALSE(monde->isVisible()) << "out of the scene: no frame draws it, no hover searches it";
    app.setAccueilVisible(false);
    EXPECT_EQ(monde->opacity(), 1);
    EXPECT_TRUE(monde->isEnabled());
    EXPECT_TRUE(monde->isVisible());

    // The cards come with the event loop's next turns.
    for (const char *id : {"A", "B", "C"}) {
        const QString nom = QStringLiteral("carte.note.") + QLatin1StringView(id);
        ASSERT_TRUE(wxtest::attendre([&] { return element(nom) != nullptr; })) << id;
        QQuickItem *carte = element(nom);
        EXPECT_NE(wxtest::trouver(carte, QStringLiteral("noteCard")), nullptr);
        EXPECT_NE(wxtest::trouver(carte, QStringLiteral("bandeEntete")), nullptr);
        // The header's buttons draw their symbol at 9 points, bold, as every symbol of the icon font.
        QQuickItem *fermer = wxtest::trouver(carte, QStringLiteral("bouton.fermer"));
        ASSERT_NE(fermer, nullptr);
        QQuickItem *symbole = wxtest::trouver(fermer, QStringLiteral("glypheBouton"));
        ASSERT_NE(symbole, nullptr);
        const QFont glyphe = symbole->property("font").value<QFont>();
        EXPECT_TRUE(glyphe.bold());
        EXPECT_DOUBLE_EQ(glyphe.pointSizeF(), Tailles::pointsQt(9 * 1.25));
        // The note's text at 12.5, not rounded to a whole pixel.
        QQuickItem *texte = wxtest::trouver(carte, QStringLiteral("texteNote"));
        ASSERT_NE(texte, nullptr);
        EXPECT_DOUBLE_EQ(texte->property("font").value<QFont>().pointSizeF(), Tailles::pointsQt(12.5));
    }
    // The survivors are a node of the world, shown while there is any.
    EXPECT_NE(element(QStringLiteral("coucheSurvivants")), nullptr);
    EXPECT_EQ(element(QStringLiteral("carte.survivants")), nullptr);
    app.posteTerminaux().survivants().setSurvivants(
        {Survivant{QStringLiteral("harlune-claude"), QStringLiteral("claude"), 1}});
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carte.survivants")) != nullptr; }));
    QQuickItem *survivants = element(QStringLiteral("carte.survivants"));
    EXPECT_NE(wxtest::trouver(survivants, QStringLiteral("carteSurvivants")), nullptr);
    EXPECT_TRUE(monde->isAncestorOf(survivants)) << "it moves and zooms with the world";
    // Its frame takes the crew's accent, and its header the band every card header stands on.
    QQuickItem *chrome = wxtest::trouver(survivants, QStringLiteral("chromeSurvivants"));
    ASSERT_NE(chrome, nullptr);
    EXPECT_TRUE(chrome->property("avecAccent").toBool());
    EXPECT_EQ(
        chrome->property("accent").value<QColor>(),
        wxtest::trouver(survivants, QStringLiteral("carteSurvivants"))->property("accent").value<QColor>());
    EXPECT_NE(wxtest::trouver(survivants, QStringLiteral("bandeSurvivants")), nullptr);

    // The background at a corner, in the night palette.
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carte.note.C"))->opacity() == 1; }));
    const QImage image = w->grabWindow();
    // The night background at a corner, only darkened by the vignette.
    const QColor coin = image.pixelColor(3, image.height() - 3);
    EXPECT_TRUE(coin.red() == coin.green() && coin.blue() - coin.red() == 3 && coin.red() <= 0x0d)
        << coin.name().toStdString();
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    EXPECT_TRUE(image.save(artefacts + QStringLiteral("/vue-racine.png")));

    // A language change rebuilds the layers, not the set-up.
    QQuickItem *avant = element(QStringLiteral("carte.note.A"));
    const qint64 tampon = app.languageStamp();
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    ASSERT_TRUE(wxtest::attendre([&] { return app.languageStamp() == tampon + 1; }));
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *apres = element(QStringLiteral("carte.note.A"));
        return apres && apres != avant;
    }));
    EXPECT_EQ(ouvertures, 1);
    EXPECT_TRUE(vue->moniteurs()->clavierInstalle());

    delegue.reset();
    EXPECT_EQ(fermetures, 1) << "the door closes when the root leaves the window";
    EXPECT_EQ(vue->moniteurs(), nullptr);
}

// The screen reader's alert, as the window's accessibility tree holds it: its name and whether
// it shows. Found from the window's root interface down, as an assistive tool walks the tree.
struct Alerte {
    QString nom;
    bool montree = false;
    int vues = 0; // how many alerts the tree holds
};

void chercherAlertes(QAccessibleInterface *i, Alerte &a, int profondeur = 0)
{
    if (!i || profondeur > 40)
        return;
    if (i->role() == QAccessible::AlertMessage) {
        ++a.vues;
        a.nom = i->text(QAccessible::Name);
        a.montree = !i->state().invisible;
    }
    for (int k = 0; k < i->childCount(); ++k)
        chercherAlertes(i->child(k), a, profondeur + 1);
}

Alerte alerte(QQuickWindow *w)
{
    Alerte a;
    chercherAlertes(QAccessible::queryAccessibleInterface(w), a);
    return a;
}

TEST_F(Racine, AnnouncementsReachTheAccessibilityTreeAndAReportFromBeforeTheWindowIsReadOnceItShows)
{
    // A night closed while the state came up, as a launch after a night does.
    QString resume;
    QQuickWindow *w = ouvrir(false, [&](AppState &app) {
        NightLog nuit = NightLog::fresh(horloge->maintenant().addSecs(-7200));
        nuit.attendreFeuVert(QStringLiteral("Pousser la branche"));
        app.veille().nightLog = nuit;
        Veilleuse::finishNight(app, 7200);
        ASSERT_TRUE(app.veille().nightReport());
        resume = app.veille().nightReport()->resume();
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(resume, QStringLiteral("Retour de veille : 1 à approuver."));
    Alerte a = alerte(w);
    EXPECT_EQ(a.vues, 1);
    EXPECT_EQ(a.nom, resume);
    EXPECT_TRUE(a.montree);

    // Each toast is read, the same text twice included: the alert hides and shows again.
    QSignalSpy montree(&etat->hud(), &HudStore::annonceMontreeChanged);
    etat->showToast(QStringLiteral("Scène enregistrée."));
    a = alerte(w);
    EXPECT_EQ(a.nom, QStringLiteral("Scène enregistrée."));
    EXPECT_TRUE(a.montree);
    EXPECT_EQ(montree.size(), 2);
    etat->showToast(QStringLiteral("Scène enregistrée."));
    EXPECT_EQ(montree.size(), 4);
    EXPECT_TRUE(alerte(w).montree);

    // An empty toast says nothing: the last announcement stays as it was.
    etat->showToast(QString());
    EXPECT_EQ(montree.size(), 4);
    EXPECT_EQ(alerte(w).nom, QStringLiteral("Scène enregistrée."));
}

// The two bar settings of the appearance page, written the way the page writes them, change
// the console bar that shows, without a restart.
TEST_F(Racine, TheCompanionAndTheBottomToolsSettingsChangeTheBarAtOnce)
{
    const auto effacer = [] {
        for (const char *cle : {"wx.compagnon", "barre.outilsDansLaConsole"})
            DefautsReglages::partage().ecrire(QLatin1String(cle), QVariant());
    };
    effacer();
    const auto fin = qScopeGuard(effacer);
    QQuickWindow *w = ouvrir(false);
    ASSERT_NE(w, nullptr);
    etat->setAccueilVisible(false);
    const auto montre = [&](const char *nom) {
        QQuickItem *i = element(QLatin1String(nom));
        return i && i->isVisible();
    };
    ASSERT_TRUE(wxtest::attendre([&] { return montre("compagnonBarre"); }))
        << "the companion ends the bar by default";
    EXPECT_FALSE(montre("micButton"));
    EXPECT_TRUE(montre("capsuleOutils"));
    EXPECT_FALSE(montre("outilsDansLaConsole"));

    DefautsReglages::partage().ecrire(QStringLiteral("wx.compagnon"), false);
    EXPECT_TRUE(wxtest::attendre([&] { return montre("micButton") && !montre("compagnonBarre"); }));
    DefautsReglages::partage().ecrire(QStringLiteral("barre.outilsDansLaConsole"), true);
    EXPECT_TRUE(wxtest::attendre([&] { return montre("outilsDansLaConsole") && !montre("capsuleOutils"); }));

    DefautsReglages::partage().ecrire(QStringLiteral("wx.compagnon"), true);
    DefautsReglages::partage().ecrire(QStringLiteral("barre.outilsDansLaConsole"), false);
    EXPECT_TRUE(wxtest::attendre([&] { return montre("compagnonBarre") && !montre("micButton"); }));
    EXPECT_TRUE(wxtest::attendre([&] { return montre("capsuleOutils") && !montre("outilsDansLaConsole"); }));
}

// A thousand notes whose cards are still to be built when the welcome goes: what is drawn of
// them comes slice after slice, the nearest the middle of the view first, and the event loop
// turns between slices (a timer keeps ticking) instead of stopping until the last one is made.
// Only the notes near the view are made at all: at rest, up close, a card for those in and near
// the view; stepped back as far as the canvas goes, a light pill each for those near it, made
// slice after slice; up close again, cards there and nothing for the others.
TEST_F(Racine, AThousandNotesLeftAfterTheWelcomeComeInSlicesNearestTheViewFirstAndOnlyNearIt)
{
    constexpr int nombre = 1000;
    // The camera goes to its rest at once: each slice is made nearest the middle of the view as it
    // is then, and a camera still gliding on a loaded machine would move that middle between a
    // slice and the check below.
    MouvementReduit::simuler(true);
    QQuickWindow *w = ouvrir(false);
    ASSERT_NE(w, nullptr);
    QQuickItem *monde = element(QStringLiteral("monde"));
    ASSERT_NE(monde, nullptr);
    ChantierCartes *chantier = monde->findChild<ChantierCartes *>();
    ASSERT_NE(chantier, nullptr);
    const QDateTime t = horloge->maintenant();
    QList<NoteItem> notes;
    for (int i = 0; i < nombre; ++i)
        notes.append({QStringLiteral("N%1").arg(i), QStringLiteral("post-it %1").arg(i), t});

    // What is made so far, each a loader's item right under the world, by node id and form.
    const auto construites = [&](const QString &prefixe) {
        QSet<QString> ids;
        for (QQuickItem *enfant : monde->childItems())
            for (QQuickItem *carte : enfant->childItems())
                if (carte->objectName().startsWith(prefixe + QStringLiteral("note.")))
                    ids.insert(carte->objectName().mid(prefixe.size()));
        return ids;
    };
    const auto faites = [&] {
        return construites(QStringLiteral("carte.")) + construites(QStringLiteral("face."));
    };
    QQuickItem *vue = monde->parentItem();
    const auto distance = [&](const QString &noeud) {
        const QPointF centre = monde->mapFromItem(vue, QPointF(vue->width() / 2, vue->height() / 2));
        const QPointF d = etat->geo().position(noeud).value_or(QPointF(1e9, 1e9)) - centre;
        return std::hypot(d.x(), d.y());
    };
    const auto dansLaVue = [&](const QString &noeud) {
        const QRectF vu(monde->mapFromItem(vue, QPointF(0, 0)),
                        monde->mapFromItem(vue, QPointF(vue->width(), vue->height())));
        const auto p = etat->geo().position(noeud);
        const QSizeF taille = etat->geo().size(noeud).value_or(QSizeF(260, 150));
        return p && QRectF(*p - QPointF(taille.width() / 2, taille.height() / 2), taille).intersects(vu);
    };

    QElapsedTimer horlogeTic;
    qint64 plusLongueAttente = 0;
    // A slice may take half of what the rest of the loop took since the last one, so on a loaded
    // machine each slice makes more faces: what must hold is that they come in several slices.
    qsizetype dejaFaites = 0, plusGrandeTranche = 0;
    int tranchesAvecFaces = 0;
    int ticsEnCours = 0;
    bool premiereTranche = true;
    // The cards made up close before the user stepped back.
    QSet<QString> avantRecul;
    QTimer tic;
    tic.setInterval(0);
    QObject::connect(&tic, &QTimer::timeout, [&] {
        plusLongueAttente = std::max(plusLongueAttente, horlogeTic.restart());
        const QSet<QString> deja = faites();
        plusGrandeTranche = std::max(plusGrandeTranche, deja.size() - dejaFaites);
        if (deja.size() > dejaFaites)
            ++tranchesAvecFaces;
        dejaFaites = deja.size();
        if (deja.isEmpty() || chantier->auRepos())
            return;
        ++ticsEnCours;
        if (std::exchange(premiereTranche, false)) {
            double loin = 0;
            for (const QString &id : deja)
                if (!avantRecul.contains(id))
                    loin = std::max(loin, distance(id));
            for (const NoteItem &n : notes) {
                if (!deja.contains(QStringLiteral("note.") + n.id)) {
                    EXPECT_GE(distance(QStringLiteral("note.") + n.id), loin - 1) << n.id.toStdString();
                }
            }
        }
    });

    etat->setNotes(notes);
    // As a session read at start-up lays them out: the camera at rest shows the first ones up
    // close once the welcome goes.
    etat->choreograph(QStringLiteral("apply-layout"), false, true);
    etat->setAccueilVisible(false);
    ASSERT_TRUE(wxtest::attendre([&] { return !faites().isEmpty() && chantier->auRepos(); }, 60000));
    EXPECT_EQ(etat->geo().canvasScale(), 1.0);
    avantRecul = faites();
    dejaFaites = avantRecul.size();
    // The user steps back as far as the canvas goes, to see them all.
    QElapsedTimer duree;
    duree.start();
    horlogeTic.start();
    RaccourcisCanvas::zoomerAuClavier(*etat, 0.01);
    tic.start();
    ASSERT_TRUE(wxtest::attendre(
        [&] { return chantier->nombre(QStringLiteral("pastille")) > 0 && chantier->auRepos(); }, 120000));
    tic.stop();
    const qint64 ecoule = duree.elapsed();
    plusLongueAttente = std::max(plusLongueAttente, horlogeTic.elapsed());
    const qsizetype toutes = faites().size();
    plusGrandeTranche = std::max(plusGrandeTranche, toutes - dejaFaites);
    std::cerr << "notes made in " << ecoule << " ms, " << ticsEnCours << " ticks meanwhile, longest wait "
              << plusLongueAttente << " ms, largest slice " << plusGrandeTranche << " faces, "
              << chantier->nombre(QStringLiteral("pastille")) << " pills, "
              << chantier->nombre(QStringLiteral("carte")) << " cards\n";
    EXPECT_GE(ticsEnCours, 5) << "the event loop ran between the slices";
    EXPECT_GE(tranchesAvecFaces, 3) << "the faces came in several slices, the largest of "
                                    << plusGrandeTranche << " of " << toutes;
    EXPECT_LT(etat->geo().canvasScale(), 0.16) << "a thousand notes seen from as far as the canvas goes";
    EXPECT_EQ(chantier->nombre(QStringLiteral("carte")), 0) << "at far zoom, light faces only";
    EXPECT_GT(chantier->nombre(QStringLiteral("pastille")), 0);
    for (const NoteItem &n : notes)
        if (dansLaVue(QStringLiteral("note.") + n.id)) {
            EXPECT_TRUE(faites().contains(QStringLiteral("note.") + n.id)) << n.id.toStdString();
        }

    // Up close on the first note: cards come there, the faces go.
    etat->geo().setCamera(QPointF(0, 0), 1, std::nullopt);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return chantier->nombre(QStringLiteral("pastille")) == 0 && chantier->auRepos(); }, 60000));
    const QSet<QString> cartes = construites(QStringLiteral("carte."));
    EXPECT_FALSE(cartes.isEmpty());
    EXPECT_LT(cartes.size(), nombre / 4) << "the notes far from the view have nothing";
    for (const NoteItem &n : notes)
        if (dansLaVue(QStringLiteral("note.") + n.id)) {
            EXPECT_TRUE(cartes.contains(QStringLiteral("note.") + n.id)) << n.id.toStdString();
        }
}

// Three notes stacked in one place, A under B under C. A change of A, at the bottom, is drawn
// again where it shows; B, hidden under C's body, is not painted again for it, and is once C
// has moved away. (With the software renderer, which draws only what changed.)
TEST_F(Racine, ACardHiddenUnderAnotherIsNotPaintedAgainWhenACardUnderItChanges)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    etat->setAccueilVisible(false);
    QList<QQuickItem *> cartes;
    for (const char *id : {"A", "B", "C"}) {
        const QString nom = QStringLiteral("carte.note.") + QLatin1StringView(id);
        ASSERT_TRUE(wxtest::attendre([&] {
            QQuickItem *c = element(nom);
            return c && c->opacity() == 1 && c->scale() == 1;
        })) << id;
        cartes << element(nom);
    }
    const auto centre = [](QQuickItem *c) { return c->mapToScene(QPointF(c->width() / 2, c->height() / 2)); };
    const QPointF ici(500, 400);
    for (const char *id : {"A", "B", "C"})
        etat->geo().setPosition(QStringLiteral("note.") + QLatin1StringView(id), ici);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return centre(cartes[0]) == centre(cartes[1]) && centre(cartes[1]) == centre(cartes[2]); }));
    QQuickItem *a = cartes[0], *b = cartes[1], *c = cartes[2];
    auto *sonde = new SondePeinture(b);
    sonde->setPosition(QPointF(b->width() / 2 - 50, b->height() / 2 - 30));
    sonde->setSize(QSizeF(100, 60));
    QSignalSpy images(w, &QQuickWindow::frameSwapped);
    ASSERT_TRUE(images.wait()) << "the probe comes";

    // A turns a little more transparent, then back, a few times: a frame each time.
    const auto changerA = [&](int fois) {
        const int avant = sonde->peintures;
        for (int i = 0; i < fois; ++i) {
            a->setOpacity(i % 2 ? 1 : 0.9);
            images.clear();
            EXPECT_TRUE(images.wait());
        }
        return sonde->peintures - avant;
    };
    EXPECT_EQ(changerA(6), 0) << "B lies under C's body";

    etat->geo().setPosition(QStringLiteral("note.C"), ici + QPointF(900, 0));
    ASSERT_TRUE(wxtest::attendre([&] {
        return !c->mapRectToScene(c->boundingRect()).intersects(b->mapRectToScene(b->boundingRect()));
    }));
    EXPECT_EQ(changerA(6), 6) << "B uncovered is painted with each change under it";
}

// While one node is maximised or on the stage, the other cards fade away, inert; they come back
// when it is restored.
TEST_F(Racine, CardsFadeWhileAnotherNodeIsMaximisedOrOnTheStage)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    etat->setAccueilVisible(false);
    ASSERT_TRUE(wxtest::attendre([&] {
        return element(QStringLiteral("carte.note.A")) && element(QStringLiteral("carte.note.B")) &&
               element(QStringLiteral("carte.note.A"))->opacity() == 1 &&
               element(QStringLiteral("carte.note.B"))->opacity() == 1;
    }));
    const auto reduite = [&](const char *id) {
        QQuickItem *carte = element(QString::fromLatin1(id));
        return carte && carte->opacity() == 0 && carte->property("reduite").toBool();
    };
    const struct {
        const char *quoi;
        std::function<void()> entrer;
        std::function<void()> sortir;
    } cas[] = {
        {"maximised", [&] { StageFenetres::basculerAgrandirFenetre(*etat, QStringLiteral("note.A")); },
         [&] { StageFenetres::basculerAgrandirFenetre(*etat, QStringLiteral("note.A")); }},
        {"on the stage", [&] { StageFenetres::entrerSurLeStage(*etat, QStringLiteral("note.A")); },
         [&] { StageFenetres::sortirDuStage(*etat); }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        c.entrer();
        ASSERT_TRUE(wxtest::attendre([&] { return reduite("carte.note.B") && reduite("carte.note.C"); }));
        EXPECT_EQ(element(QStringLiteral("carte.note.A"))->opacity(), 1);
        const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(artefacts);
        w->grabWindow().save(artefacts + QStringLiteral("/cartes-reduites-%1.png").arg(&c - cas));
        c.sortir();
        ASSERT_TRUE(wxtest::attendre([&] {
            return element(QStringLiteral("carte.note.B"))->opacity() == 1 &&
                   !element(QStringLiteral("carte.note.B"))->property("reduite").toBool();
        }));
    }
}

// The forge's mission card stands above the stage's backdrop and every window but the staged one.
TEST_F(Racine, TheForgeMissionCardStandsAboveTheStagesBackdrop)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    ForgeMissionCard carte;
    carte.mission = QStringLiteral("un tableur des ventes");
    etat->forge().showForgeMission(carte);
    ASSERT_TRUE(
        wxtest::attendre([&] { return element(QStringLiteral("carte.card.forge.mission")) != nullptr; }));
    QQuickItem *couche = element(QStringLiteral("coucheForge"));
    QQuickItem *fond = element(QStringLiteral("fondStage"));
    ASSERT_NE(couche, nullptr);
    ASSERT_NE(fond, nullptr);
    EXPECT_EQ(couche->z(), 44);
    EXPECT_GT(couche->z(), fond->z());
}

// Sixteen live terminals in the canvas's grid, drawn by the renderer the cockpit picks here
// (software): in every card, each cell that holds a glyph shows in the window as the screen
// model paints it at the card's scale, pixel for pixel (a shift of one pixel, where the card
// sits between two, aside). A stroke lost or a glyph half drawn fails it.
TEST_F(Racine, SixteenLiveCardsShowEveryGlyphAsTheScreenPaintsIt)
{
    const QStringList ids = [] {
        QStringList l;
        for (int i = 1; i <= 16; ++i)
            l << QStringLiteral("term.%1").arg(i);
        return l;
    }();
    QQuickWindow *w = ouvrir(false, [&](AppState &app) {
        QList<SessionTerminal> sessions;
        for (const QString &id : ids) {
            SessionTerminal s = wxtest::session(id, QStringLiteral("Agent ") + id.mid(5));
            s.vie = EtatsTerminal::Vivant{};
            sessions << s;
        }
        app.terminaux().setSessions(sessions);
        QHash<QString, double> rangs;
        for (const QString &id : ids)
            rangs.insert(id, rangs.size());
        app.fenetres().setRangs(rangs);
        for (const QString &id : ids)
            app.terminaux().monterSurface(id, std::make_shared<AdaptateurEmulateur>());
    });
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    etat->setAccueilVisible(false);
    QList<AdaptateurEmulateur *> surfaces;
    for (const QString &id : ids)
        surfaces << dynamic_cast<AdaptateurEmulateur *>(etat->terminaux().surface(id).get());
    ASSERT_FALSE(surfaces.contains(nullptr));
    // The grid laid out, every card at rest and its screen sized to it.
    const auto auRepos = [&] {
        return std::ranges::all_of(surfaces, [](AdaptateurEmulateur *s) {
            VueEmulateur *v = s->vue();
            const GrilleTerminal g = s->ecran()->grille();
            return v->window() && v->isVisible() && g.cols > 10 && g.rows > 3 &&
                   std::abs(v->echellePeinte() - v->echelleEcran()) <= 0.002 * v->echelleEcran();
        });
    };
    // The stand-in agent's frames: a calm line, then every row in a colour of its own, the
    // letters shifted by one from row to row (a diagonal of each letter down the screen).
    const QByteArray motif = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto ecrire = [&](int image) {
        for (AdaptateurEmulateur *s : surfaces) {
            const GrilleTerminal g = s->ecran()->grille();
            QByteArray ecran = "\x1b[?25l\x1b[H\x1b[2JProducteur pret";
            for (int r = 1; r < g.rows; ++r) {
                QByteArray texte;
                while (texte.size() < g.cols + motif.size())
                    texte += motif;
                texte = texte.mid((image + r) % motif.size()).left(g.cols);
                ecran += "\r\n\x1b[3" + QByteArray::number(1 + (image + r) % 7) + "m" + texte;
            }
            s->ecran()->alimenter(ecran + "\x1b[0m");
        }
    };
    ecrire(0);
    QElapsedTimer depuis;
    const auto reposer = [&] {
        depuis.start();
        QString avant;
        return wxtest::attendre(
            [&] {
                // Still for a second: every screen at its size, every card at its place.
                QString etat;
                for (AdaptateurEmulateur *s : surfaces) {
                    const QRectF r = s->vue()->mapRectToScene(s->vue()->boundingRect());
                    etat += QStringLiteral("%1x%2@%3,%4 ")
                                .arg(s->ecran()->grille().cols)
                                .arg(s->ecran()->grille().rows)
                                .arg(r.x())
                                .arg(r.y());
                }
                if (!auRepos() || etat != std::exchange(avant, etat)) {
                    depuis.restart();
                }
                return depuis.elapsed() > 1000;
            },
            30000);
    };
    ASSERT_TRUE(reposer()) << "the sixteen cards settle";
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    // What the cockpit lays over the canvas (its vignette darkening the corners, the bars and
    // the toasts at the bottom) out of the way, so that every cell compares as it is painted.
    QQuickItem *canvas = element(QStringLiteral("canvasView"));
    ASSERT_NE(canvas, nullptr);
    for (QQuickItem *i = canvas; i->parentItem(); i = i->parentItem()) {
        const QList<QQuickItem *> freres = i->parentItem()->childItems();
        for (qsizetype k = freres.indexOf(i) + 1; k < freres.size(); ++k)
            freres[k]->setVisible(false);
    }
    std::function<void(QQuickItem *)> sansVignette = [&](QQuickItem *i) {
        for (QQuickItem *enfant : i->childItems()) {
            if (QByteArray(enfant->metaObject()->className()) == "VignetteFond")
                enfant->setVisible(false);
            sansVignette(enfant);
        }
    };
    sansVignette(canvas);
    // At full size, then zoomed out (as far as the cards still show their terminals), the cards
    // between pixels.
    struct Camera {
        QPointF decalage;
        double zoom;
    };
    int image = 0;
    for (const Camera camera : {Camera{{0, 0}, 1}, Camera{{3.3, 1.7}, 0.67}, Camera{{-0.4, 2.6}, 0.83}})
        for (int fois = 0; fois < 2; ++fois) {
            if (fois == 0) {
                etat->geo().setCamera(camera.decalage, camera.zoom, std::nullopt);
                ASSERT_TRUE(reposer()) << "zoom " << camera.zoom;
            }
            ecrire(++image);
            QSignalSpy images(w, &QQuickWindow::frameSwapped);
            ASSERT_TRUE(images.wait());
            const QImage vu = w->grabWindow().convertToFormat(QImage::Format_RGB32);
            const qreal dpr = w->effectiveDevicePixelRatio();
            QStringList fautes;
            int verifiees = 0;
            for (int n = 0; n < surfaces.size(); ++n) {
                VueEmulateur *v = surfaces[n]->vue();
                const qreal e = v->echellePeinte() * dpr;
                // The screen model painted at the card's scale, from a whole pixel.
                QImage attendu(int(std::ceil(v->width() * e)), int(std::ceil(v->height() * e)),
                               QImage::Format_RGB32);
                {
                    QPainter p(&attendu);
                    p.scale(e, e);
                    v->paint(&p);
                }
                const QPointF coin = v->mapToScene(QPointF(0, 0)) * dpr;
                const QPoint origine(int(std::lround(coin.x())), int(std::lround(coin.y())));
                // The cards the window shows whole.
                if (!vu.rect().adjusted(1, 1, -1, -1).contains(QRect(origine, attendu.size())))
                    continue;
                ++verifiees;
                const GrilleTerminal g = surfaces[n]->ecran()->grille();
                const QSizeF cellule = v->tailleCellule() * e;
                QStringList cassees;
                int cellules = 0, voilees = 0;
                // The card's rounded border lies over the first and last columns and the last row.
                for (int r = 0; r < g.rows - 1; ++r)
                    for (int c = 1; c < g.cols - 1; ++c) {
                        const CelluleTerminal cel = surfaces[n]->ecran()->cellule(r, c);
                        if (cel.texte.isEmpty() || cel.texte == QLatin1String(" "))
                            continue;
                        // The glyph's box, a pixel inside its cell on each side; the largest gap
                        // of a channel in it, at the best of the shifts by one pixel.
                        const QRect boite(int(std::ceil(c * cellule.width())) + 1,
                                          int(std::ceil(r * cellule.height())) + 1, int(cellule.width()) - 2,
                                          int(cellule.height()) - 2);
                        ++cellules;
                        // A cell the cockpit lays something over (a bar, its shadow) shows the
                        // terminal's background otherwise than it is painted: left out.
                        const QRgb fond = attendu.pixel(boite.topLeft() - QPoint(1, 1));
                        QList<int> fonds;
                        for (int y = boite.top(); y <= boite.bottom(); ++y)
                            for (int x = boite.left(); x <= boite.right(); ++x)
                                if (attendu.pixel(x, y) == fond)
                                    fonds << qGray(vu.pixel(origine + QPoint(x, y)));
                        std::ranges::sort(fonds);
                        if (fonds.isEmpty() || std::abs(fonds[fonds.size() / 2] - qGray(fond)) > 1) {
                            ++voilees;
                            continue;
                        }
                        int meilleur = INT_MAX;
                        QString pire;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                int ecart = 0;
                                QString ou;
                                for (int y = boite.top(); y <= boite.bottom(); ++y)
                                    for (int x = boite.left(); x <= boite.right(); ++x) {
                                        const QRgb a = vu.pixel(origine + QPoint(x + dx, y + dy)),
                                                   b = attendu.pixel(x, y);
                                        const int d = std::max({std::abs(qRed(a) - qRed(b)),
                                                                std::abs(qGreen(a) - qGreen(b)),
                                                                std::abs(qBlue(a) - qBlue(b))});
                                        if (d > ecart)
                                            ou = QStringLiteral("(%1, %2): %3 shown, %4 painted")
                                                     .arg(x)
                                                     .arg(y)
                                                     .arg(QColor(a).name(), QColor(b).name());
                                        ecart = std::max(ecart, d);
                                    }
                                if (ecart < meilleur) {
                                    meilleur = ecart;
                                    pire = ou;
                                }
                            }
                        if (meilleur > 48)
                            cassees << QStringLiteral("« %1 » row %2 column %3 at %4")
                                           .arg(cel.texte)
                                           .arg(r)
                                           .arg(c)
                                           .arg(pire);
                    }
                EXPECT_LE(voilees, cellules / 4) << "card " << n + 1 << ": cells left out, of " << cellules;
                if (!cassees.isEmpty()) {
                    fautes << QStringLiteral("card %1, %2 glyphs, first %3")
                                  .arg(n + 1)
                                  .arg(cassees.size())
                                  .arg(cassees.first());
                    attendu.save(artefacts + QStringLiteral("/grille-seize-peinte-%1.png").arg(n + 1));
                }
                // What the window shows of the card's glyphs, to look at.
                if (n == 0 || !cassees.isEmpty())
                    vu.copy(QRect(origine, attendu.size()))
                        .save(artefacts +
                              QStringLiteral("/grille-seize-carte-%1-image-%2.png").arg(n + 1).arg(image));
            }
            vu.save(artefacts + QStringLiteral("/grille-seize-%1.png").arg(image));
            EXPECT_GE(verifiees, 4) << "cards shown whole";
            EXPECT_TRUE(fautes.isEmpty()) << "zoom " << camera.zoom << ", frame " << image << ": "
                                          << fautes.join(QStringLiteral("; ")).toStdString();
        }
}

// The notes are drawn in the list's order, the newest first, under the older ones: so are notes
// added one by one and after one removed, and a change of the list's order is followed.
TEST_F(Racine, NotesAreStackedInTheListsOrderAsTheyComeAndGo)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    QQuickItem *monde = element(QStringLiteral("monde"));
    ASSERT_NE(monde, nullptr);
    // The notes' loaders as the world stacks them, the first drawn first; a note removed fades
    // out on its own and is no longer one of them.
    const auto pile = [&] {
        QStringList ids;
        for (QQuickItem *enfant : monde->childItems())
            if (const QVariant id = enfant->property("noteId");
                id.isValid() && !enfant->property("partant").toBool())
                ids.append(id.toString());
        return ids;
    };
    const auto liste = [&] {
        QStringList ids;
        for (const NoteItem &n : etat->notes())
            ids.append(n.id);
        return ids;
    };
    EXPECT_EQ(pile(), (QStringList{"A", "B", "C"}));
    NotesCanvas::addNote(*etat, QStringLiteral("quatrieme"));
    NotesCanvas::addNote(*etat, QStringLiteral("cinquieme"));
    ASSERT_EQ(liste().size(), 5);
    EXPECT_EQ(pile(), liste());
    NotesCanvas::removeNote(*etat, QStringLiteral("B"));
    NotesCanvas::addNote(*etat, QStringLiteral("sixieme"));
    ASSERT_EQ(liste().size(), 5);
    EXPECT_EQ(pile(), liste());
    QList<NoteItem> plusVieilles = etat->notes();
    plusVieilles << NoteItem{"Y", "avant-derniere", horloge->maintenant()}
                 << NoteItem{"Z", "derniere", horloge->maintenant()};
    etat->setNotes(plusVieilles);
    ASSERT_EQ(liste().size(), 7);
    EXPECT_EQ(pile(), liste()) << "older notes at the list's end go on top";
    QList<NoteItem> autreOrdre = etat->notes();
    std::swap(autreOrdre[1], autreOrdre[3]);
    etat->setNotes(autreOrdre);
    EXPECT_EQ(pile(), liste());
}

TEST_F(Racine, TabShiftTabAndCommandDigitsWalkTheNotes)
{
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    AppState &app = *etat;
    app.setAccueilVisible(false);
    ASSERT_TRUE(wxtest::attendre([&] { return QGuiApplication::focusWindow() == w; }));
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    ASSERT_EQ(chaine.size(), 3);
    const auto regard = [&] { return app.hud().focusedCardId().value_or(QString()); };

    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(regard(), chaine[0]);
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(regard(), chaine[1]);
    EXPECT_TRUE(wxtest::attendre([&] { return bande(chaine[1]) == 0.18; })) << "the header turns active";
    EXPECT_EQ(bande(chaine[0]), 0.09);
    QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(regard(), chaine[0]);
    EXPECT_TRUE(wxtest::attendre([&] { return bande(chaine[0]) == 0.18; }));
    QTest::keyClick(w, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(regard(), chaine[2]);
    EXPECT_TRUE(wxtest::attendre([&] { return bande(chaine[2]) == 0.18 && bande(chaine[0]) == 0.09; }));

    // After a change of language the rebuilt cards walk the same way.
    const qint64 tampon = app.languageStamp();
    BusWx::instance().poster(NomsWx::appLanguageChanged);
    ASSERT_TRUE(wxtest::attendre([&] { return app.languageStamp() == tampon + 1; }));
    app.hud().setFocusedCardId(std::nullopt);
    QTest::keyClick(w, Qt::Key_Tab);
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_EQ(regard(), chaine[1]);
    EXPECT_TRUE(wxtest::attendre([&] { return bande(chaine[1]) == 0.18; }));

    // A note's close button takes it out of the session.
    // (The first one whose button the window shows.)
    QString fermee;
    QQuickItem *fermer = nullptr;
    for (const QString &id : chaine) {
        fermer = wxtest::trouver(element(QStringLiteral("carte.") + id), QStringLiteral("bouton.fermer"));
        const QPointF centre =
            fermer ? fermer->mapToScene({fermer->width() / 2, fermer->height() / 2}) : QPointF(-1, -1);
        if (QRectF(0, 0, w->width(), w->height()).contains(centre)) {
            fermee = id;
            break;
        }
    }
    ASSERT_FALSE(fermee.isEmpty());
    wxtest::cliquer(*w, fermer);
    ASSERT_EQ(app.notes().size(), 2);
    for (const NoteItem &n : app.notes())
        EXPECT_NE(QStringLiteral("note.") + n.id, fermee);
    EXPECT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carte.") + fermee) == nullptr; }));

    // The zoom keys act once, whatever the menu binds to them.
    const double echelle = app.geo().canvasScale();
    QTest::keyClick(w, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(app.geo().canvasScale(), echelle / 1.15, 1e-9);
}

TEST_F(Racine, ZenModeHidesTheCrewCardsUntilRevealed)
{
    QQuickWindow *w = ouvrir(false); // crew cards only stand on a canvas with no other surface
    ASSERT_NE(w, nullptr);
    AppState &app = *etat;
    app.setAccueilVisible(false);
    ASSERT_TRUE(wxtest::attendre([&] { return QGuiApplication::focusWindow() == w; }));
    app.agentFeed().setStatus(AgentKind::Codeur, AgentStatus::Working);
    app.agentFeed().setStatus(AgentKind::Scribe, AgentStatus::Working);
    const auto carte = [&](AgentKind k) { return element(QStringLiteral("carte.agent.") + toRaw(k)); };
    const auto montrees = [&](bool codeur, bool scribe) {
        return wxtest::attendre([&] {
            return (carte(AgentKind::Codeur) != nullptr) == codeur &&
                   (carte(AgentKind::Scribe) != nullptr) == scribe;
        });
    };
    ASSERT_TRUE(montrees(true, true)) << "busy roles show out of zen mode";

    ApparenceCockpit &ap = app.apparence();
    ap.setZen(true);
    EXPECT_TRUE(montrees(false, false)) << "zen mode hides the crew";

    ap.zenReveal(AgentKind::Scribe);
    EXPECT_TRUE(montrees(false, true)) << "a revealed role alone comes back";

    // The zen chip's key shows every role, and a second press hides them again.
    QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(ap.zenRevealAll());
    EXPECT_TRUE(montrees(true, true));
    QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(montrees(false, true));

    ap.setZen(false);
    EXPECT_TRUE(montrees(true, true)) << "leaving zen mode shows the crew again";
}

// Ctrl and the wheel zoom about the canvas point under the pointer, the canvas lying under the
// window's menu bar; the plain wheel pans by the scroll.
TEST_F(Racine, CtrlAndTheWheelZoomAboutThePointUnderThePointer)
{
    QQuickWindow *w = ouvrir(false);
    ASSERT_NE(w, nullptr);
    AppState &app = *etat;
    QQuickItem *canvas = element(QStringLiteral("canvasView"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->mapToScene(QPointF(0, 0)).y(), 0) << "the menu bar is above the canvas";
    app.geo().setCamera(QPointF(30, -20), 1, std::nullopt);

    const QPointF pointeur(700, 500);
    const auto tourner = [&](QPoint angle, Qt::KeyboardModifiers modificateurs) {
        QWheelEvent e(pointeur, w->mapToGlobal(pointeur), QPoint(), angle, Qt::NoButton, modificateurs,
                      Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(w, &e);
    };
    const QPointF vue = canvas->mapFromScene(pointeur);
    const QPointF monde = vue - QPointF(30, -20);
    tourner(QPoint(0, 120), Qt::ControlModifier);
    const double s = app.geo().canvasScale();
    EXPECT_NEAR(s, 1.2, 1e-9);
    const QPointF sous = (vue - app.geo().canvasOffset()) / s;
    EXPECT_NEAR(sous.x(), monde.x(), 1e-6);
    EXPECT_NEAR(sous.y(), monde.y(), 1e-6);

    const QPointF avant = app.geo().canvasOffset();
    tourner(QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(app.geo().canvasScale(), s);
    EXPECT_EQ(app.geo().canvasOffset(), avant + QPointF(0, -40));
}

TEST_F(Racine, PaletteRowsRiseLastFirstAndSinkBack)
{
    verifierRangeesPalette(false);
}

// The desktop's reduced-motion switch reaches the layout while the cockpit runs, both ways: the
// layout pass, the zen transition and the births read the layout store's copy.
TEST_F(Racine, AReducedMotionSwitchWhileRunningReachesTheLayout)
{
    MouvementReduit::simuler(false);
    QQuickWindow *w = ouvrir(false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("monde")); }));
    EXPECT_FALSE(etat->geo().reduceMotion);
    for (const bool reduit : {true, false, true}) {
        MouvementReduit::simuler(reduit);
        EXPECT_TRUE(wxtest::attendre([&] { return etat->geo().reduceMotion == reduit; })) << reduit;
    }
}

TEST_F(Racine, WithReducedMotionPaletteRowsOnlyFade)
{
    verifierRangeesPalette(true);
}

// The theme's changes as the views show them: a new wallpaper crossfades over 0.5 s from the
// one it replaces, the window's colour blends over 0.35 s; with reduced motion both happen at
// once.
class FondusTheme : public Racine {
protected:
    void TearDown() override
    {
        ::Palette::setTheme(ThemeCouleurs::nuit());
        PaletteVue::instance().rafraichir();
        Racine::TearDown();
    }
    QUrl fondUni(const QString &nom, QColor couleur)
    {
        QImage image(64, 40, QImage::Format_RGB32);
        image.fill(couleur);
        const QString chemin = dossier.filePath(nom);
        EXPECT_TRUE(image.save(chemin));
        return QUrl::fromLocalFile(chemin);
    }
    static QUrl urlDe(QQuickItem *couche)
    {
        const auto *item = couche->property("item").value<QObject *>();
        return item ? item->property("url").toUrl() : QUrl();
    }

    void verifierFonduFond(bool reduit)
    {
        MouvementReduit::simuler(reduit);
        QQuickWindow *w = ouvrir(false);
        ASSERT_NE(w, nullptr);
        const QUrl ancien = fondUni(QStringLiteral("ancien.png"), Qt::red);
        const QUrl nouveau = fondUni(QStringLiteral("nouveau.png"), Qt::blue);
        QQuickItem *courant = element(QStringLiteral("fondCourant"));
        QQuickItem *precedent = element(QStringLiteral("fondPrecedent"));
        ASSERT_TRUE(courant && precedent);
        // From no wallpaper the first one fades in, with nothing to leave.
        etat->apparence().setWallpaperURL(ancien);
        if (!reduit) {
            ASSERT_TRUE(wxtest::attendre([&] { return courant->opacity() > 0 && courant->opacity() < 1; }));
        }
        ASSERT_TRUE(wxtest::attendre([&] { return courant->opacity() == 1; }));
        EXPECT_FALSE(precedent->property("active").toBool());
        EXPECT_EQ(urlDe(courant), ancien);

        etat->apparence().setWallpaperURL(nouveau);
        if (!reduit) {
            ASSERT_TRUE(
                wxtest::attendre([&] { return precedent->opacity() > 0.2 && precedent->opacity() < 0.8; }));
            EXPECT_TRUE(precedent->property("active").toBool());
            EXPECT_EQ(urlDe(precedent), ancien);
            EXPECT_EQ(urlDe(courant), nouveau);
            EXPECT_EQ(courant->opacity(), 1);
        }
        ASSERT_TRUE(wxtest::attendre([&] { return !precedent->property("active").toBool(); }));
        EXPECT_EQ(urlDe(courant), nouveau);
        EXPECT_EQ(courant->opacity(), 1);
    }

    void verifierFonduTeinte(bool reduit)
    {
        MouvementReduit::simuler(reduit);
        QQuickWindow *w = ouvrir(false);
        ASSERT_NE(w, nullptr);
        const QColor nuit = PaletteVue::instance().bg();
        ASSERT_EQ(w->color(), nuit);
        ThemeApplique::poserCouleursTheme(*etat, ThemeCouleurs::aurore());
        const QColor aurore = PaletteVue::instance().bg();
        ASSERT_NE(aurore, nuit);
        if (reduit) {
            EXPECT_EQ(w->color(), aurore);
            return;
        }
        // Somewhere between the two, then the new colour.
        ASSERT_TRUE(wxtest::attendre([&] { return w->color() != nuit && w->color() != aurore; }));
        ASSERT_TRUE(wxtest::attendre([&] { return w->color() == aurore; }));
    }

    QTemporaryDir dossier;
};

// The welcome card casts its shadow only over a wallpaper; closed, it fades out without taking
// input while it leaves.
TEST_F(FondusTheme, TheWelcomeCardsShadowIsThereOverAWallpaperAndTheCardFadesAsItCloses)
{
    QQuickWindow *w = ouvrir(false);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(etat->accueilVisible());
    QQuickItem *ombre = element(QStringLiteral("ombreAccueil"));
    ASSERT_NE(ombre, nullptr);
    EXPECT_FALSE(ombre->isVisible()) << "no wallpaper, no background";
    etat->apparence().setWallpaperURL(fondUni(QStringLiteral("fond.png"), Qt::darkGreen));
    ASSERT_TRUE(wxtest::attendre([&] { return ombre->isVisible(); }));
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.35, 0.01);
    EXPECT_EQ(ombre->property("flou").toReal(), 30);
    EXPECT_EQ(ombre->property("decalageY").toReal(), 14);

    // The session line's moon is an 11-point symbol of the icon font, as every symbol.
    etat->posteTerminaux().survivants().setSurvivants(
        {Survivant{QStringLiteral("harlune-codex"), QStringLiteral("codex"), 1}});
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("ligneNuit"))->isVisible(); }));
    QQuickItem *lune = element(QStringLiteral("luneAccueil"));
    ASSERT_NE(lune, nullptr);
    EXPECT_DOUBLE_EQ(lune->property("font").value<QFont>().pointSizeF(), Tailles::pointsQt(11 * 1.25));

    QQuickItem *chargeur = element(QStringLiteral("chargeurAccueil"));
    ASSERT_NE(chargeur, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return chargeur->opacity() == 1; }));
    etat->setAccueilVisible(false);
    EXPECT_FALSE(chargeur->isEnabled());
    ASSERT_TRUE(wxtest::attendre([&] {
        return chargeur->opacity() > 0 && chargeur->opacity() < 1 &&
               element(QStringLiteral("accueilOverlay"));
    })) << "it fades, still shown";
    EXPECT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("accueilOverlay")) == nullptr; }));
}

TEST_F(FondusTheme, ANewWallpaperCrossfadesFromTheOneItReplaces)
{
    verifierFonduFond(false);
}

TEST_F(FondusTheme, WithReducedMotionANewWallpaperShowsAtOnce)
{
    verifierFonduFond(true);
}

// The gallery's new-scene card draws its dashed outline once; a theme change draws it again in
// the new stroke colour.
TEST_F(FondusTheme, TheNewSceneCardsDashedOutlineTakesTheNewTheme)
{
    QQuickWindow *w = ouvrir(false);
    ASSERT_NE(w, nullptr);
    etat->geo().setGalerieVisible(true);
    QQuickItem *tirets = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        tirets = element(QStringLiteral("tiretsNouvelleScene"));
        return tirets && tirets->isVisible() &&
               tirets->property("peinte").value<QColor>() == PaletteVue::instance().stroke();
    }));
    const QColor avant = PaletteVue::instance().stroke();
    ThemeApplique::poserCouleursTheme(*etat, ThemeCouleurs::aurore());
    const QColor apres = PaletteVue::instance().stroke();
    ASSERT_NE(apres, avant);
    EXPECT_TRUE(wxtest::attendre([&] { return tirets->property("peinte").value<QColor>() == apres; }))
        << tirets->property("peinte").value<QColor>().name(QColor::HexArgb).toStdString() << " for "
        << apres.name(QColor::HexArgb).toStdString();
    const QString dossierPhotos = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(dossierPhotos);
    QTest::qWait(400);
    const QRectF r = tirets->mapRectToScene(QRectF(-20, -20, tirets->width() + 40, tirets->height() + 80));
    w->grabWindow()
        .copy(r.toRect())
        .save(dossierPhotos + QStringLiteral("/galerie-nouvelle-scene-aurore.png"));
}

TEST_F(FondusTheme, AThemeChangeBlendsTheWindowColour)
{
    verifierFonduTeinte(false);
}

TEST_F(FondusTheme, WithReducedMotionAThemeChangeSetsTheWindowColourAtOnce)
{
    verifierFonduTeinte(true);
}

} // namespace
