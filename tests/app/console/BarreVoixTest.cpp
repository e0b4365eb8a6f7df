#include "app/console/RacineAvecVoix.h"
#include "background/VeilleStore.h"

#include "cards/PaletteVue.h"
#include "integrations/EnvFile.h"
#include "intents/CapacitesCatalogue.h"
#include "platform/MouvementReduit.h"
#include "platform/UserDefaults.h"
#include "settings/DefautsReglages.h"
#include "state/ApparenceCockpit.h"
#include "state/HudStore.h"
#include "voice/ToucheGeste.h"
#include "voice/VoiceEngine.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/HorlogeSimulee.h"
#include "support/MicroFactice.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The real root view with the microphone button at the bar's end: what the console bar shows
// of the voice.
class BarreVoix : public wxtest::RacineAvecVoix {
protected:
    void SetUp() override
    {
        // The microphone button ends the bar while the companion is off.
        UserDefaults::ouvrir()->setValue(QStringLiteral("wx.compagnon"), false);
        monter("micButton");
    }
    void TearDown() override
    {
        RacineAvecVoix::TearDown();
        UserDefaults::ouvrir()->remove(QStringLiteral("wx.compagnon"));
    }
};

} // namespace

// Hold right Alt, the words show live in the field's prompt, release submits them as a spoken
// request.
TEST_F(BarreVoix, PressToTalkShowsTheWordsAndSubmitsThemOnRelease)
{
    EXPECT_EQ(invitation(), QStringLiteral("Écrivez ou parlez…"));
    EXPECT_FALSE(element("badgeAnnuler")->isVisible());
    altDroit(true);
    // The capture starts once the key has been held alone a moment.
    ASSERT_TRUE(wxtest::attendre([&] { return voix->isRecording(); }));
    ASSERT_TRUE(wxtest::attendre([&] { return invitation() == QStringLiteral("À l'écoute…"); }));
    reco->entendre(QStringLiteral("ouvre un terminal"));
    ASSERT_TRUE(wxtest::attendre([&] { return invitation() == QStringLiteral("ouvre un terminal"); }));
    // The prompt and the dot both in the danger colour.
    EXPECT_TRUE(wxtest::attendre([&] {
        return couleurInvitation().rgb() ==
               element("pastilleConsole")->property("color").value<QColor>().rgb();
    }));
    EXPECT_TRUE(wxtest::attendre([&] { return element("badgeAnnuler")->isVisible(); }));
    EXPECT_TRUE(element("waveform")->isVisible());

    // The bar while recording, for the eye: in zen mode, which keeps no clearance for the right
    // rail, so the whole bar fits the small off-screen display.
    app->apparence().setZenMode(true);
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts/console");
    QDir().mkpath(artefacts);
    QQuickItem *barre = element("voiceOverlay");
    const QSharedPointer<QQuickItemGrabResult> image =
        barre->grabToImage(QSize(int(barre->width()), int(barre->height())));
    ASSERT_TRUE(image);
    bool prete = false;
    QObject::connect(image.data(), &QQuickItemGrabResult::ready, [&] { prete = true; });
    ASSERT_TRUE(wxtest::attendre([&] { return prete; }));
    EXPECT_TRUE(image->image()
                    .copy(0, int(barre->height()) - 140, int(barre->width()), 140)
                    .save(artefacts + QStringLiteral("/barre-enregistre.png")));
    app->apparence().setZenMode(false);

    altDroit(false);
    EXPECT_FALSE(voix->isRecording());
    EXPECT_EQ(app->derniereDemande, QStringLiteral("ouvre un terminal"));
    EXPECT_TRUE(app->replyOriginVoice);
    // The words stay a while after the release.
    EXPECT_EQ(invitation(), QStringLiteral("ouvre un terminal"));
}

// The cancel badge (Escape) throws the capture away: nothing is submitted.
TEST_F(BarreVoix, EscapeCancelsTheCaptureWithoutSubmitting)
{
    voix->toggle();
    ASSERT_TRUE(voix->isRecording());
    reco->entendre(QStringLiteral("ferme tout"));
    EXPECT_TRUE(vue->annulerCourant());
    EXPECT_FALSE(voix->isRecording());
    EXPECT_TRUE(app->derniereDemande.isEmpty());
    EXPECT_EQ(app->hud().toast(), QStringLiteral("Écoute annulée"));
}

// Notices: a toast without undo sits in the idle bar, in the ok colour; one with an undo, or
// one while the user types, goes to its line above; the engine's status has its capsule.
TEST_F(BarreVoix, ToastsAndStatusFindTheirPlace)
{
    app->hud().setToast(QStringLiteral("Scène rangée"));
    ASSERT_TRUE(wxtest::attendre([&] { return invitation() == QStringLiteral("Scène rangée"); }));
    EXPECT_FALSE(element("ligneToast")->isVisible());

    app->hud().setToastUndoLabel(QStringLiteral("Annuler"));
    QQuickItem *ligne = element("ligneToast");
    ASSERT_TRUE(wxtest::attendre([&] { return ligne->isVisible(); }));
    EXPECT_EQ(invitation(), QStringLiteral("Écrivez ou parlez…"));
    // It rises from the foot of the window as it fades in, over a shadow lighter in zen mode.
    QObject *glisse = ligne->findChild<QObject *>(QStringLiteral("glisseToast"));
    ASSERT_NE(glisse, nullptr);
    EXPECT_GT(glisse->property("y").toReal(), 0) << "already in place as it appeared";
    EXPECT_TRUE(
        wxtest::attendre([&] { return ligne->opacity() == 1.0 && glisse->property("y").toReal() == 0; }));
    QQuickItem *ombre = wxtest::trouver(ligne, QStringLiteral("ombreToast"));
    ASSERT_NE(ombre, nullptr);
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.25, 0.01);
    EXPECT_EQ(ombre->property("flou").toReal(), 10);
    app->apparence().setZenMode(true);
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.08, 0.01);
    app->apparence().setZenMode(false);
    bool annule = false;
    app->hud().toastUndo = [&] { annule = true; };
    vue->annulerToast();
    EXPECT_TRUE(annule);
    EXPECT_FALSE(app->hud().toast().has_value());
    // Going down, it still shows the toast it had.
    ASSERT_TRUE(ligne->isVisible());
    EXPECT_EQ(wxtest::trouver(ligne, QStringLiteral("texteToast"))->property("text").toString(),
              QStringLiteral("Scène rangée"));
    EXPECT_TRUE(wxtest::attendre([&] { return !ligne->isVisible(); }));
    EXPECT_GT(glisse->property("y").toReal(), 0);

    EXPECT_FALSE(element("capsuleStatutVoix")->isVisible());
    voix->setStatusMessage(QStringLiteral("Aucune entrée audio"));
    ASSERT_TRUE(wxtest::attendre([&] { return element("capsuleStatutVoix")->isVisible(); }));
    EXPECT_EQ(element("texteStatutVoix")->property("text").toString(), QStringLiteral("Aucune entrée audio"));
}

// A command's confirmation shows above the bar with its undo, is withheld while the user
// speaks, and the undo runs once; the capabilities card waits in the stack above the bar,
// and a chip submits its phrase as typed.
TEST_F(BarreVoix, TheConfirmationAndTheCapabilitiesCardSitInTheBar)
{
    QQuickItem *bandeau = element("bandeauConfirmation");
    ASSERT_NE(bandeau, nullptr);
    EXPECT_FALSE(bandeau->isVisible());
    int annulations = 0;
    app->confirmerDansLaBarre(
        QStringLiteral("Fenêtre de Forge ouverte"), QStringLiteral("fen.codeur"), [&] { ++annulations; }, 5);
    ASSERT_TRUE(wxtest::attendre([&] { return bandeau->isVisible() && bandeau->opacity() == 1.0; }));
    EXPECT_EQ(wxtest::trouver(bandeau, QStringLiteral("texte"))->property("text").toString(),
              QStringLiteral("Fenêtre de Forge ouverte"));
    const QPointF dansLaFenetre = bandeau->mapToScene(QPointF(bandeau->width() / 2, 0));
    EXPECT_LT(dansLaFenetre.y(), element("micButton")->mapToScene(QPointF(0, 0)).y()) << "above the bar";
    // A blurred shadow of radius 10, 4 points down, lighter in zen mode.
    QQuickItem *ombre = wxtest::trouver(bandeau, QStringLiteral("ombreBandeau"));
    ASSERT_NE(ombre, nullptr);
    EXPECT_EQ(ombre->property("flou").toReal(), 10);
    EXPECT_EQ(ombre->property("decalageY").toReal(), 4);
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.25, 0.01);
    app->apparence().setZenMode(true);
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.06, 0.01);
    app->apparence().setZenMode(false);

    voix->toggle();
    ASSERT_TRUE(voix->isRecording());
    EXPECT_TRUE(wxtest::attendre([&] { return !bandeau->isVisible(); })) << "withheld while the user speaks";
    vue->annulerCourant();
    EXPECT_TRUE(wxtest::attendre([&] { return bandeau->isVisible(); }));
    wxtest::cliquer(*fenetre, wxtest::trouver(bandeau, QStringLiteral("annuler")));
    EXPECT_EQ(annulations, 1);
    EXPECT_TRUE(wxtest::attendre([&] { return !bandeau->isVisible(); }));

    EXPECT_EQ(element("carteCapacites"), nullptr);
    app->setCapacitesVisible(true);
    QQuickItem *carte = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (carte = element("carteCapacites")) && carte->isVisible(); }));
    EXPECT_NE(wxtest::trouver(element("pileAttente"), QStringLiteral("carteCapacites")), nullptr);
    ASSERT_NE(wxtest::trouver(carte, QStringLiteral("section.crew")), nullptr);
    // The card follows the state while it is shown: a brain coming up unlocks the missions.
    if (!app->capacitesEtat().cerveau) {
        const auto deblocageMissions = [&] {
            QQuickItem *section =
                wxtest::trouver(element("carteCapacites"), QStringLiteral("section.mission"));
            return section ? wxtest::trouver(section, QStringLiteral("deblocage")) : nullptr;
        };
        ASSERT_NE(deblocageMissions(), nullptr);
        wxtest::ecrireFichier(EnvFile::chemin(), "GROQ_API_KEY=gsk_essai\n");
        const auto sansCle = qScopeGuard([] { QFile::remove(EnvFile::chemin()); });
        app->refreshBrainStatuses();
        EXPECT_TRUE(wxtest::attendre([&] { return deblocageMissions() == nullptr; }));
        QFile::remove(EnvFile::chemin());
        app->refreshBrainStatuses();
        EXPECT_TRUE(wxtest::attendre([&] { return deblocageMissions() != nullptr; }));
    }
    carte = element("carteCapacites");
    // The chip's click itself is the card's own test; here, what the bar does with its phrase.
    QMetaObject::invokeMethod(carte, "exemple", Q_ARG(QString, QStringLiteral("où en est le crew ?")));
    EXPECT_FALSE(app->capacitesVisible());
    EXPECT_EQ(app->derniereDemande, QStringLiteral("où en est le crew ?"));
    EXPECT_FALSE(app->replyOriginVoice);
    EXPECT_TRUE(wxtest::attendre([&] { return element("carteCapacites") == nullptr; }));
}

// The input row keeps its place while the suggestions unfold above it or a notice shows, even
// before the next frame lays the bar out: a click in between lands in the field.
TEST_F(BarreVoix, TheInputRowStaysWhereItIsWhileWhatIsAboveItChanges)
{
    QQuickItem *champ = element("champConsole");
    QQuickItem *colonne = element("colonneSuggestions");
    ASSERT_TRUE(champ && colonne);
    // Measured from the window's foot: the window takes its late frame meanwhile.
    const auto place = [&] {
        return QPointF(champ->mapToScene(QPointF(0, 0)).x(),
                       fenetre->height() - champ->mapToScene(QPointF(0, 0)).y());
    };
    const QPointF avant = place();
    // One step of the unfolding, as its animation would take it.
    colonne->setHeight(120);
    EXPECT_EQ(place(), avant) << "at once";
    app->confirmerDansLaBarre(
        QStringLiteral("Fenêtre de Forge ouverte"), QStringLiteral("fen.codeur"), [] {}, 5);
    QQuickItem *bandeau = element("bandeauConfirmation");
    // The notice's own column is laid out with the next frame.
    EXPECT_TRUE(wxtest::attendre([&] {
        return bandeau->isVisible() && bandeau->mapToScene(QPointF(0, bandeau->height())).y() <=
                                           colonne->mapToScene(QPointF(0, 0)).y();
    })) << "the notice above the unfolded suggestions";
    EXPECT_EQ(place().y(), avant.y()) << "once laid out";
}

// The input row: field, palette, guide, then the scene selector and the aviary, each after its
// separator. The pill glows in the accent while the field has the keyboard, in the voice's red
// while it records; the list unrolls on a short ease-out when the desktop asks for less motion.
TEST_F(BarreVoix, TheInputRowStandsInOrderAndItsPillGlows)
{
    const QList<const char *> ordre{"champConsole", "boutonPalette", "boutonGuide.boutonConsole",
                                    "selecteurScene", "boutonVoliere"};
    for (qsizetype i = 0; i + 1 < ordre.size(); ++i) {
        QQuickItem *a = element(ordre[i]), *b = element(ordre[i + 1]);
        ASSERT_TRUE(a && b) << ordre[i];
        EXPECT_LT(a->mapToScene({0, 0}).x(), b->mapToScene({0, 0}).x()) << ordre[i + 1];
    }
    ASSERT_NE(element("sceneEtVoliere"), nullptr);
    const QList<QQuickItem *> fin = element("sceneEtVoliere")->childItems();
    ASSERT_EQ(fin.size(), 4);
    for (int i : {0, 2})
        EXPECT_EQ(fin[i]->size(), QSizeF(1, 18)) << "separator " << i;
    EXPECT_EQ(fin[1]->objectName(), "selecteurScene");
    EXPECT_EQ(fin[3]->objectName(), "boutonVoliere");
    // The aviary button's icon is medium, as its count is semibold.
    QQuickItem *icone = element("symboleBoutonVoliere");
    ASSERT_NE(icone, nullptr);
    EXPECT_EQ(icone->property("font").value<QFont>().weight(), QFont::Medium);

    QQuickItem *lueur = element("lueurConsole");
    ASSERT_NE(lueur, nullptr);
    const auto couleur = [&](const char *nom) {
        return PaletteVue::instance().property(nom).value<QColor>().rgb();
    };
    EXPECT_TRUE(wxtest::attendre([&] { return !lueur->isVisible(); })) << "no glow at rest";
    element("champConsole")->forceActiveFocus();
    EXPECT_TRUE(wxtest::attendre([&] { return qFuzzyCompare(lueur->opacity(), 0.4); }));
    EXPECT_EQ(lueur->property("couleur").value<QColor>().rgb(), couleur("orchestrator"));
    EXPECT_EQ(lueur->property("flou").toReal(), 8);
    voix->toggle();
    ASSERT_TRUE(voix->isRecording());
    EXPECT_EQ(lueur->property("couleur").value<QColor>().rgb(), couleur("danger"));
    EXPECT_TRUE(wxtest::attendre([&] { return lueur->opacity() >= 0.2 && lueur->opacity() <= 0.55; }));
    vue->annulerCourant();

    QQuickItem *colonne = element("colonneSuggestions");
    EXPECT_EQ(colonne->property("dureeDepli").toInt(), 220) << "closed: the next change rolls it back";
    MouvementReduit::simuler(true);
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    EXPECT_EQ(colonne->property("dureeDepli").toInt(), 180);
}

// The field never narrows below its 230 points: in the window's narrowest width with the
// toolbar's tools inside the console, the pill grows to hold it, and the row's last item stays
// inside the pill's 18-point trailing padding.
TEST_F(BarreVoix, TheFieldKeepsItsMinimumWidthWhateverNarrowsTheRow)
{
    const auto effacer = [] { DefautsReglages::partage().ecrire(QStringLiteral("barre.outilsDansLaConsole"), QVariant()); };
    const auto fin = qScopeGuard(effacer);
    QQuickItem *champ = element("champConsole");
    QQuickItem *pilule = element("consoleColonne");
    ASSERT_TRUE(champ && pilule);
    const struct {
        int largeur;
        bool outilsDedans;
    } cas[] = {{1000, false}, {1000, true}, {1440, false}, {1440, true}};
    for (const auto &c : cas) {
        const QString nom = QString::number(c.largeur) + (c.outilsDedans ? " tools inside" : "");
        DefautsReglages::partage().ecrire(QStringLiteral("barre.outilsDansLaConsole"), c.outilsDedans);
        QQuickItem *dernier = element(c.outilsDedans ? "outilsDansLaConsole" : "sceneEtVoliere");
        ASSERT_NE(dernier, nullptr);
        // The window first fits itself to the small off-screen display: asked again until it holds.
        ASSERT_TRUE(wxtest::attendre([&] {
            if (fenetre->width() != c.largeur)
                fenetre->setGeometry(0, 0, c.largeur, 900);
            return fenetre->contentItem()->width() == c.largeur && dernier->isVisible();
        })) << nom.toStdString() << ": " << fenetre->width();
        QCoreApplication::processEvents();
        EXPECT_GE(champ->width(), 230) << nom.toStdString();
        const double finPilule = pilule->mapToScene(QPointF(pilule->width(), 0)).x();
        EXPECT_LE(dernier->mapToScene(QPointF(dernier->width(), 0)).x(), finPilule - 18 + 0.5) << nom.toStdString();
        EXPECT_LE(finPilule, c.largeur) << nom.toStdString() << ": the pill leaves the window";
        // For the eye: the foot of the window.
        const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts/console");
        QDir().mkpath(artefacts);
        QSignalSpy trame(fenetre, &QQuickWindow::frameSwapped);
        fenetre->contentItem()->update();
        trame.wait(2000);
        const QImage image = fenetre->grabWindow();
        EXPECT_TRUE(image.copy(0, image.height() - 120, image.width(), 120)
                        .save(artefacts + QStringLiteral("/barre-champ-%1%2.png")
                                              .arg(c.largeur)
                                              .arg(c.outilsDedans ? QStringLiteral("-outils") : QString())));
    }
}

// The microphone's disc glows in its colour (a soft shadow below it in zen mode) and its badge
// casts a small shadow.
// The hint names the keys that talk on this keyboard, and follows them when they change: where
// right Alt is AltGr, the command talks on another key.
TEST_F(BarreVoix, TheMicrophoneNamesTheKeysThatTalkOnThisKeyboard)
{
    auto remettre = qScopeGuard([] { ToucheGeste::poserAltGr(false); });
    QQuickItem *zone = element("zoneMicro");
    ASSERT_NE(zone, nullptr);
    auto indice = [&] {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(zone);
        return i ? i->text(QAccessible::Description) : QStringLiteral("<absent>");
    };
    for (bool altGr : {false, true}) {
        SCOPED_TRACE(altGr);
        ToucheGeste::poserAltGr(altGr);
        const QString commande = ToucheVoix::touche(GesteVoix::commande).libelle();
        const QString dictee = ToucheVoix::touche(GesteVoix::dictee).libelle();
        EXPECT_EQ(indice(), QStringLiteral("Maintenir %1 ou %2 pour parler").arg(commande, dictee));
    }
    EXPECT_NE(ToucheVoix::touche(GesteVoix::commande).libelle(), QStringLiteral("Alt droit"))
        << "with AltGr on right Alt, the command's key is another one";
}

TEST_F(BarreVoix, TheMicrophoneGlowsInItsColourAndItsBadgeCastsAShadow)
{
    QQuickItem *micro = element("micButton");
    QQuickItem *lueur = wxtest::trouver(micro, QStringLiteral("lueurMicro"));
    ASSERT_NE(lueur, nullptr);
    const auto teinte = [](const char *nom, double alpha) {
        QColor c = PaletteVue::instance().property(nom).value<QColor>();
        c.setAlphaF(alpha);
        return c.rgba();
    };
    struct Cas {
        const char *quoi;
        bool zen, enregistre;
        QRgb couleur;
        qreal flou, decalage;
    };
    const QList<Cas> cas{
        {"idle", false, false, teinte("orchestrator", 0.55), 14, 0},
        {"recording", false, true, teinte("danger", 0.55), 14, 0},
        {"zen", true, false, QColor::fromRgbF(0, 0, 0, 0.06).rgba(), 8, 3},
    };
    for (const Cas &k : cas) {
        app->apparence().setZenMode(k.zen);
        if (voix->isRecording() != k.enregistre)
            voix->toggle();
        ASSERT_EQ(voix->isRecording(), k.enregistre) << k.quoi;
        // The glow takes its colour as the disc does, in a quarter of a second.
        EXPECT_TRUE(wxtest::attendre([&] {
            const QColor c = lueur->property("couleur").value<QColor>();
            return std::abs(c.alphaF() - qAlpha(k.couleur) / 255.0) < 0.01 &&
                   (c.rgb() & 0xffffff) == (k.couleur & 0xffffff);
        })) << k.quoi
            << ": " << lueur->property("couleur").value<QColor>().name(QColor::HexArgb).toStdString();
        EXPECT_EQ(lueur->property("flou").toReal(), k.flou) << k.quoi;
        EXPECT_EQ(lueur->property("decalageY").toReal(), k.decalage) << k.quoi;
    }
    if (voix->isRecording())
        vue->annulerCourant();
    app->apparence().setZenMode(false);
    // Less motion asked while it records: one still ring in place of the ripples, and back.
    QQuickItem *anneau = wxtest::trouver(micro, QStringLiteral("anneauMicro"));
    QQuickItem *ondes = wxtest::trouver(micro, QStringLiteral("ondesMicro"));
    ASSERT_TRUE(anneau && ondes);
    const auto ondesSeules = [&] { return ondes->property("count").toInt() == 3 && !anneau->isVisible(); };
    voix->toggle();
    ASSERT_TRUE(voix->isRecording());
    // The console's dot glows in the danger colour while it records.
    QQuickItem *lueurPoint = element("lueurPointConsole");
    ASSERT_NE(lueurPoint, nullptr);
    EXPECT_TRUE(lueurPoint->isVisible());
    EXPECT_EQ(lueurPoint->property("couleur").value<QColor>().rgba(), teinte("danger", 0.7));
    EXPECT_EQ(lueurPoint->property("flou").toReal(), 4);
    EXPECT_TRUE(wxtest::attendre(ondesSeules));
    {
        MouvementReduit::simuler(true);
        const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
        EXPECT_TRUE(wxtest::attendre(
            [&] { return ondes->property("count").toInt() == 0 && qFuzzyCompare(anneau->opacity(), 1.0); }));
    }
    EXPECT_TRUE(wxtest::attendre(ondesSeules));
    vue->annulerCourant();
    QQuickItem *ombre = wxtest::trouver(element("badgeAnnuler"), QStringLiteral("ombreBadge"));
    ASSERT_NE(ombre, nullptr);
    EXPECT_NEAR(ombre->property("couleur").value<QColor>().alphaF(), 0.25, 0.01);
    EXPECT_EQ(ombre->property("flou").toReal(), 4);
    EXPECT_EQ(ombre->property("decalageY").toReal(), 1);
}

// What follows a capture starting or ending comes by a fade, not a jump: the microphone's
// symbol and the waveform take each other's place, the ripples come and go. So does the zen chip
// with zen mode.
// The engine never raises its conversation flag itself: a stand-in holding it raised shows what
// the button draws while a hands-free conversation goes on.
TEST_F(BarreVoix, AHandsFreeConversationBreathesARingBehindTheMicrophone)
{
    QQuickItem *micro = element("micButton");
    ASSERT_NE(micro, nullptr);
    QQmlComponent composant(qmlEngine(micro));
    composant.setData("import QtQuick\nQtObject { property bool conversationActive: true; "
                      "property bool isRecording: false; property bool available: true }",
                      QUrl());
    const std::unique_ptr<QObject> conversation(composant.create());
    ASSERT_NE(conversation, nullptr) << composant.errorString().toStdString();
    QObject *moteur = micro->property("voix").value<QObject *>();
    micro->setProperty("voix", QVariant::fromValue(conversation.get()));
    const auto retour = qScopeGuard([&] { micro->setProperty("voix", QVariant::fromValue(moteur)); });
    QQuickItem *halo = wxtest::trouver(micro, QStringLiteral("haloConversation"));
    ASSERT_NE(halo, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return halo->isVisible(); }));
    EXPECT_EQ(halo->size(), QSizeF(62, 62));
    EXPECT_EQ(halo->property("border").value<QObject *>()->property("width").toReal(), 3);
    for (QQuickItem *autre : micro->childItems()) {
        if (autre != halo) {
            EXPECT_GT(autre->z(), halo->z()) << autre->objectName().toStdString() << ": the halo lies behind";
        }
    }
    qreal bas = 1, haut = 0;
    wxtest::attendre(
        [&] {
            bas = std::min(bas, halo->opacity());
            haut = std::max(haut, halo->opacity());
            return haut - bas > 0.3;
        },
        5000);
    EXPECT_GE(bas, 0.35 - 1e-6);
    EXPECT_LE(haut, 0.70 + 1e-6);
    EXPECT_GT(haut - bas, 0.3) << "it breathes between 0.35 and 0.70";
    {
        MouvementReduit::simuler(true);
        const auto fin = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
        EXPECT_TRUE(wxtest::attendre([&] { return qFuzzyCompare(halo->opacity(), 0.5); }))
            << "steady with less motion";
    }
    app->apparence().setZenMode(true);
    EXPECT_TRUE(wxtest::attendre([&] { return !halo->isVisible(); })) << "no halo in zen mode";
    app->apparence().setZenMode(false);
    ASSERT_TRUE(wxtest::attendre([&] { return halo->isVisible(); }));
    conversation->setProperty("conversationActive", false);
    EXPECT_TRUE(wxtest::attendre([&] { return !halo->isVisible(); }))
        << "the conversation over, the halo goes";
}

// The night-watch badge shows while the watch runs, and while it is forced on before it runs.
TEST_F(BarreVoix, TheNightWatchBadgeShowsForTheForcedWatchToo)
{
    QQuickItem *badge = element("badgeVeilleuse");
    ASSERT_NE(badge, nullptr);
    ASSERT_FALSE(app->veilleuse());
    EXPECT_FALSE(badge->isVisible());
    app->veille().setVeilleuseOverride(VeilleuseOverride::force);
    EXPECT_TRUE(wxtest::attendre([&] { return badge->isVisible() && badge->opacity() == 1; }));
    app->veille().setVeilleuseOverride(VeilleuseOverride::aucun);
    EXPECT_TRUE(wxtest::attendre([&] { return !badge->isVisible(); }));
}

TEST_F(BarreVoix, TheMicrophoneAndTheZenChipComeAndGoByAFade)
{
    QQuickItem *micro = element("micButton");
    QQuickItem *icone = wxtest::trouver(micro, QStringLiteral("iconeMicro"));
    QQuickItem *onde = wxtest::trouver(micro, QStringLiteral("waveform"));
    QQuickItem *ondes = wxtest::trouver(micro, QStringLiteral("ondesMicro"));
    ASSERT_TRUE(icone && onde && ondes);
    ASSERT_TRUE(icone->isVisible());
    ASSERT_FALSE(onde->isVisible());

    voix->toggle();
    ASSERT_TRUE(voix->isRecording());
    // Just after the change both still stand as they were, the fade under way.
    EXPECT_TRUE(icone->isVisible()) << "the symbol went at once";
    EXPECT_EQ(onde->opacity(), 0) << "the waveform came at once";
    EXPECT_TRUE(wxtest::attendre([&] {
        return !icone->isVisible() && qFuzzyCompare(onde->opacity(), 1.0) &&
               ondes->property("count").toInt() == 3;
    }));
    vue->annulerCourant();
    ASSERT_FALSE(voix->isRecording());
    EXPECT_TRUE(onde->isVisible()) << "the waveform went at once";
    EXPECT_EQ(ondes->property("count").toInt(), 3) << "the ripples went at once";
    EXPECT_TRUE(wxtest::attendre([&] {
        return !onde->isVisible() && qFuzzyCompare(icone->opacity(), 1.0) &&
               ondes->property("count").toInt() == 0;
    }));

    app->apparence().setZenMode(true);
    const auto retour = qScopeGuard([&] { app->apparence().setZenMode(false); });
    const QPointer<QQuickItem> puce = element("zenChip");
    ASSERT_NE(puce, nullptr) << "no zen chip in zen mode";
    EXPECT_LT(puce->opacity(), 1) << "the zen chip came at once";
    EXPECT_TRUE(wxtest::attendre([&] { return qFuzzyCompare(puce->opacity(), 1.0); }));
    // Its dressing: the key hint heavy, a faint shadow under the capsule.
    QQuickItem *touche = wxtest::trouver(puce, QStringLiteral("toucheZenChip"));
    QQuickItem *ombre = wxtest::trouver(puce, QStringLiteral("ombreZenChip"));
    ASSERT_TRUE(touche && ombre);
    EXPECT_EQ(touche->property("font").value<QFont>().weight(), QFont::ExtraBold);
    const QColor noir = ombre->property("couleur").value<QColor>();
    EXPECT_EQ(noir.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(noir.alphaF(), 0.06, 0.002);
    EXPECT_EQ(ombre->property("flou").toDouble(), 8);
    EXPECT_EQ(ombre->property("decalageY").toDouble(), 3);
    QDir().mkpath(wxtest::buildDir() + QStringLiteral("/artefacts"));
    const QRectF r = puce->mapRectToScene(QRectF(-20, -20, puce->width() + 40, puce->height() + 40));
    puce->window()
        ->grabWindow()
        .copy(r.toRect())
        .save(wxtest::buildDir() + QStringLiteral("/artefacts/puce-zen.png"));
    app->apparence().setZenMode(false);
    EXPECT_TRUE(puce && puce->isVisible()) << "the zen chip went at once";
    EXPECT_TRUE(wxtest::attendre([&] { return !puce || !puce->isVisible(); }));
}
