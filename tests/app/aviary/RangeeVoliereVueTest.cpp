#include "../state/EtatDeTest.h"

#include "files/FichiersStore.h"
#include "mainwindow/OutilsVues.h"

#include "support/ElementsQuick.h"

#include <QFont>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

// An aviary row alone in a view, on a headless cockpit whose files store the test fills.
class RangeeVoliereVueTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        TypesQml::enregistrer();
        vue = std::make_unique<QQuickView>();
        TypesQml::equiper(*vue->engine());
        vue->setSource(QUrl(QStringLiteral("qrc:/wexmoor/aviary/RangeeVoliere.qml")));
        ASSERT_EQ(vue->status(), QQuickView::Ready) << vue->errors().value(0).toString().toStdString();
        vue->rootObject()->setWidth(268);
        vue->resize(268, 42);
        vue->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    }
    QQuickItem *badge() { return wxtest::trouver(vue->rootObject(), QStringLiteral("badgeFichiers")); }

    std::unique_ptr<QQuickView> vue;
};

// A terminal's row carries the lines its agent changed; a row with no agent carries none.
TEST_F(RangeeVoliereVueTest, ATerminalRowShowsWhatItsAgentChanged)
{
    QQuickItem *rangee = vue->rootObject();
    rangee->setProperty("nom", QStringLiteral("Ada"));
    rangee->setProperty("app", QVariant::fromValue<QObject *>(etat.get()));
    EXPECT_EQ(badge(), nullptr) << "no agent, no badge";

    rangee->setProperty("agentFichiers", QStringLiteral("term.1"));
    ASSERT_NE(badge(), nullptr);
    EXPECT_FALSE(badge()->isVisible()) << "nothing changed yet";
    etat->fichiers().setSommes({{QStringLiteral("term.1"), SommeFichiers{12, 3}}});
    EXPECT_TRUE(badge()->isVisible());
    QQuickItem *texte = wxtest::trouver(rangee, QStringLiteral("texteBadgeFichiers"));
    ASSERT_NE(texte, nullptr);
    EXPECT_EQ(texte->property("text").toString(), QStringLiteral("+12 −3"));
    // It stands 30 points in from the row's trailing edge.
    EXPECT_DOUBLE_EQ(badge()->mapToItem(rangee, QPointF(badge()->width(), 0)).x(), rangee->width() - 30);
}

// The icon's symbol and the host badge's are bold, and the badge is drawn at 95 %.
TEST_F(RangeeVoliereVueTest, TheSymbolsAreBoldAndTheHostBadgeFaded)
{
    QQuickItem *rangee = vue->rootObject();
    rangee->setProperty("nom", QStringLiteral("Ada"));
    rangee->setProperty("symbole", QStringLiteral("terminal.fill"));
    rangee->setProperty("hote", QStringLiteral("atlas"));
    for (const char *nom : {"symboleRangee", "symboleHoteRangee"}) {
        QQuickItem *symbole = wxtest::trouver(rangee, QString::fromLatin1(nom));
        ASSERT_NE(symbole, nullptr) << nom;
        EXPECT_EQ(symbole->property("font").value<QFont>().weight(), QFont::Bold) << nom;
    }
    QQuickItem *badgeHote = wxtest::trouver(rangee, QStringLiteral("badgeHoteRangee"));
    ASSERT_NE(badgeHote, nullptr);
    EXPECT_TRUE(badgeHote->isVisible());
    EXPECT_DOUBLE_EQ(badgeHote->opacity(), 0.95);
}

} // namespace
