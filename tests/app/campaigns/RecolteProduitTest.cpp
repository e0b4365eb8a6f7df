#include "campaigns/RecolteProduit.h"
#include "campaigns/SurfaceProduitFactice.h"

#include "app/state/EtatDeTest.h"
#include "files/FichiersStore.h"
#include "memory/Memoire.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/TuilesStore.h"
#include "shell/PulseStore.h"
#include "support/HorlogeSimulee.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QTemporaryDir>

namespace {

SessionTerminal session(const QString &id, const QString &nom, const AgentCLI &cli, const QString &cwd)
{
    SessionTerminal s;
    s.sessionId = id;
    s.nom = nom;
    s.cli = cli;
    s.cwd = cwd;
    return s;
}

Mission mission(const QString &id, QList<EtatTache> etats)
{
    Mission m;
    m.id = id;
    for (EtatTache e : etats) {
        TacheCrew t;
        t.etat = e;
        m.taches.append(t);
    }
    return m;
}

// A small cockpit with one of everything the photograph reads, over a memory of its own.
class RecolteProduitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        auto memoire = Memoire::ouvrir(dossier.filePath(QStringLiteral("memoire.sqlite")));
        ASSERT_TRUE(memoire.has_value());
        base = *memoire;
        ASSERT_TRUE(base->upsert({.source = QStringLiteral("tache"),
                                  .sourceId = QStringLiteral("t1"),
                                  .artefact = QStringLiteral("Lancer les tests du projet avec make test"),
                                  .brut = QStringLiteral("lancer les tests du projet : make test")}));
        app = std::make_unique<AppState>(AppState::Options{
            .headless = true,
            .horloge = std::make_unique<wxtest::HorlogeSimulee>(),
            .parole = std::make_unique<ParoleJournal>(),
            .dossierEtat = [d = dossier.path()] { return d + QStringLiteral("/etat"); },
            .memoire = base,
        });
    }

    QTemporaryDir dossier;
    std::shared_ptr<Memoire> base;
    std::unique_ptr<AppState> app;
};

TEST_F(RecolteProduitTest, ThePhotographReadsEachStoreOfTheLiveCockpit)
{
    TerminauxStore &t = app->terminaux();
    t.setSessions({session("term.1", "Léa", AgentCLI::claude(), "/src/a"),
                   session("term.2", "Bob", AgentCLI::claude(), "/src/b"),
                   session("term.3", "Léa", AgentCLI::claude(), "/src/c")});
    auto ecran = std::make_shared<SurfaceProduitFactice>();
    ecran->recu = QStringLiteral("premier");
    t.monterSurface("term.1", ecran);
    auto ecran3 = std::make_shared<SurfaceProduitFactice>();
    ecran3->recu = QStringLiteral("dernier");
    t.monterSurface("term.3", ecran3);

    FenetresStore &f = app->fenetres();
    f.setAgrandieId(QStringLiteral("term.2"));
    f.setVedetteId(QStringLiteral("doc.7"));
    FenetreDoc doc;
    doc.docId = QStringLiteral("doc.7");
    doc.titre = QStringLiteral("Plan");
    doc.texte = QStringLiteral("# Plan\n\n- [ ] écrire\n- [x] relire\n");
    f.setDocs({doc});

    app->fichiers().setOuverte(true);
    app->fichiers().setDernierAffiche(QStringLiteral("term.2"));
    app->fichiers().setSelection(QStringLiteral("src/a.cpp"));

    app->missionStore().ajouter(mission("m1", {EtatTache::Active, EtatTache::EnAttente, EtatTache::Terminee}));
    app->missionStore().ajouter(mission("m2", {EtatTache::Active, EtatTache::Annulee}));

    ActionEnAttente a;
    a.id = QStringLiteral("a1");
    a.titre = QStringLiteral("Pousser");
    a.cible = QStringLiteral("origin");
    ActionEnAttente b;
    b.id = QStringLiteral("a2");
    b.titre = QStringLiteral("Relire");
    b.cible = QString();
    app->approbations().empiler(a, [](bool) -> QCoro::Task<> { co_return; });
    app->approbations().empiler(b, [](bool) -> QCoro::Task<> { co_return; });
    RecolteProduit::refusVus() = {QStringLiteral("Vider|refusé")};

    Skill on, off;
    on.id = on.nom = QStringLiteral("Revue");
    off.id = off.nom = QStringLiteral("Doc");
    off.active = false;
    app->memoireCrew().skillsStore().setSkills({off, on});

    app->tuiles().setOrdreMusique({.id = 1, .commande = {CommandeMusique::Volume{30}}});
    app->say(QStringLiteral("Voilà."));
    app->addHistory(QStringLiteral("•"), QStringLiteral("une ligne"));

    const EtatObserve e = RecolteProduit::photographier(*app);
    RecolteProduit::refusVus().clear();

    EXPECT_EQ(e.sessions.size(), 3);
    EXPECT_EQ(e.sessions.at(1), (SessionObservee{"Bob", "claude", "/src/b"}));
    // The later Léa wins; a session with no surface shows an empty screen.
    EXPECT_EQ(e.terminaux, (QMap<QString, QString>{{"Léa", "dernier"}, {"Bob", ""}}));
    EXPECT_EQ(e.agrandie, QStringLiteral("Bob"));
    EXPECT_EQ(e.vedette, QStringLiteral("doc.7")) << "a document window keeps its raw id";
    EXPECT_EQ(e.plan, QStringLiteral("grille"));
    EXPECT_TRUE(e.fichiersOuverte);
    EXPECT_EQ(e.fichiersAgent, QStringLiteral("Bob")) << "no lock: the agent shown last";
    EXPECT_EQ(e.fichiersSelection, QStringLiteral("src/a.cpp"));
    EXPECT_EQ(e.missions, (QStringList{"m2", "m1"})) << "in the store's order, newest first";
    EXPECT_EQ(e.missionsTachesActives, 2);
    EXPECT_EQ(e.missionsTachesEnAttente, 1);
    EXPECT_EQ(e.missionsTachesAnnulees, 1);
    EXPECT_EQ(e.approbations, (QStringList{"Pousser — origin", "Relire"}));
    EXPECT_EQ(e.refus, QStringList{"Vider|refusé"});
    EXPECT_EQ(e.skillsActives, QStringList{"Revue"});
    EXPECT_EQ(e.ordreMusique, QStringLiteral("musique:volume:30"));
    EXPECT_EQ(e.volumeMusique, 30);
    EXPECT_EQ(e.documents, QStringList{"Plan"});
    EXPECT_EQ(e.tachesDocuments, (QStringList{"écrire", "relire"}));
    EXPECT_EQ(e.sceneActive, app->geo().sceneCourante().nom);
    EXPECT_EQ(e.paroles, QStringList{"Voilà."});
    EXPECT_EQ(e.entreesHistorique, app->history().size());
    EXPECT_EQ(e.toursRealtime, 0);
    ASSERT_FALSE(e.memoire.isEmpty());
    EXPECT_EQ(e.memoire.first(), QStringLiteral("lancer les tests du projet : make test"));

    // With the lock set, it names the window; an unknown id stays as it is.
    app->fichiers().setVerrou(QStringLiteral("fichiers.x"));
    EXPECT_EQ(RecolteProduit::photographier(*app).fichiersAgent, QStringLiteral("fichiers.x"));
}

TEST_F(RecolteProduitTest, TheVolumeIsAVolumeOrdersLevelElseAHundred)
{
    EXPECT_EQ(RecolteProduit::volumeCourant(*app), 100);
    for (const auto &[commande, volume] : QList<std::pair<CommandeMusique, qint64>>{
             {{CommandeMusique::Volume{12}}, 12}, {{CommandeMusique::Pause{}}, 100}, {{CommandeMusique::Reprise{}}, 100}}) {
        app->tuiles().setOrdreMusique({.id = 1, .commande = commande});
        EXPECT_EQ(RecolteProduit::volumeCourant(*app), volume) << commande.tag().toStdString();
    }
}

TEST_F(RecolteProduitTest, ANameIsASessionsNameElseTheIdItselfAndNothingForNoId)
{
    app->terminaux().setSessions({session("term.1", "Léa", AgentCLI::claude(), "/")});
    EXPECT_EQ(RecolteProduit::nom(*app, QStringLiteral("term.1")), QStringLiteral("Léa"));
    EXPECT_EQ(RecolteProduit::nom(*app, QStringLiteral("card.x")), QStringLiteral("card.x"));
    EXPECT_EQ(RecolteProduit::nom(*app, QString()), QString());
    EXPECT_EQ(RecolteProduit::nom(*app, std::nullopt), QString());
}

} // namespace
