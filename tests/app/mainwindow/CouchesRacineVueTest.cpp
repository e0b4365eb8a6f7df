// The root view's own layers on a simulated clock, off screen: the zoom dial, the task card
// of the waiting stack, and the stop button of a working agent card.
#include "app/cards/RacineDeTest.h"

#include "background/VeilleWatch.h"
#include "canvas/Choregraphe.h"
#include "canvas/RaccourcisCanvas.h"
#include "door/LedgerPorte.h"
#include "door/PorteApplication.h"
#include "headless/CarteHeadless.h"
#include "mainwindow/MoniteursRacine.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/VueRacine.h"
#include "orchestrator/Orchestrator.h"
#include "scenes/LayoutStore.h"
#include "scenes/PanneauDossier.h"
#include "settings/ReglagesNavigation.h"
#include "settings/ReglagesWindow.h"
#include "shell/AgentFeedStore.h"
#include "shell/AppDelegate.h"
#include "shell/BrevetStore.h"
#include "shell/BusWx.h"
#include "state/HudStore.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/PresentationFenetres.h"
#include "windows/StageFenetres.h"
#include "windows/ZoomCanvas.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/ImpressionQt.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include "cards/PaletteVue.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <qcoro/qcorosignal.h>

namespace {

using wxtest::u8;

class CouchesRacine : public wxtest::RacineDeTest {
protected:
    void SetUp() override
    {
        RacineDeTest::SetUp();
        ASSERT_TRUE(wxtest::attendre([&] { return etat->choregraphe().viewport().width() == 1440 && element("zoomCanvas"); }));
    }

    QString texte(const QString &nom) const
    {
        QQuickItem *t = element(nom);
        return t ? t->property("text").toString() : QStringLiteral("<absent>");
    }
    // The first item of that name that shows, in the visual tree.
    QQuickItem *visible(const QString &nom, QQuickItem *depuis = nullptr) const
    {
        QQuickItem *item = depuis ? depuis : fenetre->contentItem();
        if (item->objectName() == nom && item->isVisible())
            return item;
        for (QQuickItem *enfant : item->childItems())
            if (QQuickItem *t = visible(nom, enfant))
                return t;
        return nullptr;
    }
    // The window has drawn what it shows now: its rows and columns are laid out.
    void attendreImage()
    {
        QSignalSpy image(fenetre, &QQuickWindow::frameSwapped);
        fenetre->contentItem()->update();
        image.wait(2000);
    }
    void appuyer(QQuickItem *item)
    {
        attendreImage();
        wxtest::cliquer(*fenetre, item);
    }
    void appuyer(const QString &nom) { appuyer(element(nom)); }
    bool dialMontre() const { return element("zoomCanvas")->property("montre").toBool(); }
    void avancer(int ms)
    {
        horloge->avancer(std::chrono::milliseconds(ms));
        QCoreApplication::processEvents();
    }
};

TEST_F(CouchesRacine, TheZoomDialShowsWithEachCameraMoveAndFadesOneSecondAndAHalfAfterTheLast)
{
    QQuickItem *dial = element("zoomCanvas");
    EXPECT_FALSE(dialMontre());
    EXPECT_FALSE(dial->isEnabled()) << "a hidden dial takes no pointer";

    QTest::keyClick(fenetre, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_DOUBLE_EQ(etat->geo().canvasScale(), 1.15);
    EXPECT_TRUE(dialMontre());
    EXPECT_EQ(texte("lectureZoom"), QStringLiteral("115%"));
    avancer(1599);
    EXPECT_TRUE(dialMontre());
    avancer(1);
    EXPECT_FALSE(dialMontre()) << "1.6 s after the move";
    // It fades out with the same 0.18 s ease it fades in with.
    const QObject *fondu = dial->findChild<QObject *>(QStringLiteral("fonduCadran"));
    ASSERT_NE(fondu, nullptr);
    EXPECT_EQ(fondu->property("duration").toInt(), 180);
    ASSERT_TRUE(wxtest::attendre([&] { return dial->opacity() == 0; }));

    // A move while it shows starts the delay again: the dial stays through a steady zoom.
    QTest::keyClick(fenetre, Qt::Key_Equal, Qt::ControlModifier);
    avancer(1000);
    appuyer(QStringLiteral("zoomer"));
    EXPECT_EQ(texte("lectureZoom"), QStringLiteral("152%"));
    avancer(1000);
    EXPECT_TRUE(dialMontre()) << "1 s after the dial's own zoom";
    avancer(600);
    EXPECT_FALSE(dialMontre());
}

TEST_F(CouchesRacine, TheDialsButtonsMoveTheCameraAndItsZoomsOutliveTheNextLayoutPass)
{
    LayoutStore &geo = etat->geo();
    geo.setCamera(QPointF(40, 30), 1);
    ASSERT_TRUE(dialMontre());
    attendreImage();
    const QSizeF v = etat->choregraphe().viewport();
    const QPointF centre(v.width() / 2, v.height() / 2);
    const QPointF sousLeCentre = (centre - geo.canvasOffset()) / geo.canvasScale();

    appuyer(QStringLiteral("zoomer"));
    ASSERT_DOUBLE_EQ(geo.canvasScale(), 1.15);
    const QPointF apres = (centre - geo.canvasOffset()) / geo.canvasScale();
    EXPECT_NEAR(apres.x(), sousLeCentre.x(), 1e-6);
    EXPECT_NEAR(apres.y(), sousLeCentre.y(), 1e-6);
    // The layout's next pass leaves a camera the user moved where it is.
    etat->choreograph(QStringLiteral("test"), false);
    EXPECT_DOUBLE_EQ(geo.canvasScale(), 1.15);

    const QPointF decale = geo.canvasOffset();
    appuyer(QStringLiteral("revenirA100"));
    EXPECT_DOUBLE_EQ(geo.canvasScale(), 1);
    EXPECT_EQ(geo.canvasOffset(), decale) << "the readout resets the scale only";
    appuyer(QStringLiteral("dezoomer"));
    EXPECT_EQ(texte("lectureZoom"), QStringLiteral("87%"));
    appuyer(QStringLiteral("recadrer"));
    EXPECT_DOUBLE_EQ(geo.canvasScale(), 1);
    EXPECT_EQ(geo.canvasOffset(), QPointF(0, 0));

    // With a window on the stage the dial's zooms change nothing.
    etat->fenetres().setStageId(QStringLiteral("term.scene"));
    appuyer(QStringLiteral("zoomer"));
    EXPECT_DOUBLE_EQ(geo.canvasScale(), 1);
}

TEST_F(CouchesRacine, TheShownDialLeavesTheToolbarsButtonsWithinReach)
{
    QTest::keyClick(fenetre, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(dialMontre());
    attendreImage();
    const auto surLaScene = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    QQuickItem *dial = element("zoomCanvas");
    for (const char *nom : {"boutonGuide.boutonOutils", "boutonReglages", "boutonMaintienEveille", "boutonRetour"}) {
        QQuickItem *bouton = element(QString::fromLatin1(nom));
        ASSERT_TRUE(bouton) << nom;
        EXPECT_FALSE(surLaScene(dial).intersects(surLaScene(bouton))) << nom;
    }
    ASSERT_FALSE(etat->veilleWatch().maintienEveille());
    appuyer(QStringLiteral("boutonMaintienEveille"));
    EXPECT_TRUE(dialMontre());
    EXPECT_TRUE(etat->veilleWatch().maintienEveille()) << "the click reached the switch";
    etat->veilleWatch().desactiverMaintienEveille();
}

TEST_F(CouchesRacine, TheToolbarsSettingsButtonShowsTheSettingsWindowOnItsPage)
{
    ReglagesWindow &reglages = ReglagesWindow::partage();
    reglages.present(SectionReglages::raccourcis);
    reglages.fenetre()->close();
    appuyer(QStringLiteral("boutonReglages"));
    ASSERT_TRUE(wxtest::attendre([&] { return reglages.fenetre()->isVisible(); }));
    EXPECT_EQ(reglages.navigation().section(), SectionReglages::raccourcis);
    reglages.fenetre()->close();
}

// Ctrl+L of the folder panel shows its path field: while the panel holds the keyboard, the
// window's own keys (the monitor's and the menus') leave every key to it.
TEST_F(CouchesRacine, WhileTheFolderPanelHoldsTheKeyboardTheWindowsKeysAreLeftToIt)
{
    QSignalSpy postes(&BusWx::instance(), &BusWx::notification);
    const auto poste = [&](const char *nom) {
        return std::any_of(postes.begin(), postes.end(),
                           [&](const QList<QVariant> &p) { return p.first().toString() == QLatin1String(nom); });
    };
    struct Cas {
        const char *quoi;
        Qt::Key touche;
        Qt::KeyboardModifiers modificateurs;
        std::function<bool()> fait;
    };
    const Cas cas[] = {
        {"Ctrl+L tidies the grid", Qt::Key_L, Qt::ControlModifier, [&] { return poste("wx.rangerLaGrille"); }},
        {"Ctrl+Shift+L, the menu's aviary", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier,
         [&] { return poste("wx.toggleVoliere"); }},
        {"Ctrl+K opens the palette", Qt::Key_K, Qt::ControlModifier,
         [&] { return SurfaceStore::de(*etat).etat().deplie; }},
    };
    PanneauDossier::partage().demander(QStringLiteral("Nouvelle scène"), {}, QStringLiteral("Ouvrir"),
                                       QDir::homePath(), [](const QString &) {});
    ASSERT_TRUE(wxtest::attendre([&] { return MoniteursRacine::dialogueTientLeClavier(fenetre); }))
        << "the panel takes the keyboard";
    for (const Cas &c : cas) {
        QTest::keyClick(fenetre, c.touche, c.modificateurs);
        EXPECT_FALSE(c.fait()) << c.quoi << ", under the panel";
    }
    QObject *panneau = fenetre->findChild<QObject *>(QStringLiteral("panneauDossier"));
    ASSERT_TRUE(panneau);
    QMetaObject::invokeMethod(panneau, "reject");
    ASSERT_TRUE(wxtest::attendre([&] { return !MoniteursRacine::dialogueTientLeClavier(fenetre); }))
        << "the panel closed";
    for (const Cas &c : cas) {
        QTest::keyClick(fenetre, c.touche, c.modificateurs);
        EXPECT_TRUE(c.fait()) << c.quoi << ", once the panel is gone";
    }
}

// A path typed in the panel's field (Ctrl+L) takes the panel there; its confirm button then
// chooses that folder, though no row of its list was picked.
TEST_F(CouchesRacine, APathTypedInTheFolderPanelIsTheFolderItOpens)
{
    QTemporaryDir racineDossiers;
    const QString beta = racineDossiers.path() + QStringLiteral("/beta");
    ASSERT_TRUE(QDir().mkpath(beta));
    std::optional<QString> choisi;
    PanneauDossier::partage().demander(QStringLiteral("Dossier du projet"), {}, QStringLiteral("Ouvrir la scène"),
                                       QDir::homePath(), [&](const QString &dossier) { choisi = dossier; });
    ASSERT_TRUE(wxtest::attendre([&] { return MoniteursRacine::dialogueTientLeClavier(fenetre); }));
    QTest::keyClick(fenetre, Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(wxtest::attendre([&] {
        return fenetre->activeFocusItem() && fenetre->activeFocusItem()->inherits("QQuickTextField");
    })) << "Ctrl+L shows the path field";
    QQuickItem *champ = fenetre->activeFocusItem();
    champ->setProperty("text", QString());
    for (const QChar c : beta)
        QTest::keyClick(fenetre, c.toLatin1());
    EXPECT_EQ(champ->property("text").toString(), beta) << "every key typed reached the field";
    QTest::keyClick(fenetre, Qt::Key_Return);
    QObject *panneau = fenetre->findChild<QObject *>(QStringLiteral("panneauDossier"));
    ASSERT_TRUE(panneau);
    ASSERT_TRUE(wxtest::attendre([&] { return panneau->property("currentFolder").toUrl() == QUrl::fromLocalFile(beta); }))
        << panneau->property("currentFolder").toUrl().toString().toStdString();
    QQuickItem *ouvrir = nullptr;
    for (QQuickItem *i : fenetre->findChildren<QQuickItem *>())
        if (i->inherits("QQuickAbstractButton") && i->property("text").toString() == QStringLiteral("Ouvrir la scène"))
            ouvrir = i;
    ASSERT_TRUE(ouvrir);
    EXPECT_TRUE(ouvrir->isEnabled()) << "the confirm button answers with no row picked";
    attendreImage();
    wxtest::cliquer(*fenetre, ouvrir);
    ASSERT_TRUE(wxtest::attendre([&] { return choisi.has_value(); })) << "the panel answered";
    EXPECT_EQ(*choisi, beta);
}

// A crew window picked while the console's field holds the keyboard takes the keyboard back:
// the letters typed next are the window's keys, not the field's.
TEST_F(CouchesRacine, PickingACrewWindowTakesTheKeyboardFromTheConsolesField)
{
    auto *champ = qobject_cast<QQuickItem *>(fenetre->findChild<QObject *>(QStringLiteral("champConsole")));
    ASSERT_TRUE(champ);
    champ->forceActiveFocus();
    ASSERT_TRUE(wxtest::attendre([&] { return MoniteursRacine::isTextInputFocused(fenetre); }))
        << "the console's field holds the keyboard";
    StageFenetres::focusFenetreLibre(*etat, QStringLiteral("fen.scribe"));
    EXPECT_FALSE(champ->hasActiveFocus());
    EXPECT_FALSE(MoniteursRacine::isTextInputFocused(fenetre));
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("fen.scribe"));
}

namespace {
// What the QML engine said about its deprecated uses while a test ran.
QStringList s_depreciations;
} // namespace

TEST_F(CouchesRacine, AChevronPointsAtANodeOffScreenAndItsClickBringsTheNodeIn)
{
    s_depreciations.clear();
    const QtMessageHandler avant =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &contexte, const QString &m) {
            if (QByteArray(contexte.category ? contexte.category : "") == "qt.qml.defaultmethod" ||
                m.contains(u"deprecated"))
                s_depreciations << m;
        });
    const auto remettre = qScopeGuard([&] { qInstallMessageHandler(avant); });
    const QString id = QStringLiteral("term.loin");
    etat->fenetres().setRangs({{id, 1}});
    etat->choreograph(QStringLiteral("test"), false);
    LayoutStore &geo = etat->geo();
    ASSERT_TRUE(geo.position(id));
    EXPECT_EQ(visible(QStringLiteral("rappel.") + id), nullptr) << "in view, no chevron";
    // The user scrolls far to the right of it.
    RaccourcisCanvas::cameraMueeALaMain(*etat);
    geo.setCamera(QPointF(-6000, 0), 1);
    QQuickItem *rappel = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (rappel = visible(QStringLiteral("rappel.") + id)) != nullptr; }))
        << "a chevron for the node off to the left";
    attendreImage();
    ASSERT_EQ(visible(QStringLiteral("rappel.") + id), rappel) << "one marker per node while it stays off screen";
    EXPECT_EQ(rappel->mapToScene(QPointF(13, 13)).x(), 26) << "on the left edge";
    appuyer(rappel);
    EXPECT_EQ(etat->hud().focusedCardId(), std::optional(id));
    EXPECT_TRUE(wxtest::attendre([&] { return visible(QStringLiteral("rappel.") + id) == nullptr; }))
        << "the node brought into view, its chevron gone";
    EXPECT_TRUE(s_depreciations.isEmpty()) << s_depreciations.join(u'\n').toStdString();
}

TEST_F(CouchesRacine, AWorkingAgentCardsStopButtonStopsTheRole)
{
    QObject jamais;
    etat->orchestrator().enqueue(AgentKind::Codeur, QStringLiteral("travail"), [&]() -> QCoro::Task<void> {
        etat->setStatus(AgentKind::Codeur, AgentStatus::Working);
        co_await qCoro(&jamais, &QObject::objectNameChanged);
    });
    QQuickItem *bouton = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        bouton = visible(QStringLiteral("arreterAgent"));
        return bouton && bouton->width() > 0;
    })) << "the working card shows its stop button";
    appuyer(bouton);
    EXPECT_EQ(etat->orchestrator().enFile(AgentKind::Codeur), 0);
    EXPECT_TRUE(wxtest::attendre([&] { return !bouton->isVisible(); })) << "an idle card has no stop button";
}

TEST_F(CouchesRacine, TheTaskCardFollowsEachRunToItsSealAndClosingHidesItUntilTheNextTask)
{
    QTemporaryDir chantier;
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    QDir().mkpath(bin);
    const QString claude = bin + QStringLiteral("/claude");
    QFile::remove(claude);
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
    QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
    const auto retirer = qScopeGuard([&] { QFile::remove(claude); });
    etat->terminaux().setDernierDossier(chantier.path());
    PorteApplication porte(*etat);
    const auto pondre = [&](const QString &nom, const QString &verify) {
        const ReponsePorte r = porte.pondreAgentPorte(
            {.cli = QStringLiteral("claude"), .prompt = QStringLiteral("fais le menage"), .verify = verify, .nom = nom, .nombre = 1});
        ASSERT_TRUE(r.ok) << qPrintable(r.spoken_text.value_or(QString()));
    };
    const auto ligne = [&](int i) -> QQuickItem * {
        const auto &taches = etat->ledgerPorte().taches();
        return i < taches.size() ? element(QStringLiteral("tache.") + taches[i].id) : nullptr;
    };
    const auto dans = [&](QQuickItem *item, const char *nom) {
        QQuickItem *t = item ? wxtest::trouver(item, QString::fromLatin1(nom)) : nullptr;
        return t && t->isVisible() ? t->property("text").toString() : QString();
    };

    EXPECT_EQ(element("carteTaches"), nullptr) << "no card before the first task";
    pondre(QStringLiteral("Menage"), QStringLiteral("true"));
    ASSERT_TRUE(wxtest::attendre([&] { return element("carteTaches") && ligne(0); }));
    EXPECT_EQ(texte("compteTaches"), u8("1 tâche"));
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(ligne(0), QStringLiteral("sceauTache"))->isVisible(); }, 20000))
        << "the verification's seal once `true` has answered";
    EXPECT_EQ(dans(ligne(0), "etatTache"), u8("finie"));
    // The state reads in the terminal's face at 11.
    const QFont etatPolice = wxtest::trouver(ligne(0), QStringLiteral("etatTache"))->property("font").value<QFont>();
    EXPECT_EQ(etatPolice.family(), PaletteVue::instance().mono(11).family());
    EXPECT_DOUBLE_EQ(etatPolice.pointSizeF(), PaletteVue::instance().mono(11).pointSizeF());
    EXPECT_EQ(wxtest::trouver(ligne(0), QStringLiteral("sceauTache"))->property("color").value<QColor>().name(),
              PaletteVue::instance().ok().name());

    // A failed verification draws the cross seal; closing its headless card turns its row to "inconnu".
    wxtest::cliquer(*fenetre, element("fermerTaches"));
    EXPECT_TRUE(etat->ledgerPorte().noeudMasque());
    ASSERT_TRUE(wxtest::attendre([&] { return element("carteTaches") == nullptr; })) << "closed, the card goes";
    pondre(QStringLiteral("Echec"), QStringLiteral("false"));
    ASSERT_TRUE(wxtest::attendre([&] { return element("carteTaches") && ligne(1); })) << "the next task brings it back";
    EXPECT_EQ(texte("compteTaches"), u8("2 tâches"));
    ASSERT_TRUE(wxtest::attendre([&] { return etat->ledgerPorte().taches()[1].verifePassee.has_value(); }, 20000));
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(ligne(1), QStringLiteral("sceauTache"))->isVisible(); }));
    EXPECT_EQ(wxtest::trouver(ligne(1), QStringLiteral("sceauTache"))->property("color").value<QColor>().name(),
              PaletteVue::instance().danger().name());
    etat->cartesHeadless().fermer(etat->ledgerPorte().taches()[0].id);
    EXPECT_TRUE(wxtest::attendre([&] { return dans(ligne(0), "etatTache") == u8("inconnu"); }));
    EXPECT_EQ(dans(ligne(1), "etatTache"), u8("finie"));
}

} // namespace

namespace {

// The tutorial's panel takes the top right corner while it is open: the aviary then stands
// 336 from the window's right edge, clear of it, and goes back to 14 once it closes.
TEST_F(CouchesRacine, TheAviaryStandsClearOfTheTutorialsPanelWhileItIsOpen)
{
    BrevetStore &brevet = BrevetStore::de(*etat);
    const auto droite = [&]() -> qreal {
        QQuickItem *panneau = visible(QStringLiteral("voliereSidebar"));
        return panneau ? panneau->mapToScene(QPointF(panneau->width(), 0)).x() : -1;
    };
    brevet.ouvrir(true);
    etat->fenetres().setVoliereVisible(true);
    EXPECT_TRUE(wxtest::attendre([&] { return qAbs(droite() - (1440 - 336)) < 0.5; })) << droite();
    brevet.fermer();
    EXPECT_TRUE(wxtest::attendre([&] { return qAbs(droite() - (1440 - 14)) < 0.5; })) << droite();
}

} // namespace

namespace {

// The aviary's header: its title in spaced capitals, the count of agents at the far end before
// the fold button, a rule under it, the panel 32 from the window's top.
TEST_F(CouchesRacine, TheAviaryHeaderHasItsTitleCountFoldButtonAndRule)
{
    wxtest::EnFrancais fr;
    BrevetStore::de(*etat).fermer();
    etat->fenetres().setVoliereVisible(true);
    QQuickItem *panneau = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        panneau = visible(QStringLiteral("voliereSidebar"));
        return panneau && qAbs(panneau->mapToScene(QPointF(panneau->width(), 0)).x() - (1440 - 14)) < 0.5 &&
               panneau->parentItem()->opacity() == 1;
    }));
    // From the top of its layer, which starts under the menu bar.
    QQuickItem *couche = panneau->parentItem()->parentItem();
    EXPECT_NEAR(panneau->mapToItem(couche, QPointF(0, 0)).y(), 32, 0.5);
    const PaletteVue &p = PaletteVue::instance();
    struct Attendu {
        const char *nom;
        double pixels;
        QFont::Weight graisse;
        QColor couleur;
    };
    const Attendu attendus[] = {
        {"titreVoliere", 10, QFont::ExtraBold, p.textMuted()},
        {"compteVoliere", 11, QFont::Bold, p.textFaint()},
        {"replierVoliere", 12.5, QFont::DemiBold, p.textFaint()}, // a symbol of 10 points is drawn at 1.25
    };
    for (const Attendu &a : attendus) {
        QQuickItem *t = wxtest::trouver(panneau, QString::fromLatin1(a.nom));
        ASSERT_NE(t, nullptr) << a.nom;
        EXPECT_NEAR(wxtest::pixels(wxtest::police(t)), a.pixels, 0.01) << a.nom;
        EXPECT_EQ(wxtest::police(t).weight(), a.graisse) << a.nom;
        EXPECT_EQ(t->property("color").value<QColor>().rgba(), a.couleur.rgba()) << a.nom;
    }
    QQuickItem *titre = wxtest::trouver(panneau, QStringLiteral("titreVoliere"));
    EXPECT_EQ(titre->property("text").toString(), u8("VOLIÈRE"));
    EXPECT_NEAR(wxtest::police(titre).letterSpacing(), 1.6, 1.0 / 64);
    EXPECT_EQ(texte(QStringLiteral("compteVoliere")),
              QString::number(PresentationFenetres::voliereAgents(*etat).size()));
    const auto gauche = [&](const char *nom) {
        QQuickItem *i = wxtest::trouver(panneau, QString::fromLatin1(nom));
        return i->mapToItem(panneau, QPointF(0, 0)).x();
    };
    EXPECT_LT(gauche("titreVoliere"), gauche("compteVoliere"));
    EXPECT_GT(gauche("compteVoliere"), 268 / 2) << "after the spacer";
    EXPECT_LT(gauche("compteVoliere"), gauche("replierVoliere"));
    QQuickItem *entete = wxtest::trouver(panneau, QStringLiteral("enTeteVoliere"));
    QQuickItem *regle = wxtest::trouver(panneau, QStringLiteral("regleVoliere"));
    ASSERT_TRUE(entete && regle);
    EXPECT_EQ(regle->height(), 1);
    EXPECT_EQ(regle->width(), panneau->width());
    EXPECT_NEAR(regle->mapToItem(panneau, QPointF(0, 0)).y(),
                entete->mapToItem(panneau, QPointF(0, 0)).y() + entete->height(), 0.01);
    EXPECT_EQ(regle->property("color").value<QColor>().rgba(), p.stroke().rgba());
    EXPECT_NEAR(titre->mapToItem(entete, QPointF(0, 0)).y(), (entete->height() - titre->height()) / 2, 0.5);
    EXPECT_GE(entete->height(), titre->height() + 24);

    const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(dossier);
    const QRectF r = panneau->mapRectToScene(QRectF(0, 0, panneau->width(), 140));
    fenetre->grabWindow().copy(r.toRect()).save(dossier + QStringLiteral("/voliere-entete.png"));
}

} // namespace
