// The review's bare keys over the Files window on the real root view's canvas, off screen.
#include "app/cards/RacineDeTest.h"

#include "files/FenetreFichiers.h"
#include "kit/git/DepotTemporaire.h"
#include "review/RevueDiff.h"
#include "windows/FenetresStore.h"

#include <QTest>

namespace {

class RevueSurLeCanvas : public wxtest::RacineDeTest {
protected:
    DepotTemporaire depot;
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

    AppState &app = *etat;
    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, QStringLiteral("appeaux-fichiers"));
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("fenetreFichiers")); }));
    app.fichiers().poserArbre(std::nullopt, false, depot.racine);
    app.fichiers().setSelection(depot.racine + QStringLiteral("/a.txt"));
    RevueDiff &revue = app.revueDiff();
    revue.basculerRevueFichiers();
    ASSERT_TRUE(wxtest::attendre([&] { return revue.store().diff() && revue.store().diff()->hunks.size() == 2; }, 20000));

    app.fenetres().setFocusId(std::nullopt);
    QTest::keyClick(fenetre, Qt::Key_N);
    EXPECT_EQ(revue.store().hunk(), 0) << "the Files window does not have the focus";
    app.fenetres().setFocusId(QStringLiteral("fichiers.fenetre"));
    QTest::keyClick(fenetre, Qt::Key_N);
    EXPECT_EQ(revue.store().hunk(), 1);
    QTest::keyClick(fenetre, Qt::Key_P, Qt::ShiftModifier);
    EXPECT_EQ(revue.store().hunk(), 1) << "only the bare letter";
    QTest::keyClick(fenetre, Qt::Key_P);
    EXPECT_EQ(revue.store().hunk(), 0);
}

} // namespace
