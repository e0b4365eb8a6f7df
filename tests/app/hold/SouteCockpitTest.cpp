#include "hold/SouteCockpit.h"

#include "canvas/Choregraphe.h"
#include "hold/CargoStore.h"
#include "hold/ClasseurCardsModel.h"
#include "hold/ModeleSoute.h"
#include "orchestrator/Orchestrator.h"
#include "platform/OuvreurFichiers.h"
#include "platform/UserDefaults.h"
#include "shell/AgentFeedStore.h"
#include "shell/PulseStore.h"
#include "state/AppState.h"
#include "state/ApparenceCockpit.h"
#include "state/HudStore.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QDir>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>

namespace {

CargoFile nomme(const QString &nom, bool rompu = false)
{
    CargoFile f;
    f.displayName = nom;
    f.url = "/soute/" + nom;
    f.isAlias = rompu;
    f.aliasBroken = rompu;
    return f;
}

TEST(SouteCockpitChoix, AHintNamesAFileOrFallsBackToTheFirstReadableOne)
{
    const QList<CargoFile> fichiers{nomme("perdu.csv", true), nomme("stock-avril.xlsx"), nomme("avril.csv"),
                                    nomme("Ventes_2024.xlsx")};
    const QList<std::pair<QString, std::optional<qsizetype>>> cas{
        {"Stock_Avril", 1},
        {"stock avril xlsx", 1},
        {"le stock d'avril complet", 2},
        {"ventes", 3},
        {"  VENTES 2024\t", 3},
        {"rien du tout", 1},
    };
    for (const auto &[indice, attendu] : cas)
        EXPECT_EQ(SouteCockpit::choisirFichier(fichiers, indice), attendu) << indice.toStdString();
    EXPECT_EQ(SouteCockpit::choisirFichier({nomme("a.csv", true)}, "b"), std::nullopt);
    EXPECT_EQ(SouteCockpit::choisirFichier({}, "b"), std::nullopt);
}

// A cockpit whose hold is the test home's ~/brelvo/SeedData.
class SouteCockpitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(CargoStore::cleDossier);
        dossier = QDir::homePath() + "/brelvo/SeedData";
        QDir(dossier).removeRecursively();
        QDir().mkpath(dossier);
        etat = std::make_unique<AppState>(AppState::Options{.dossierEtat = [d = etatDir.path()] { return d; }});
    }
    void TearDown() override
    {
        etat.reset();
        OuvreurFichiers::remplacer({});
        QDir(dossier).removeRecursively();
    }
    SouteCockpit &soute() { return etat->soute(); }
    bool historique(const QString &ligne) const
    {
        return std::any_of(etat->history().cbegin(), etat->history().cend(),
                           [&](const HistoryEntry &e) { return e.glyph + " " + e.text == ligne; });
    }
    void csv(const QString &nom, const QByteArray &texte) { wxtest::ecrireFichier(dossier + "/" + nom, texte); }

    wxtest::EnFrancais francais;
    QTemporaryDir etatDir;
    QString dossier;
    std::unique_ptr<AppState> etat;
};

class IndexRetenu {
public:
    QStringList dossiers;
    QList<std::shared_ptr<QPromise<QList<CargoFile>>>> attentes;
    void brancher(SouteCockpit &soute)
    {
        soute.indexer = [this](const QString &dossier) {
            dossiers.append(dossier);
            attentes.append(std::make_shared<QPromise<QList<CargoFile>>>());
            attentes.last()->start();
            return attentes.last()->future();
        };
    }
    void finir(int i, const QList<CargoFile> &fichiers)
    {
        attentes[i]->addResult(fichiers);
        attentes[i]->finish();
    }
};

// One index at a time: the requests made while it runs share the one that follows it.
TEST_F(SouteCockpitTest, ReindexingsWhileOneRunsShareTheNextOne)
{
    IndexRetenu index;
    index.brancher(soute());
    auto premiere = soute().reindexSoute();
    auto deuxieme = soute().reindexSoute();
    auto troisieme = soute().reindexSoute();
    ASSERT_EQ(index.attentes.size(), 1);
    index.finir(0, {nomme("avant.csv")});
    EXPECT_EQ(QCoro::waitFor(std::move(premiere)), QList<CargoFile>{nomme("avant.csv")});
    // The folder may have changed since the first one read it: the others get a fresh one.
    ASSERT_EQ(index.attentes.size(), 2);
    index.finir(1, {nomme("apres.csv")});
    EXPECT_EQ(QCoro::waitFor(std::move(deuxieme)), QList<CargoFile>{nomme("apres.csv")});
    EXPECT_EQ(QCoro::waitFor(std::move(troisieme)), QList<CargoFile>{nomme("apres.csv")});
    EXPECT_EQ(index.attentes.size(), 2);
    EXPECT_EQ(soute().souteFiles(), QList<CargoFile>{nomme("apres.csv")});
}

// An index that ends after the hold moved to another folder would show the old folder's files:
// it is dropped, and the request is served by an index of the new one.
TEST_F(SouteCockpitTest, AnIndexOfAFolderThatStoppedBeingTheHoldIsDropped)
{
    IndexRetenu index;
    index.brancher(soute());
    auto demande = soute().reindexSoute();
    QTemporaryDir choisi;
    ASSERT_TRUE(etat->cargo()->chooseFolder(choisi.path()));
    index.finir(0, {nomme("ancien.csv")});
    ASSERT_TRUE(wxtest::attendre([&] { return index.attentes.size() == 2; }));
    EXPECT_EQ(index.dossiers, (QStringList{dossier, QDir::cleanPath(choisi.path())}));
    EXPECT_TRUE(soute().souteFiles().isEmpty());
    index.finir(1, {nomme("nouveau.csv")});
    EXPECT_EQ(QCoro::waitFor(std::move(demande)), QList<CargoFile>{nomme("nouveau.csv")});
    EXPECT_EQ(soute().souteFiles(), QList<CargoFile>{nomme("nouveau.csv")});
    UserDefaults::ouvrir()->remove(CargoStore::cleDossier);
}

// The index is built beside the GUI thread: held in the middle of reading, it waits for an
// event posted to the main loop, which only a free main loop can serve. A file past the
// budget is left out with its reason on the hold's card; the other files are still there.
TEST_F(SouteCockpitTest, TheGuiThreadAnswersWhileTheHoldIndexes)
{
    csv("large.csv", QByteArray(20000, ';') + "\n" + QByteArray("Client;Total\n").repeated(2000));
    csv("ventes.csv", "Client;Total\nDurand;10\n");
    QSemaphore retenue;
    QThread *filDeLIndex = nullptr;
    bool serviPendantLIndex = false;
    QObject::connect(
        etat->cargo(), &CargoStore::avisLecture, etat->cargo(),
        [&](const QString &) {
            filDeLIndex = QThread::currentThread();
            QMetaObject::invokeMethod(qApp, [&] { retenue.release(); }, Qt::QueuedConnection);
            serviPendantLIndex = retenue.tryAcquire(1, 10000);
        },
        Qt::DirectConnection);
    const QList<CargoFile> fichiers = QCoro::waitFor(soute().reindexSoute());
    EXPECT_NE(filDeLIndex, nullptr);
    EXPECT_NE(filDeLIndex, QThread::currentThread());
    EXPECT_TRUE(serviPendantLIndex);

    ASSERT_EQ(fichiers.size(), 1);
    EXPECT_EQ(fichiers[0].displayName, "ventes.csv");
    const QStringList avis{QString::fromUtf8("Soute : « large.csv » ignoré — Le tableau dépasse 5000000 cellules")};
    EXPECT_EQ(soute().souteAvis(), avis);
    ModeleSoute modele;
    modele.setApp(etat.get());
    EXPECT_EQ(modele.avis(), avis);
    EXPECT_TRUE(wxtest::attendre([&] { return historique(QString::fromUtf8("• ") + avis[0]); }));
}

TEST_F(SouteCockpitTest, LineQuestionsMakeCardsOrSayWhyNot)
{
    csv("commandes.csv", "Commande;Client;Montant;Statut\nCMD-1;Dupont;10,00;Livrée\nCMD-2;Martin;5,00;En cours\n");
    QCoro::waitFor(soute().runLigne({CargoLineQuery::Reference{1}, {}}, "commande 1"));
    ClasseurCardsModel &cartes = soute().classeurCards();
    ASSERT_EQ(cartes.rowCount(), 1);
    EXPECT_EQ(cartes.cartes().first().rowIndices, QList<int>{0});
    EXPECT_EQ(cartes.cartes().first().query, "commande 1");
    EXPECT_TRUE(historique("✓ Commande 1 — 10,00, Livrée"));

    QCoro::waitFor(soute().runLigne({CargoLineQuery::Reference{9}, {}}, "commande 9"));
    EXPECT_EQ(cartes.rowCount(), 1);
    EXPECT_TRUE(historique("• Aucune référence 9 dans la soute"));
    EXPECT_EQ(etat->hud().toast(), "Aucune référence 9 dans la soute");

    // A third card pushes the oldest out; closing one forgets it.
    const QUuid premiere = cartes.cartes().first().id;
    QCoro::waitFor(soute().showClasseur("commandes", "montre le classeur commandes"));
    QCoro::waitFor(soute().runLigne({CargoLineQuery::Person{"martin"}, ColumnFamily::client}, "qu'a payé Martin"));
    ASSERT_EQ(cartes.rowCount(), 2);
    EXPECT_FALSE(cartes.carte(premiere).has_value());
    EXPECT_EQ(cartes.cartes().last().answer, "commandes.csv · 2 lignes, 4 colonnes");
    EXPECT_TRUE(historique("✓ Classeur ouvert : commandes.csv"));
    EXPECT_EQ(soute().classeurCards().ids(), etat->choregraphe().sources.classeurCards());
    soute().removeClasseurCard(cartes.cartes().first().id);
    EXPECT_EQ(cartes.rowCount(), 1);

    QDir(dossier).removeRecursively();
    QDir().mkpath(dossier);
    QCoro::waitFor(soute().showClasseur("ventes", "montre le classeur ventes"));
    EXPECT_TRUE(historique("• Soute : aucun classeur « ventes »"));
    EXPECT_EQ(etat->hud().toast(), "Classeur introuvable dans la soute");
}

// The request's road: typed orders reach the hold, one after the other on the researcher's queue,
// whose log ends on each answer rather than on the reading that led to it.
TEST_F(SouteCockpitTest, TypedRequestsReachTheHold)
{
    csv("commandes.csv", "Commande;Client;Montant;Statut\nCMD-7;Dupont;10,00;Livrée\n");
    const QList<std::pair<const char *, const char *>> cas{
        {"commande 0007", "✓ Commande 7 — 10,00, Livrée"},
        {"qu'a payé Dupont", "✓ Dupont — 10,00, Livrée"},
        {"montre le classeur commandes", "✓ Classeur ouvert : commandes.csv"},
        {"montre la soute", "✓ Soute : 1 classeur(s) indexé(s)"},
    };
    for (const auto &[ordre, ligne] : cas) {
        QCoro::waitFor(etat->orchestrator().handle(QString::fromUtf8(ordre)));
        EXPECT_TRUE(wxtest::attendre([&] { return historique(QString::fromUtf8(ligne)); })) << ordre;
        ASSERT_TRUE(wxtest::attendre([&] { return etat->pulse().activeRequests() == 0; }, 15000)) << ordre;
        const QList<LogLine> &journal = etat->agentFeed().panel(AgentKind::Chercheur).logs;
        ASSERT_FALSE(journal.isEmpty()) << ordre;
        EXPECT_EQ(journal.last().glyph + u' ' + journal.last().text, QString::fromUtf8(ligne)) << ordre;
    }
    EXPECT_TRUE(soute().souteVisible());
    EXPECT_EQ(soute().classeurCards().rowCount(), 2);

    // An order to act on a line is no question for the hold: it goes on to the crew.
    csv("relances.csv", "Commande;Client\nCMD-8;Durand\n");
    QCoro::waitFor(etat->orchestrator().handle(QStringLiteral("relance la commande 8")));
    ASSERT_TRUE(wxtest::attendre([&] { return etat->pulse().activeRequests() == 0; }, 15000));
    EXPECT_FALSE(std::any_of(etat->history().cbegin(), etat->history().cend(),
                             [](const HistoryEntry &e) { return e.text.startsWith("Commande 8"); }));
}

// A state torn down while the researcher reads the hold (a test's state going with its request
// still out): the reading then ends with nothing of the pipeline left to write to. The state
// lives in a place of the test's own, scrubbed once it has gone, so that a read of it faults
// instead of passing on stale bytes.
TEST_F(SouteCockpitTest, AReadingThatEndsOnceTheStateHasGoneWritesNothing)
{
    etat.reset();
    alignas(AppState) std::byte place[sizeof(AppState)];
    auto *app = new (place) AppState(AppState::Options{.dossierEtat = [d = etatDir.path()] { return d; }});
    IndexRetenu index;
    index.brancher(app->soute());
    QCoro::waitFor(app->orchestrator().handle(QStringLiteral("montre la soute")));
    ASSERT_EQ(index.attentes.size(), 1);
    app->~AppState();
    std::memset(place, 0xA5, sizeof place);
    index.finir(0, {nomme("tard.csv")});
    // Queued after the end of the reading: once it has run, the reading has come back.
    bool servi = false;
    QMetaObject::invokeMethod(
        qApp, [&] { servi = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(wxtest::attendre([&] { return servi; }));
}

TEST_F(SouteCockpitTest, TheHoldCardShowsOnceAndItsAliasesGetFreeNames)
{
    QSignalSpy passes(&etat->choregraphe(), &Choregraphe::passe);
    QCoro::waitFor(soute().showSoute());
    QCoro::waitFor(soute().showSoute());
    EXPECT_TRUE(soute().souteVisible());
    EXPECT_TRUE(etat->choregraphe().sources.souteVisible());
    EXPECT_TRUE(historique("✓ Soute : 0 classeur(s) indexé(s)"));
    int visibles = 0;
    for (const auto &p : passes)
        visibles += p.at(0).toString() == "soute-visible";
    EXPECT_EQ(visibles, 1);
    soute().setSouteVisible(false);
    EXPECT_FALSE(etat->choregraphe().sources.souteVisible());

    QTemporaryDir ailleurs;
    wxtest::ecrireFichier(ailleurs.path() + "/ventes.xlsx", "x");
    soute().addSouteAliases({ailleurs.path() + "/ventes.xlsx", ailleurs.path() + "/ventes.xlsx"});
    EXPECT_EQ(QFileInfo(dossier + "/ventes.xlsx").symLinkTarget(), ailleurs.path() + "/ventes.xlsx");
    EXPECT_EQ(QFileInfo(dossier + "/ventes-2.xlsx").symLinkTarget(), ailleurs.path() + "/ventes.xlsx");
    EXPECT_EQ(etat->hud().toast(), "2 alias créé(s) dans la soute");
}

// Zen mode hides only the crew's cards: the hold card asked for stays on the canvas and in the
// layout, and its view hears of every change of zen that could hide it.
TEST_F(SouteCockpitTest, ZenModeLeavesTheHoldCardWhereItIs)
{
    ApparenceCockpit &zen = etat->apparence();
    zen.mouvementReduit = [] { return true; };
    ModeleSoute vue;
    vue.setApp(etat.get());
    QSignalSpy changements(&vue, &ModeleSoute::visibleChanged);
    soute().setSouteVisible(true);
    struct Cas {
        bool zen;
        bool visible;
    };
    for (const Cas &c : QList<Cas>{{true, true}, {true, false}, {false, true}}) {
        const qsizetype avant = changements.size();
        const bool bascule = zen.zenMode() != c.zen;
        zen.setZen(c.zen);
        EXPECT_EQ(changements.size() > avant, bascule) << c.zen;
        soute().setSouteVisible(c.visible);
        EXPECT_EQ(zen.zenHidden("agent.codeur"), c.zen);
        EXPECT_EQ(soute().carteMontree(), c.visible) << c.zen;
        EXPECT_EQ(etat->choregraphe().sources.souteVisible(), c.visible) << c.zen;
        EXPECT_EQ(vue.visible(), c.visible) << c.zen;
    }
}

TEST_F(SouteCockpitTest, AChosenFolderBecomesTheHold)
{
    EXPECT_TRUE(soute().usingFallback());
    EXPECT_EQ(soute().souteFolder(), dossier);
    QSignalSpy demandes(&soute(), &SouteCockpit::dossierDemande);
    soute().chooseSouteFolder();
    ASSERT_EQ(demandes.size(), 1);
    EXPECT_EQ(demandes.first().first().toString(), CargoStore::defaultProposedFolder());
    EXPECT_TRUE(QFileInfo(CargoStore::defaultProposedFolder()).isDir());

    QTemporaryDir choisi;
    wxtest::ecrireFichier(choisi.path() + "/Ventes 2024/ventes.csv", "Client;Total\nDurand;10\n");
    soute().souteFolderChoisi(choisi.path() + "/Ventes 2024");
    EXPECT_TRUE(historique("✓ Soute : dossier « Ventes 2024 »"));
    EXPECT_FALSE(soute().usingFallback());
    EXPECT_EQ(soute().souteFolder(), choisi.path() + "/Ventes 2024");
    ASSERT_TRUE(wxtest::attendre([&] { return soute().souteFiles().size() == 1; }));
    EXPECT_EQ(soute().souteFiles().first().displayName, "ventes.csv");
    UserDefaults::ouvrir()->remove(CargoStore::cleDossier);
}

// A folder dialog chooses the folder selected in its list and, in a folder with nothing to
// select, nothing at all: the proposed folder is shown from its parent, selected, so that
// « Choisir » takes it at once; a dialog that gives back no selection means the folder it shows.
TEST_F(SouteCockpitTest, TheFolderTheDialogShowsIsTheOneChosen)
{
    ModeleSoute vue;
    vue.setApp(etat.get());
    QSignalSpy demandes(&vue, &ModeleSoute::dossierDemande);
    soute().chooseSouteFolder();
    ASSERT_EQ(demandes.size(), 1);
    const QString propose = QDir::cleanPath(CargoStore::defaultProposedFolder());
    EXPECT_EQ(demandes.first().at(0).toUrl(), QUrl::fromLocalFile(QFileInfo(propose).absolutePath()));
    EXPECT_EQ(demandes.first().at(1).toUrl(), QUrl::fromLocalFile(propose));

    const QUrl ici = QUrl::fromLocalFile("/srv/Ventes"), dessous = QUrl::fromLocalFile("/srv/Ventes/2024");
    const struct {
        const char *quoi;
        QUrl selection, courant, retenu;
    } cas[] = {
        {"a selection wins", dessous, ici, dessous},
        {"no selection: the folder shown", QUrl(), ici, ici},
        {"an empty file URL is no selection", QUrl::fromLocalFile(""), ici, ici},
        {"nothing local: nothing", QUrl("https://exemple.org/x"), QUrl(), QUrl()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeleSoute::dossierRetenu(c.selection, c.courant), c.retenu) << c.quoi;

    // Accepted in the empty proposed folder, with nothing selected: that folder becomes the hold.
    vue.dossierChoisi(QUrl(), QUrl::fromLocalFile(propose));
    EXPECT_FALSE(soute().usingFallback());
    EXPECT_EQ(soute().souteFolder(), propose);
    EXPECT_TRUE(historique(QStringLiteral("✓ Soute : dossier « %1 »").arg(QFileInfo(propose).fileName())));
    UserDefaults::ouvrir()->remove(CargoStore::cleDossier);
}

TEST_F(SouteCockpitTest, AWorkbookIsSaidOpenOnlyWhenTheOpenerOpenedIt)
{
    for (const bool ouvre : {false, true}) {
        OuvreurFichiers::remplacer([ouvre](const QString &) { return ouvre; });
        const qsizetype avant = etat->history().size();
        soute().ouvrirClasseur("/soute/commandes.csv", 2);
        ASSERT_TRUE(wxtest::attendre([&] { return etat->history().size() > avant; }));
        EXPECT_EQ(historique("✓ Classeur ouvert : commandes.csv (ligne 2)"), ouvre);
        EXPECT_EQ(historique("• Le classeur « commandes.csv » ne s'est pas ouvert."), true);
    }
}

} // namespace
