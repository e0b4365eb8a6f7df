#include "settings/ModeleLangue.h"
#include "settings/ModeleVeilleuse.h"
#include "settings/ReglagesNavigation.h"
#include "settings/ReglagesWindow.h"

#include "PageReglagesEnTest.h"

#include "../state/EtatDeTest.h"

#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

// The posts of one notification name since the spy was made.
int postes(const QSignalSpy &spy, const char *nom)
{
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.value(0).toString() == QLatin1String(nom);
    return n;
}

class VeilleuseReglage : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("veilleuseSeuilMinutes");
        EtatDeTest::TearDown();
    }
    static void stocker(const QVariant &v)
    {
        if (v.isValid())
            UserDefaults::ouvrir()->setValue("veilleuseSeuilMinutes", v);
        else
            UserDefaults::ouvrir()->remove("veilleuseSeuilMinutes");
    }
    static QVariant stocke() { return UserDefaults::ouvrir()->value("veilleuseSeuilMinutes"); }
};

TEST_F(VeilleuseReglage, ThePageStartsFromTheStoredThresholdAndAnOddOneReadsTwentyMinutes)
{
    const struct {
        QVariant stocke;
        int montre;
    } cas[] = {{QVariant(), 20},           {45, 20}, {0, 0}, {60, 60}, {120, 120},
               {QString("une heure"), 20}, {-60, 20}};
    for (const auto &c : cas) {
        stocker(c.stocke);
        EXPECT_EQ(ModeleVeilleuse().seuil(), c.montre) << c.stocke.toString().toStdString();
        EXPECT_EQ(stocke(), c.stocke) << "showing rewrote it";
    }
    QStringList libelles;
    for (const QVariant &v : ModeleVeilleuse().choix())
        libelles << QString::number(v.toMap().value("valeur").toInt()) + ' ' +
                        v.toMap().value("libelle").toString();
    EXPECT_EQ(libelles,
              (QStringList{"20 20 minutes", "60 1 heure", "120 2 heures", u8("0 Jamais (à la demande)")}));
}

TEST_F(VeilleuseReglage, OnlyAPickThatChangesTheThresholdStoresItAndAnnouncesIt)
{
    AppState &app = construire();
    stocker(45);
    ModeleVeilleuse m;
    QSignalSpy bus(&BusWx::instance(), &BusWx::notification);
    // 45 counts as twenty minutes: picking them changes nothing.
    m.choisir(20);
    EXPECT_EQ(stocke(), QVariant(45));
    m.choisir(45); // not a choice
    m.choisir(-1);
    EXPECT_EQ(stocke(), QVariant(45));
    EXPECT_EQ(postes(bus, "wx.veilleuseSeuilChanged"), 0);

    m.choisir(60);
    EXPECT_EQ(m.seuil(), 60);
    EXPECT_EQ(stocke().typeId(), QMetaType::Int);
    EXPECT_EQ(stocke().toInt(), 60);
    EXPECT_EQ(postes(bus, "wx.veilleuseSeuilChanged"), 1);
    m.choisir(60);
    EXPECT_EQ(postes(bus, "wx.veilleuseSeuilChanged"), 1);

    // The state hears it on the main queue's next turn and says what the new threshold means.
    m.choisir(0);
    EXPECT_EQ(stocke().toInt(), 0);
    ASSERT_TRUE(wxtest::attendre([&] { return !app.history().isEmpty(); }));
    EXPECT_EQ(app.history().first().text,
              u8("La chasse ne partira plus toute seule — seulement à la demande."));
    m.choisir(120);
    EXPECT_TRUE(wxtest::attendre([&] {
        return app.history().first().text == u8("La volerie partira chasser après 2 heures d'absence.");
    }));
}

// The page's push button answers Return once it holds the keyboard, as a click and Space do.
TEST_F(VeilleuseReglage, TheNowButtonAnswersReturn)
{
    AppState &app = construire();
    QQmlComponent composant(&wxtest::moteurReglages(),
                            QUrl(QStringLiteral("qrc:/wexmoor/settings/PageVeilleuse.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_NE(page, nullptr) << composant.errorString().toStdString();
    QQuickWindow fenetre;
    fenetre.resize(640, 400);
    page->setParentItem(fenetre.contentItem());
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    fenetre.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    QQuickItem *bouton = wxtest::trouver(page.get(), QStringLiteral("passerEnVeilleuse"));
    ASSERT_NE(bouton, nullptr);
    bouton->forceActiveFocus();
    ASSERT_TRUE(bouton->hasActiveFocus());
    for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        const bool avant = app.veilleuse();
        QTest::keyClick(&fenetre, touche);
        EXPECT_TRUE(wxtest::attendre([&] { return app.veilleuse() != avant; })) << touche;
    }
}

// With a state, the page's button shows its moon and its label at 11.5.
TEST_F(VeilleuseReglage, TheNowButtonsLabelKeepsItsSize)
{
    construire();
    QQmlComponent composant(&wxtest::moteurReglages(),
                            QUrl(QStringLiteral("qrc:/wexmoor/settings/PageVeilleuse.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_NE(page, nullptr) << composant.errorString().toStdString();
    QQuickItem *bouton = wxtest::trouver(page.get(), QStringLiteral("passerEnVeilleuse"));
    ASSERT_NE(bouton, nullptr);
    EXPECT_TRUE(bouton->isVisible());
    wxtest::verifierTailles(page.get(), {{"libellePasserEnVeilleuse", 11.5}});
}

TEST_F(VeilleuseReglage, TheNowButtonShowsOnlyWithAStateAndTogglesTheNightWatch)
{
    {
        AppState &app = construire();
        ModeleVeilleuse m;
        EXPECT_TRUE(m.veilleuseJoignable());
        m.passerEnVeilleuse();
        EXPECT_TRUE(app.veilleuse());
        // Already on: the same button ends it.
        m.passerEnVeilleuse();
        EXPECT_FALSE(app.veilleuse());
    }
    etat.reset();
    ModeleVeilleuse seul;
    EXPECT_FALSE(seul.veilleuseJoignable());
    // Without a state the threshold still stores and announces.
    QSignalSpy bus(&BusWx::instance(), &BusWx::notification);
    seul.choisir(60);
    EXPECT_EQ(stocke().toInt(), 60);
    EXPECT_EQ(postes(bus, "wx.veilleuseSeuilChanged"), 1);
}

// The language as the machine has it: no forced language, the setting decides.
class LangueReglage : public ::testing::Test {
protected:
    void SetUp() override
    {
        avant = Langue::override();
        Langue::setOverride(std::nullopt);
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove("appLanguage");
        Langue::setOverride(avant);
    }
    static QVariant stocke() { return UserDefaults::ouvrir()->value("appLanguage"); }
    std::optional<AppLanguage> avant;
};

TEST_F(LangueReglage, AnUnknownStoredWordShowsAutoAndOnlyAChangeIsStoredAndAnnounced)
{
    UserDefaults::ouvrir()->setValue("appLanguage", "klingon");
    ModeleLangue m;
    EXPECT_EQ(m.langue(), "auto");
    QStringList valeurs;
    for (const QVariant &v : m.choix())
        valeurs << v.toMap().value("valeur").toString();
    EXPECT_EQ(valeurs, (QStringList{"auto", "fr", "en"}));

    QSignalSpy bus(&BusWx::instance(), &BusWx::notification);
    m.choisir("auto");
    m.choisir("de");
    m.choisir("");
    EXPECT_EQ(stocke(), QVariant("klingon"));
    EXPECT_EQ(postes(bus, "wx.appLanguageChanged"), 0);

    m.choisir("en");
    EXPECT_EQ(m.langue(), "en");
    EXPECT_EQ(stocke(), QVariant("en"));
    EXPECT_EQ(postes(bus, "wx.appLanguageChanged"), 1);
    m.choisir("en");
    EXPECT_EQ(postes(bus, "wx.appLanguageChanged"), 1);
}

TEST_F(LangueReglage, TheSidebarRetitlesOnceTheChangesOwnHandlerIsDone)
{
    UserDefaults::ouvrir()->setValue("appLanguage", "fr");
    ReglagesNavigation nav;
    EXPECT_EQ(nav.titre(), "Voix");
    QSignalSpy change(&nav, &ReglagesNavigation::changed);
    QSignalSpy langue(&nav, &ReglagesNavigation::langueChangee);
    Langue::setCurrent(AppLanguage::En);
    // Not inside the post: the control that made it may be on the page about to be rebuilt.
    EXPECT_EQ(langue.count(), 0);
    ASSERT_TRUE(langue.wait(2000));
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(nav.titre(), "Voice");
    EXPECT_EQ(nav.titreFenetre(), "Settings");
    EXPECT_EQ(nav.lignes().first().toMap().value("titre").toString(), "Voice");
}

// The language page in the window: a click on English retitles the window and its sidebar and
// builds the page again, in English, without a restart.
TEST_F(LangueReglage, PickingEnglishOnThePageRetitlesTheWindowWithoutARestart)
{
    UserDefaults::ouvrir()->setValue("appLanguage", "fr");
    TypesQml::enregistrer();
    ReglagesWindow &w = ReglagesWindow::partage();
    w.present(SectionReglages::langue);
    QQuickWindow *f = w.fenetre();
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->title(), u8("Réglages"));
    QQuickItem *page = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (page = wxtest::trouver(f->contentItem(), "pageLangue")); }));
    QQuickItem *francais = wxtest::trouver(page, "langue.fr");
    QQuickItem *anglais = wxtest::trouver(page, "langue.en");
    ASSERT_TRUE(francais && anglais);
    EXPECT_TRUE(francais->property("checked").toBool());
    EXPECT_EQ(francais->property("text").toString(), u8("Français"));

    const QPointer<QQuickItem> ancienne(page);
    wxtest::cliquer(*f, anglais);
    EXPECT_EQ(stocke(), QVariant("en"));
    ASSERT_TRUE(wxtest::attendre([&] { return f->title() == "Settings"; }));
    ASSERT_TRUE(wxtest::attendre([&] { return ancienne.isNull(); })) << "the page was not built again";
    page = wxtest::trouver(f->contentItem(), "pageLangue");
    ASSERT_TRUE(page);
    EXPECT_TRUE(wxtest::trouver(page, "langue.en")->property("checked").toBool());
    EXPECT_EQ(wxtest::trouver(page, "langue.fr")->property("text").toString(), u8("Français"));
    EXPECT_EQ(wxtest::trouver(page, "langue.auto")->property("text").toString(), u8("Auto"));
    EXPECT_EQ(w.navigation().titre(), "Language");
    f->close();
}

// The updates page: its button's label at 11.5.
TEST(PageMisesAJour, TheCheckButtonsLabelKeepsItsSize)
{
    QQmlComponent composant(&wxtest::moteurReglages(),
                            QUrl(QStringLiteral("qrc:/wexmoor/settings/PageMajs.qml")));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_NE(page, nullptr) << composant.errorString().toStdString();
    wxtest::verifierTailles(page.get(), {{"libelleRechercherMajs", 11.5}});
}

} // namespace
