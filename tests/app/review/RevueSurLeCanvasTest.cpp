// The review's bare keys over the Files window on the real root view's canvas, off screen.
#include "app/cards/RacineDeTest.h"

#include "files/FenetreFichiers.h"
#include "files/voix/CrochetsFichiers.h"
#include "kit/git/DepotTemporaire.h"
#include "review/RevueDiff.h"
#include "windows/FenetresStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTest>

namespace {

class RevueSurLeCanvas : public wxtest::RacineDeTest {
protected:
    // The shown row of that name: lists keep hidden rows they may reuse beside the shown ones.
    QQuickItem *montre(const QString &nom)
    {
        QQuickItem *trouve = nullptr;
        std::function<void(QQuickItem *)> chercher = [&](QQuickItem *i) {
            if (!trouve && i->objectName() == nom && i->isVisible())
                trouve = i;
            for (QQuickItem *e : i->childItems())
                chercher(e);
        };
        chercher(fenetre->contentItem());
        return trouve;
    }
    // A click in the middle of the shown item of that name once it has stopped moving (the
    // window comes in animated and the canvas lays it out).
    void cliquerAuRepos(const QString &nom)
    {
        // Two frames in a row with the item at the same place.
        QPointF avant(-1, -1);
        QSignalSpy images(fenetre, &QQuickWindow::frameSwapped);
        ASSERT_TRUE(wxtest::attendre([&] {
            QQuickItem *i = montre(nom);
            if (!i)
                return false;
            const QPointF ici = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
            const bool repos = ici == avant;
            avant = ici;
            fenetre->update();
            images.wait(1000);
            return repos;
        })) << nom.toStdString();
        wxtest::cliquer(*fenetre, montre(nom));
    }
    void photographier(const QString &nom)
    {
        const QString dossier = wxtest::buildDir() + QStringLiteral("/artefacts/revue");
        QDir().mkpath(dossier);
        fenetre->grabWindow().save(dossier + u'/' + nom + QStringLiteral(".png"));
    }

    DepotTemporaire depot;
};

// The preview's Revue button turns the Files window's inspector into the diff review, and its
// Aperçu pill turns it back.
TEST_F(RevueSurLeCanvas, TheFilesWindowShowsTheDiffInsteadOfThePreviewDuringAReview)
{
    QByteArray avant;
    for (int i = 1; i <= 20; ++i)
        avant += "ligne " + QByteArray::number(i) + '\n';
    depot.ecrire(QStringLiteral("src/main.cpp"), avant);
    depot.valider();
    depot.ecrire(QStringLiteral("src/main.cpp"), QByteArray(avant).replace("ligne 12\n", "ligne douze\n"));

    AppState &app = *etat;
    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, QStringLiteral("appeaux-fichiers"));
    ASSERT_TRUE(wxtest::attendre([&] { return element(QStringLiteral("fenetreFichiers")); }));
    app.fichiers().poserArbre(std::nullopt, false, depot.racine);
    app.crochetsFichiers().selectionnerFichier(depot.racine + QStringLiteral("/src/main.cpp"));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("apercu.bouton.revue")); }));
    cliquerAuRepos(QStringLiteral("apercu.bouton.revue"));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("vueRevueDiff")); }));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("ligneDiff.12")); }, 20000));
    // The two faces cross-fade: the preview gives way once the ease is over.
    EXPECT_TRUE(wxtest::attendre([&] { return !montre(QStringLiteral("inspecteurFichiers")); }))
        << "the preview gives way";
    EXPECT_EQ(montre(QStringLiteral("chiffresRevue"))->property("text").toString(),
              QString::fromUtf8("1 hunk · +1 · −1 · modifié"));
    cliquerAuRepos(QStringLiteral("ligneDiff.12"));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("saisieRevue")); }));
    photographier(QStringLiteral("fenetre-fichiers-revue"));

    cliquerAuRepos(QStringLiteral("quitterRevue"));
    ASSERT_TRUE(wxtest::attendre([&] { return montre(QStringLiteral("inspecteurFichiers")); }));
    EXPECT_FALSE(app.revueDiff().store().actif());
    EXPECT_TRUE(wxtest::attendre([&] { return !montre(QStringLiteral("vueRevueDiff")); }));
}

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
