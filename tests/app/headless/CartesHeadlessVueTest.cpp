// The headless cards on the real root view's canvas, the approvals card in the waiting stack,
// and the checkpoints' panel, off screen.
#include "app/state/EtatDeTest.h"

#include "headless/CarteHeadless.h"
#include "headless/JalonsTerminaux.h"
#include "mainwindow/OutilsVues.h"
#include "mainwindow/VueRacine.h"
#include "missions/FileApprobations.h"
#include "shell/AppDelegate.h"
#include "terminals/TerminauxStore.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

using wxtest::u8;

class VuesHeadless : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(chantier.isValid());
        const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
        QDir().mkpath(bin);
        claude = bin + QStringLiteral("/claude");
        QFile::remove(claude);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
        QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        QFile::remove(claude);
        EtatDeTest::TearDown();
    }

    QQuickWindow *ouvrir()
    {
        AppState &app = construire();
        app.terminaux().setDernierDossier(chantier.path());
        vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
        AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                     {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
                                      {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
        delegue = std::make_unique<AppDelegate>();
        delegue->applicationDidFinishLaunching();
        QQuickWindow *w = delegue->window();
        if (!w)
            return nullptr;
        w->setGeometry(0, 0, 1440, 900);
        wxtest::attendre([&] {
            return w->size() == QSize(1440, 900) && wxtest::trouver(w->contentItem(), QStringLiteral("monde"));
        });
        app.setAccueilVisible(false);
        return w;
    }
    QQuickItem *element(const QString &nom) const { return wxtest::trouver(delegue->window()->contentItem(), nom); }
    QString texte(QQuickItem *dans, const char *nom) const
    {
        QQuickItem *t = wxtest::trouver(dans, QString::fromLatin1(nom));
        return t ? t->property("text").toString() : QStringLiteral("<absent>");
    }
    // A picture of the window for a person to look at, when asked for.
    void photographier(QQuickWindow *w, const QString &nom)
    {
        const QString dossier = qEnvironmentVariable("WX_CAPTURES");
        if (!dossier.isEmpty())
            w->grabWindow().save(dossier + u'/' + nom + QStringLiteral(".png"));
    }

    QTemporaryDir chantier;
    QString claude;
    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
};

TEST_F(VuesHeadless, ACardFollowsItsTurnAndItsApprovalOnTheCanvas)
{
    wxtest::EnFrancais fr;
    QQuickWindow *w = ouvrir();
    ASSERT_NE(w, nullptr);
    CarteHeadless *carte = AgentHeadless::ouvrirAgentHeadless(*etat, AgentCLI::claude());
    ASSERT_NE(carte, nullptr);
    QQuickItem *noeud = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (noeud = element(QStringLiteral("carte.") + carte->id())); }));
    QQuickItem *vueCarte = wxtest::trouver(noeud, QStringLiteral("carteHeadless"));
    ASSERT_NE(vueCarte, nullptr);
    EXPECT_EQ(texte(vueCarte, "resumeHeadless"), u8("Écrivez une consigne — l'agent travaille sans terminal."));
    EXPECT_FALSE(wxtest::trouver(vueCarte, QStringLiteral("pastilleHeadless"))->isVisible());
    EXPECT_FALSE(wxtest::trouver(vueCarte, QStringLiteral("arreterHeadless"))->isVisible());
    QQuickItem *champ = wxtest::trouver(vueCarte, QStringLiteral("champHeadless"));
    EXPECT_EQ(champ->property("placeholderText").toString(), u8("Votre consigne, en une ligne…"));
    QQuickItem *comete = wxtest::trouver(vueCarte, QStringLiteral("cometeDeTravail"));
    ASSERT_NE(comete, nullptr);
    EXPECT_EQ(comete->property("mode"), "rien") << "no turn, no comet";
    photographier(w, QStringLiteral("headless-neuve"));

    // The turn asks for a push: the card waits in amber, the approvals card lists it. The tool's
    // lines, its first one included, reach the reader only after its request was seen.
    const QString vu = chantier.filePath(QStringLiteral("vu"));
    qputenv("FAUX_CLAUDE_TARDIF", vu.toUtf8());
    const auto sansTardif = qScopeGuard([] { qunsetenv("FAUX_CLAUDE_TARDIF"); });
    carte->setChamp(QStringLiteral("pousse en retard"));
    etat->cartesHeadless().envoyer(carte->id());
    QQuickItem *approbations = nullptr;
    // The queue lists the call before the card hears of it: wait for both.
    ASSERT_TRUE(wxtest::attendre([&] {
        return (approbations = element(QStringLiteral("carteApprobations"))) && carte->teinte() == "ambre";
    })) << (approbations != nullptr) << ' ' << carte->teinte().toStdString() << ' '
        << etat->approbations().attentes().size();
    QFile(vu).open(QIODevice::WriteOnly);
    ASSERT_TRUE(wxtest::attendre([&] { return carte->vue().derniereLigne.contains(QStringLiteral("git push")); }));
    EXPECT_EQ(carte->teinte().toStdString(), "ambre") << "the late lines do not end the wait";
    EXPECT_EQ(texte(approbations, "nombreApprobations"), "1");
    EXPECT_EQ(texte(vueCarte, "consigneHeadless"), u8("« pousse en retard »"));
    EXPECT_EQ(champ->property("placeholderText").toString(), u8("Un feu vert vous attend sur la carte à approuver."));
    EXPECT_FALSE(champ->isEnabled());
    EXPECT_TRUE(wxtest::trouver(vueCarte, QStringLiteral("arreterHeadless"))->isVisible());
    const QString id = etat->approbations().attentes().value(0).id;
    QQuickItem *rangee = wxtest::trouver(approbations, QStringLiteral("approbation.") + id);
    ASSERT_NE(rangee, nullptr);
    EXPECT_EQ(rangee->property("ligne").toString(), u8("Commande shell — git push origin main"));
    EXPECT_TRUE(carte->property("enVol").toBool());
    EXPECT_NE(comete->property("mode"), "rien") << "a turn in flight runs the comet";
    photographier(w, QStringLiteral("headless-attente"));

    // Once the waiting stack has finished appearing, the click lands where the button is drawn.
    QQuickItem *pile = element(QStringLiteral("pileAttente"));
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return pile->opacity() == 1 && rangee->height() > 0; }));
    wxtest::cliquer(*w, wxtest::trouver(rangee, QStringLiteral("approuver")));
    ASSERT_TRUE(wxtest::attendre([&] { return !carte->executeur(); }, 20000));
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());
    EXPECT_EQ(carte->vue().etat, EtatHeadless::finieSucces);
    EXPECT_EQ(texte(vueCarte, "resumeHeadless"),
              EtatsHeadless::libelle(EtatHeadless::finieSucces) + u8(" · Fait : pousse en retard · 0.12 $"));
    EXPECT_TRUE(wxtest::trouver(vueCarte, QStringLiteral("sessionHeadless"))->isVisible());
    EXPECT_EQ(champ->property("placeholderText").toString(), u8("Répondez, ou donnez la suite…"));
    EXPECT_FALSE(wxtest::trouver(vueCarte, QStringLiteral("consigneHeadless"))->isVisible());
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("carteApprobations")) == nullptr; }));
    EXPECT_EQ(comete->property("mode"), "rien");
    photographier(w, QStringLiteral("headless-finie"));

    // The header's close button forgets the card.
    etat->cartesHeadless().fermerCarte(carte->id());
    ASSERT_TRUE(wxtest::attendre([&] { return etat->cartesHeadless().nombre() == 0; }));
}

// The settings' shared switch row, with the section title and the three lines at their sizes.
TEST_F(VuesHeadless, TheCheckpointsPanelTurnsTheSettingOnAndOff)
{
    TypesQml::enregistrer();
    QQmlEngine moteur;
    QQmlComponent composant(&moteur, QUrl(QStringLiteral("qrc:/wexmoor/headless/JalonsPanneau.qml")));
    std::unique_ptr<QObject> panneau(composant.create());
    ASSERT_NE(panneau, nullptr) << composant.errorString().toStdString();
    auto *racine = qobject_cast<QQuickItem *>(panneau.get());
    QQuickItem *bascule = wxtest::trouver(racine, QStringLiteral("basculeJalons"));
    ASSERT_NE(bascule, nullptr);
    // The row named for the screen reader, as every settings switch is.
    QQuickItem *interrupteur = wxtest::trouver(racine, u8("bascule.Mesurer ce que chaque agent a changé"));
    ASSERT_NE(interrupteur, nullptr) << "not the settings' switch row";
    EXPECT_FALSE(bascule->property("valeur").toBool()) << "off until the user switches it on";
    EXPECT_FALSE(JalonsTerminaux::actifs());
    QObject *modele = racine->property("modele").value<QObject *>();
    modele->setProperty("actifs", true);
    EXPECT_TRUE(JalonsTerminaux::actifs());
    EXPECT_TRUE(bascule->property("valeur").toBool());
    EXPECT_TRUE(interrupteur->property("checked").toBool());
    modele->setProperty("actifs", false);
    EXPECT_FALSE(JalonsTerminaux::actifs());
    EXPECT_FALSE(interrupteur->property("checked").toBool());

    wxtest::verifierTailles(racine, {{"titreJalons", 9},
                                     {"ligneJalons.externaldrive", 10},
                                     {"ligneJalons.scalemass", 10},
                                     {"ligneJalons.questionmark.folder", 10}});
}

} // namespace
