// The review's bare keys over the Files window on the real root view's canvas, off screen.
#include "app/state/EtatDeTest.h"

#include "files/FenetreFichiers.h"
#include "kit/git/DepotTemporaire.h"
#include "mainwindow/VueRacine.h"
#include "review/RevueDiff.h"
#include "shell/AppDelegate.h"
#include "windows/FenetresStore.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"

#include <QQuickWindow>
#include <QTest>

namespace {

class RevueSurLeCanvas : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        delegue.reset();
        vue.reset();
        AppDelegate::installerRacine({}, {});
        EtatDeTest::TearDown();
    }

    DepotTemporaire depot;
    std::unique_ptr<VueRacine> vue;
    std::unique_ptr<AppDelegate> delegue;
};

TEST_F(RevueSurLeCanvas, TheLettersWalkTheHunksOnlyWhileTheFilesWindowHasTheFocus)
{
    QByteArray avant, apres;
    for (int i = 1; i <= 60; ++i) {
        avant += "ligne " + QByteArray::number(i) + '\n';
        apres += (i == 5 || i == 50 ? QByteArray("changée") : "ligne " + QByteArray::number(i)) + '\n';
    }
    depot.ecrire(QStringLiteral("a.txt"), avant);
    depot.valider();
    depot.ecrire(QStringLiteral("a.txt"), apres);

    AppState &app = construire();
    vue = std::make_unique<VueRacine>(app, VueRacine::Porte{.demarrer = [] {}, .arreter = [] {}});
    AppDelegate::installerRacine(QUrl(QStringLiteral("qrc:/wexmoor/mainwindow/ContentView.qml")),
                                 {{QStringLiteral("app"), QVariant::fromValue<QObject *>(&app)},
                                  {QStringLiteral("vueRacine"), QVariant::fromValue<QObject *>(vue.get())}});
    delegue = std::make_unique<AppDelegate>();
    delegue->applicationDidFinishLaunching();
    QQuickWindow *w = delegue->window();
    ASSERT_NE(w, nullptr);
    w->setGeometry(0, 0, 1440, 900);
    app.setAccueilVisible(false);
    w->requestActivate();
    ASSERT_TRUE(wxtest::attendre([&] { return w->isActive(); }));

    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, QStringLiteral("appeaux-fichiers"));
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(w->contentItem(), QStringLiteral("fenetreFichiers")); }));
    app.fichiers().poserArbre(std::nullopt, false, depot.racine);
    app.fichiers().setSelection(depot.racine + QStringLiteral("/a.txt"));
    RevueDiff &revue = app.revueDiff();
    revue.basculerRevueFichiers();
    ASSERT_TRUE(wxtest::attendre([&] { return revue.store().diff() && revue.store().diff()->hunks.size() == 2; }, 20000));

    app.fenetres().setFocusId(std::nullopt);
    QTest::keyClick(w, Qt::Key_N);
    EXPECT_EQ(revue.store().hunk(), 0) << "the Files window does not have the focus";
    app.fenetres().setFocusId(QStringLiteral("fichiers.fenetre"));
    QTest::keyClick(w, Qt::Key_N);
    EXPECT_EQ(revue.store().hunk(), 1);
    QTest::keyClick(w, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(revue.store().hunk(), 1) << "only the bare letter";
    QTest::keyClick(w, Qt::Key_P);
    EXPECT_EQ(revue.store().hunk(), 0);
}

} // namespace
