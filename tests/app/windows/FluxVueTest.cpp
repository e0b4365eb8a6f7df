#include "../state/EtatDeTest.h"

#include "mainwindow/OutilsVues.h"
#include "shell/AgentFeedStore.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

namespace {

// The coder's activity stream alone in a 420 × 240 view.
class FluxVue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        TypesQml::enregistrer();
        TypesQml::equiper(*vue.engine());
        vue.setInitialProperties(
            {{"app", QVariant::fromValue<QObject *>(&app)}, {"role", QStringLiteral("codeur")}});
        vue.setResizeMode(QQuickView::SizeRootObjectToView);
        vue.setSource(QUrl(QStringLiteral("qrc:/wexmoor/windows/FluxTerminalView.qml")));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.resize(420, 240);
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
    }
    void ecrire(int n)
    {
        for (int i = 0; i < n; ++i)
            etat->agentFeed().appendLog(
                AgentKind::Codeur,
                LogLine::nouvelle(QStringLiteral("•"), QStringLiteral("ligne %1").arg(++lignes)), 200);
    }
    QQuickItem *element(const QString &nom) { return wxtest::trouver(vue.rootObject(), nom); }
    bool enBas() { return element(QStringLiteral("listeFlux"))->property("atYEnd").toBool(); }
    double y() { return element(QStringLiteral("listeFlux"))->property("contentY").toDouble(); }

    QQuickView vue;
    int lignes = 0;
};

TEST_F(FluxVue, WaitsThenFollowsTheNewestLineUntilTheHandScrollsBack)
{
    EXPECT_TRUE(element(QStringLiteral("fluxEnAttente"))->isVisible());
    EXPECT_FALSE(element(QStringLiteral("boutonSuivre"))->isVisible());

    // A full panel log keeps moving the stream: each new line drops the oldest.
    ecrire(220);
    ASSERT_TRUE(wxtest::attendre([&] { return enBas(); })) << y();
    EXPECT_FALSE(element(QStringLiteral("fluxEnAttente"))->isVisible());

    // The user scrolls back with the wheel (a drag on a line selects its text): the list
    // stays where it is left.
    QQuickItem *liste = element(QStringLiteral("listeFlux"));
    for (int i = 0; i < 3; ++i) {
        QWheelEvent roue(QPointF(200, 120), vue.mapToGlobal(QPointF(200, 120)), QPoint(), QPoint(0, 120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&vue, &roue);
    }
    ASSERT_TRUE(wxtest::attendre([&] { return !liste->property("moving").toBool(); }));
    QQuickItem *suivre = element(QStringLiteral("boutonSuivre"));
    ASSERT_TRUE(wxtest::attendre([&] { return suivre->opacity() == 1; }));
    const double laisse = y();
    EXPECT_FALSE(enBas());
    ecrire(1);
    QTest::qWait(50);
    EXPECT_EQ(y(), laisse) << "declutched: a new line leaves the list alone";

    // The follow button's arrow is semibold, as its word.
    EXPECT_EQ(element(QStringLiteral("symboleSuivre"))->property("font").value<QFont>().weight(),
              QFont::DemiBold);
    wxtest::cliquer(vue, suivre);
    ASSERT_TRUE(wxtest::attendre([&] { return enBas(); }));
    ASSERT_TRUE(wxtest::attendre([&] { return suivre->opacity() == 0; }));

    // The stream shows where it stands in its lines; its bar taken in hand declutches it too.
    QQuickItem *barre = element(QStringLiteral("barreFlux"));
    ASSERT_NE(barre, nullptr) << "no scroll indicator";
    // Taken while the stream goes down to a new line, it stops it there.
    QObject *descente = vue.rootObject()->findChild<QObject *>(QStringLiteral("descenteFlux"));
    ASSERT_NE(descente, nullptr);
    ecrire(1);
    ASSERT_TRUE(descente->property("running").toBool());
    const QPoint poignee = barre->mapToScene(QPointF(barre->width() / 2, barre->height() - 4)).toPoint();
    QTest::mousePress(&vue, Qt::LeftButton, Qt::NoModifier, poignee);
    EXPECT_FALSE(descente->property("running").toBool()) << "the way down goes on under the hand";
    QTest::mouseMove(&vue, poignee - QPoint(0, 60));
    QTest::mouseRelease(&vue, Qt::LeftButton, Qt::NoModifier, poignee - QPoint(0, 60));
    ASSERT_TRUE(wxtest::attendre([&] { return suivre->opacity() == 1; })) << "the bar did not declutch";
    EXPECT_FALSE(enBas());
}

} // namespace
