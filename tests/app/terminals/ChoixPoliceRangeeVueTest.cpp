#include "terminals/ChoixPolice.h"
#include "terminals/ChoixPoliceRangee.h"

#include "kit/theme/PoliceTerminal.h"
#include "mainwindow/OutilsVues.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QSignalSpy>

namespace {

using wxtest::trouver;

struct VueRangee : ::testing::Test {
    const wxtest::EnFrancais francais;
    QSettings reglages{wxtest::home() + "/police-vue.json", UserDefaults::format()};
    PoliceMono theme = PoliceMono::maple;
    std::unique_ptr<ChoixPoliceRangee> rangee;
    QQuickView vue;

    void SetUp() override
    {
        TypesQml::enregistrer();
        reglages.clear();
        rangee = std::make_unique<ChoixPoliceRangee>(reglages, [this] { return theme; });
        vue.setInitialProperties({{"rangee", QVariant::fromValue<QObject *>(rangee.get())}});
        vue.setResizeMode(QQuickView::SizeRootObjectToView);
        vue.setColor(QColor("#0b0b0f"));
        vue.setSource(QUrl("qrc:/wexmoor/terminals/ChoixPoliceRangee.qml"));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.resize(720, 150);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    }

    QQuickItem *element(const QString &nom) { return trouver(vue.rootObject(), nom); }
    QQuickItem *bouton(int i) { return element("bouton" + QString::number(i)); }
    QString titreDe(int i) { return trouver(bouton(i), "titre")->property("text").toString(); }
    bool choisi(int i) { return bouton(i)->property("choisi").toBool(); }

    void cliquer(int i)
    {
        QQuickItem *b = bouton(i);
        ASSERT_NE(b, nullptr);
        const QPointF centre = b->mapToScene(QPointF(b->width() / 2, b->height() / 2));
        QTest::mouseClick(&vue, Qt::LeftButton, {}, centre.toPoint());
    }
};

} // namespace

TEST_F(VueRangee, EachFaceIsWrittenInItselfAndAClickChoosesIt)
{
    ASSERT_TRUE(wxtest::attendre([&] { return bouton(3) != nullptr; }));
    EXPECT_EQ(titreDe(0), "Suit le thème");
    EXPECT_EQ((QStringList{titreDe(1), titreDe(2), titreDe(3)}),
              (QStringList{"Iosevka", "Iosevka large", "Maple"}));
    const PoliceMono faces[] = {PoliceMono::maple, PoliceMono::iosevka, PoliceMono::iosevkaLarge, PoliceMono::maple};
    for (int i = 0; i < 4; ++i) {
        const QFont f = trouver(bouton(i), "titre")->property("font").value<QFont>();
        EXPECT_EQ(QFontInfo(f).family(), PoliceTerminal::familleEnVigueur(faces[i])) << i;
        EXPECT_NEAR(wxtest::pixels(f), 10.5, 0.01) << i;
    }
    EXPECT_TRUE(choisi(0));
    EXPECT_TRUE(element("noteCouverture")->isVisible()) << "the theme's Maple is in force";

    QSignalSpy notices(&BusWx::instance(), &BusWx::notification);
    cliquer(2);
    EXPECT_EQ(reglages.value(ChoixPolice::cleFamille).toString(), "iosevkaLarge");
    ASSERT_TRUE(wxtest::attendre([&] { return choisi(2); }));
    EXPECT_FALSE(choisi(0));
    EXPECT_FALSE(element("noteCouverture")->isVisible());
    EXPECT_EQ(element("sousTitre")->property("text").toString(),
              "Choix explicite : il survit au changement de thème.");
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices[0][0].toString(), QString(NomsWx::wxThemeCouleurs));

    const QString artefacts = wxtest::buildDir() + "/artefacts";
    QDir().mkpath(artefacts);
    EXPECT_TRUE(vue.grabWindow().save(artefacts + "/choix-police.png"));

    cliquer(0);
    EXPECT_FALSE(reglages.contains(ChoixPolice::cleFamille));
    ASSERT_TRUE(wxtest::attendre([&] { return choisi(0); }));
}

TEST_F(VueRangee, FollowsTheThemeNoticeAndRereadsWhenShownAgain)
{
    ASSERT_TRUE(wxtest::attendre([&] { return bouton(0) != nullptr; }));
    EXPECT_EQ(element("sousTitre")->property("text").toString(), "Suit le thème — Maple aujourd'hui.");
    theme = PoliceMono::iosevka;
    BusWx::instance().poster(QString(NomsWx::wxThemeCouleurs));
    EXPECT_TRUE(wxtest::attendre([&] {
        return element("sousTitre")->property("text").toString() == "Suit le thème — Iosevka aujourd'hui.";
    }));

    // Chosen elsewhere (another settings window, a script) while the row was hidden.
    vue.hide();
    reglages.setValue(ChoixPolice::cleFamille, "maple");
    vue.show();
    EXPECT_TRUE(wxtest::attendre([&] { return choisi(3); }));
}
