#include "mainwindow/VueRacine.h"
#include "shell/AppDelegate.h"
#include "shell/AppLanguage.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "state/ApparenceCockpit.h"
#include "voice/VoiceEngine.h"
#include "platform/UserDefaults.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/HorlogeSimulee.h"
#include "support/MicroFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecoFactice final : public ReconnaisseurSysteme {
public:
    bool disponible() const override { return true; }
    void demarrer(const QStringList &, Rappels r) override { rappels = std::move(r); }
    void ajouter(const std::vector<float> &) override {}
    void finirAudio() override {}
    void annuler() override { rappels = {}; }
    void entendre(const QString &t)
    {
        if (rappels.resultat)
            rappels.resultat(t, false);
    }
    Rappels rappels;
};

// The real root view with a voice engine on scripted devices: what the console bar shows of it.
class BarreVoix : public ::testing::Test {
protected:
    void SetUp() override
    {
        Langue::setOverride(AppLanguage::Fr);
        // The microphone button ends the bar while the companion is off.
        UserDefaults::ouvrir()->setValue(QStringLiteral("wx.compagnon"), false);
        VoiceEngine::Dependances d;
        d.micro = std::make_unique<wxtest::MicroFactice>();
        d.reconnaisseurPour = [this](const QString &) {
            auto r = std::make_unique<RecoFactice>();
            reco = r.get();
            return r;
        };
        auto moteur = std::make_unique<VoiceEngine>(std::move(d));
        voix = moteur.get();
        app = std::make_unique<AppState>(AppState::Options{
            .headless = true,
            .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
            .parole = std::move(moteur),
            .dossierEtat = [chemin = dossier.path()] { return chemin; },
        });
        vue = std::make_unique<VueRacine>(*app, VueRacine::Porte{});
        AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                     {{QStringLiteral("app"), QVariant::fromValue<QObject *>(app.get())},
                                      {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        delegue->applicationDidFinishLaunching();
        fenetre = delegue->window();
        ASSERT_NE(fenetre, nullptr);
        fenetre->setGeometry(0, 0, 1440, 900);
        app->setAccueilVisible(false);
        ASSERT_TRUE(wxtest::attendre([&] {
            return fenetre->size() == QSize(1440, 900) && element("micButton") && element("invitationConsole");
        }));
    }
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        app.reset();
        AppDelegate::installerRacine({}, {});
        Langue::setOverride(std::nullopt);
        UserDefaults::ouvrir()->remove(QStringLiteral("wx.compagnon"));
    }

    QQuickItem *element(const char *nom) const
    {
        return fenetre ? wxtest::trouver(fenetre->contentItem(), QString::fromLatin1(nom)) : nullptr;
    }
    QString invitation() const { return element("invitationConsole")->property("text").toString(); }
    QColor couleurInvitation() const { return element("invitationConsole")->property("color").value<QColor>(); }
    // Right Alt as an X server reports it.
    void altDroit(bool appui)
    {
        QKeyEvent e(appui ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_AltGr, appui ? Qt::AltModifier : Qt::NoModifier,
                    108, 0xfe03, 0);
        QCoreApplication::sendEvent(fenetre, &e);
    }

    QTemporaryDir dossier;
    std::unique_ptr<AppState> app;
    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
    QQuickWindow *fenetre = nullptr;
    VoiceEngine *voix = nullptr;
    RecoFactice *reco = nullptr;
};

} // namespace

// Hold right Alt, the words show live in the field's prompt, release submits them as a spoken
// request.
TEST_F(BarreVoix, PressToTalkShowsTheWordsAndSubmitsThemOnRelease)
{
    EXPECT_EQ(invitation(), QStringLiteral("Écrivez ou parlez…"));
    EXPECT_FALSE(element("badgeAnnuler")->isVisible());
    altDroit(true);
    ASSERT_TRUE(voix->isRecording());
    ASSERT_TRUE(wxtest::attendre([&] { return invitation() == QStringLiteral("À l'écoute…"); }));
    reco->entendre(QStringLiteral("ouvre un terminal"));
    ASSERT_TRUE(wxtest::attendre([&] { return invitation() == QStringLiteral("ouvre un terminal"); }));
    // The prompt and the dot both in the danger colour.
    EXPECT_TRUE(wxtest::attendre(
        [&] { return couleurInvitation().rgb() == element("pastilleConsole")->property("color").value<QColor>().rgb(); }));
    EXPECT_TRUE(wxtest::attendre([&] { return element("badgeAnnuler")->isVisible(); }));
    EXPECT_TRUE(element("waveform")->isVisible());

    // The bar while recording, for the eye: in zen mode, which keeps no clearance for the right
    // rail, so the whole bar fits the small off-screen display.
    app->apparence().setZenMode(true);
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts/console");
    QDir().mkpath(artefacts);
    QQuickItem *barre = element("voiceOverlay");
    const QSharedPointer<QQuickItemGrabResult> image = barre->grabToImage(QSize(int(barre->width()), int(barre->height())));
    ASSERT_TRUE(image);
    bool prete = false;
    QObject::connect(image.data(), &QQuickItemGrabResult::ready, [&] { prete = true; });
    ASSERT_TRUE(wxtest::attendre([&] { return prete; }));
    EXPECT_TRUE(image->image().copy(0, int(barre->height()) - 140, int(barre->width()), 140)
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
    ASSERT_TRUE(wxtest::attendre([&] { return element("ligneToast")->isVisible(); }));
    EXPECT_EQ(invitation(), QStringLiteral("Écrivez ou parlez…"));
    bool annule = false;
    app->hud().toastUndo = [&] { annule = true; };
    vue->annulerToast();
    EXPECT_TRUE(annule);
    EXPECT_FALSE(app->hud().toast().has_value());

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
    app->confirmerDansLaBarre(QStringLiteral("Fenêtre de Forge ouverte"), QStringLiteral("fen.codeur"),
                              [&] { ++annulations; }, 5);
    ASSERT_TRUE(wxtest::attendre([&] { return bandeau->isVisible() && bandeau->opacity() == 1.0; }));
    EXPECT_EQ(wxtest::trouver(bandeau, QStringLiteral("texte"))->property("text").toString(),
              QStringLiteral("Fenêtre de Forge ouverte"));
    const QPointF dansLaFenetre = bandeau->mapToScene(QPointF(bandeau->width() / 2, 0));
    EXPECT_LT(dansLaFenetre.y(), element("micButton")->mapToScene(QPointF(0, 0)).y()) << "above the bar";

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
    // The chip's click itself is the card's own test; here, what the bar does with its phrase.
    QMetaObject::invokeMethod(carte, "exemple", Q_ARG(QString, QStringLiteral("où en est le crew ?")));
    EXPECT_FALSE(app->capacitesVisible());
    EXPECT_EQ(app->derniereDemande, QStringLiteral("où en est le crew ?"));
    EXPECT_FALSE(app->replyOriginVoice);
    EXPECT_TRUE(wxtest::attendre([&] { return element("carteCapacites") == nullptr; }));
}
