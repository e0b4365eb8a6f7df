#include "campaigns/FixturesProduit.h"
#include "campaigns/RecolteProduit.h"
#include "campaigns/SurfaceProduitFactice.h"

#include "app/state/EtatDeTest.h"
#include "aviary/OperationsDocuments.h"
#include "files/FichiersStore.h"
#include "memory/MemoireCrew.h"
#include "memory/Skills.h"
#include "memory/SkillsStore.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "platform/UserDefaults.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/RecettesStore.h"
#include "scenes/TuilesStore.h"
#include "settings/VolumeMusique.h"
#include "shell/PulseStore.h"
#include "support/Attente.h"
#include "support/TestSupport.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFile>

namespace {

FixtureAvant session(const QString &cli, const QString &nom = {}, const QString &tampon = {})
{
    return {FixtureAvant::Session{cli, nom, tampon}};
}

// A state whose terminals get the campaign's surfaces, with the user's skills folder, recipes
// and documents under this test's home.
class FixturesProduitTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        QDir(QDir::homePath() + QStringLiteral("/brelvo/Skills")).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
        QFile::remove(QDir::homePath() + QStringLiteral("/.config/harlune/recettes.json"));
        UserDefaults::ouvrir()->remove(QString::fromLatin1(VolumeMusique::cle));
        AppState &app = construire();
        app.terminaux().fabrique = [] { return std::make_shared<SurfaceProduitFactice>(); };
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(QString::fromLatin1(VolumeMusique::cle));
        EtatDeTest::TearDown();
    }

    AppState &app() { return *etat; }
    QStringList noms() const { return etat->terminaux().noms(); }
    SkillsStore &skills() { return etat->memoireCrew().skillsStore(); }

    // A skill file in the user's folder, as a person wrote it.
    QString ecrireSkill(const QString &nom, bool active)
    {
        Skill s;
        s.id = Skills::identifiant(nom);
        s.nom = nom;
        s.description = QStringLiteral("Une procédure");
        s.active = active;
        s.corps = QStringLiteral("1. Faire.\n");
        const auto chemin = skills().dossier().ecrire(s);
        EXPECT_TRUE(chemin.has_value());
        skills().setSkills(skills().dossier().toutes());
        return chemin.value_or(QString());
    }
};

TEST_F(FixturesProduitTest, AFixtureThatCannotBeLaidGivesItsLineAndTheOthersAreLaidAllTheSame)
{
    const QStringList erreurs = FixturesProduit::poser(
        {
            session(QStringLiteral("inconnu")),
            {FixtureAvant::Inconnue{QStringLiteral("ancre,zoom")}},
            {FixtureAvant::Mission{QStringLiteral("Refonte"), false, false}},
            {FixtureAvant::Skill{QStringLiteral("Absente"), true}},
            {FixtureAvant::Approbations{{QStringLiteral("Pousser la branche")}}},
            session(QStringLiteral("claude"), QStringLiteral("Ada")),
        },
        app());

    EXPECT_EQ(erreurs, (QStringList{QStringLiteral("cli inconnu « inconnu »"),
                                    QStringLiteral("fixture non posable ici : {ancre,zoom}"),
                                    QStringLiteral("skill « Absente » absente du dossier")}));
    EXPECT_EQ(app().missionStore().missions().size(), 1);
    ASSERT_EQ(app().approbations().attentes().size(), 1);
    EXPECT_EQ(app().approbations().attentes().first().outil, QStringLiteral("git.branche"));
    EXPECT_EQ(noms(), QStringList{QStringLiteral("Ada")});
    EXPECT_TRUE(FixturesProduit::poser({}, app()).isEmpty());
}

TEST_F(FixturesProduitTest, ASessionStartsNoProcessAndItsScreenHoldsTheSeedThenWhatItWasSent)
{
    ASSERT_TRUE(FixturesProduit::poser({session(QStringLiteral("codex"), QStringLiteral("Léa"), QStringLiteral("$ "))},
                                       app())
                    .isEmpty());
    ASSERT_EQ(app().terminaux().sessions().size(), 1);
    const SessionTerminal s = app().terminaux().sessions().first();
    EXPECT_EQ(s.cli.id, QStringLiteral("codex"));
    const auto surface = app().terminaux().surface(s.sessionId);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->pid(), std::nullopt);
    surface->ecrire(QStringLiteral("bonjour"));
    EXPECT_EQ(RecolteProduit::photographier(app()).terminaux.value(QStringLiteral("Léa")), QStringLiteral("$ bonjour"));

    // No name: the store's own call sign; no seed: an empty screen.
    ASSERT_TRUE(FixturesProduit::poser({session(QStringLiteral("claude"))}, app()).isEmpty());
    const SessionTerminal autre = app().terminaux().sessions().last();
    EXPECT_FALSE(autre.nom.isEmpty());
    EXPECT_EQ(app().terminaux().surface(autre.sessionId)->tampon(), QString());
}

TEST_F(FixturesProduitTest, EnlargeAndFocusTakeTheEarlierOfTwoSessionsOfTheSameName)
{
    ASSERT_TRUE(FixturesProduit::poser({session(QStringLiteral("claude"), QStringLiteral("Ada")),
                                        session(QStringLiteral("codex"), QStringLiteral("Ada"))},
                                       app())
                    .isEmpty());
    const QString premiere = app().terminaux().sessions().at(0).sessionId;
    FixturesProduit::poser({{FixtureAvant::Agrandir{QStringLiteral("Ada")}}, {FixtureAvant::Focus{QStringLiteral("Ada")}},
                            {FixtureAvant::Agrandir{QStringLiteral("Personne")}}},
                           app());
    EXPECT_EQ(app().fenetres().agrandieId(), premiere);
    EXPECT_EQ(app().fenetres().focusId(), premiere);
    EXPECT_EQ(app().terminaux().dernierRegarde(), premiere);
}

TEST_F(FixturesProduitTest, TheFilesWindowLocksOnASessionOrOnTheRawText)
{
    FixturesProduit::poser({session(QStringLiteral("claude"), QStringLiteral("Ada"))}, app());
    const QString ada = app().terminaux().sessions().first().sessionId;
    struct Cas {
        QString agent, selection;
        std::optional<QString> verrou, choisi;
    };
    for (const Cas &c : {Cas{"Ada", "src/main.cpp", ada, "src/main.cpp"}, Cas{"Zed", {}, "Zed", std::nullopt},
                         Cas{{}, {}, std::nullopt, std::nullopt}}) {
        FichiersStore &f = app().fichiers();
        f.setVerrou(std::nullopt);
        f.setSelection(std::nullopt);
        f.setOuverte(false);
        FixturesProduit::poser({{FixtureAvant::Fichiers{c.agent, c.selection}}}, app());
        EXPECT_TRUE(f.ouverte()) << c.agent.toStdString();
        EXPECT_EQ(f.verrou(), c.verrou) << c.agent.toStdString();
        EXPECT_EQ(f.selection(), c.choisi) << c.agent.toStdString();
    }
}

TEST_F(FixturesProduitTest, AMissionFixtureHasOneTaskInTheStateItsFlagsAskFor)
{
    struct Cas {
        bool active, annulee;
        EtatTache etat;
        bool reprenable;
        EtatMission statut;
    };
    for (const Cas &c : {Cas{true, true, EtatTache::Active, false, EtatMission::EnCours},
                         Cas{true, false, EtatTache::Active, false, EtatMission::EnCours},
                         Cas{false, true, EtatTache::Annulee, true, EtatMission::Planifiee},
                         Cas{false, false, EtatTache::EnAttente, false, EtatMission::Planifiee}}) {
        EXPECT_TRUE(FixturesProduit::poserMission(QStringLiteral("Refonte"), c.active, c.annulee, app()).isEmpty());
        const Mission m = app().missionStore().missions().first(); // the newest
        ASSERT_EQ(m.taches.size(), 1);
        EXPECT_EQ(m.titre, QStringLiteral("Refonte"));
        EXPECT_EQ(m.demande, QStringLiteral("Refonte"));
        EXPECT_EQ(m.taches.first().etat, c.etat) << c.active << c.annulee;
        EXPECT_EQ(m.taches.first().reprenable, c.reprenable) << c.active << c.annulee;
        EXPECT_EQ(m.taches.first().agent, AgentKind::Codeur);
        EXPECT_EQ(m.statut, c.statut) << c.active << c.annulee;
        EXPECT_EQ(m.plafondParallele, 3);
        EXPECT_EQ(m.rails.seuilBlocage, 3);
        EXPECT_EQ(m.rails.dureeMax, std::nullopt);
    }
    EXPECT_EQ(app().missionStore().missions().size(), 4) << "each mission has an id of its own";
}

TEST_F(FixturesProduitTest, AnApprovalsToolComesFromTheFirstWordItsTitleHolds)
{
    const QList<std::pair<QString, QString>> cas = {
        {"Faire un commit", "git.commit"},      {"Écrire sur SLACK", "git.slack"},
        {"Un commit puis Slack", "git.commit"}, {"Envoyer le mail", "git.mail"},
        {"Ranger la branche", "git.branche"},   {"Relire le plan", "atelier.action"},
    };
    for (const auto &[titre, outil] : cas)
        EXPECT_EQ(FixturesProduit::motOutil(titre), outil) << titre.toStdString();
}

TEST_F(FixturesProduitTest, ARefusalIsSeenAnApprovalIsNotAndTheCleanUpForgetsBoth)
{
    FixturesProduit::poser({{FixtureAvant::Approbations{{QStringLiteral("Faire un commit"), QStringLiteral("Envoyer le mail"),
                                                          QStringLiteral("Relire")}}}},
                           app());
    FileApprobations &file = app().approbations();
    ASSERT_EQ(file.attentes().size(), 3);
    const ActionEnAttente a = file.attentes().at(0);
    EXPECT_EQ(a.agent, AgentKind::Codeur);
    EXPECT_EQ(a.categorie, ApprobationCategorie::Autre);
    EXPECT_TRUE(a.bloqueLaTache);
    EXPECT_EQ(a.missionId, std::nullopt);

    file.trancher(file.attentes().at(0).id, DecisionApprobation::Refuser);
    file.trancher(file.attentes().at(0).id, DecisionApprobation::Approuver);
    ASSERT_TRUE(wxtest::attendre([] { return !RecolteProduit::refusVus().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(RecolteProduit::refusVus(), QStringList{QStringLiteral("Faire un commit|refusé")});

    FixturesProduit::nettoyer(app());
    EXPECT_TRUE(file.attentes().isEmpty());
    EXPECT_TRUE(RecolteProduit::refusVus().isEmpty());
    // A continuation dropped by the clean-up never runs.
    EXPECT_FALSE(file.trancher(a.id, DecisionApprobation::Refuser));
}

TEST_F(FixturesProduitTest, MusicShowsTheCardAtTheVolumeAndLeavesNoOrderPending)
{
    app().tuiles().setOrdreMusique({.id = 1, .commande = {CommandeMusique::Pause{}}});
    FixturesProduit::poser({{FixtureAvant::Musique{35}}}, app());
    EXPECT_TRUE(app().tuiles().focusVisible());
    EXPECT_EQ(app().tuiles().ordreMusique(), std::nullopt);
    EXPECT_EQ(UserDefaults::ouvrir()->value(QString::fromLatin1(VolumeMusique::cle)).toDouble(), 0.3499999940395355);
}

// The user's profile comes back as it was: the skill's file, the recipes file, the documents
// folder and the stored volume; the user's own terminal stays open.
TEST_F(FixturesProduitTest, TheCleanUpPutsBackWhatTheFixturesChangedAndClosesOnlyTheCampaignsTerminals)
{
    const QString cheminSkill = ecrireSkill(QStringLiteral("Revue"), false);
    const QByteArray skillAvant = wxtest::lireFichier(cheminSkill);
    UserDefaults::ouvrir()->setValue(QString::fromLatin1(VolumeMusique::cle), 0.8);
    RecettesStore &recettes = OperationsRecettes::recettes(app());
    const QString fichierRecettes = recettes.chemin();
    const QString documents = QDir::homePath() + QStringLiteral("/Documents");

    SessionTerminal user;
    user.sessionId = QStringLiteral("term.user");
    user.cli = AgentCLI::claude();
    user.nom = QStringLiteral("Perso");
    app().terminaux().setSessions({user});

    FixturesProduit::nettoyer(app()); // the campaign begins
    ASSERT_TRUE(FixturesProduit::poser({session(QStringLiteral("claude"), QStringLiteral("Ada")),
                                        {FixtureAvant::Skill{QStringLiteral("Revue"), true}},
                                        {FixtureAvant::Musique{20}},
                                        {FixtureAvant::Recette{QStringLiteral("Atelier")}},
                                        {FixtureAvant::Document{QStringLiteral("Notes de test")}}},
                                       app())
                    .isEmpty());
    EXPECT_EQ(RecolteProduit::photographier(app()).skillsActives, QStringList{QStringLiteral("Revue")});
    EXPECT_NE(wxtest::lireFichier(cheminSkill), skillAvant);
    EXPECT_TRUE(QFile::exists(fichierRecettes));
    EXPECT_EQ(QDir(documents).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(app().fenetres().docs().size(), 1);
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("Perso"), QStringLiteral("Ada")}));
    // A tmux session of the user's, joined again while the campaign runs.
    SessionTerminal rejointe = user;
    rejointe.sessionId = QStringLiteral("term.rejointe");
    rejointe.nom = QStringLiteral("Rejointe");
    rejointe.rebranchee = true;
    app().terminaux().setSessions(app().terminaux().sessions() + QList<SessionTerminal>{rejointe});

    FixturesProduit::nettoyer(app());

    EXPECT_EQ(noms(), (QStringList{QStringLiteral("Perso"), QStringLiteral("Rejointe")}));
    EXPECT_EQ(wxtest::lireFichier(cheminSkill), skillAvant);
    EXPECT_TRUE(RecolteProduit::photographier(app()).skillsActives.isEmpty());
    EXPECT_EQ(UserDefaults::ouvrir()->value(QString::fromLatin1(VolumeMusique::cle)).toDouble(), 0.8);
    EXPECT_FALSE(QFile::exists(fichierRecettes));
    EXPECT_TRUE(recettes.recettes().isEmpty());
    EXPECT_TRUE(QDir(documents).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(app().fenetres().docs().isEmpty());
    EXPECT_FALSE(app().tuiles().focusVisible());
}

TEST_F(FixturesProduitTest, ARecipeThatExistsIsNotSavedAgainAndAVolumeNeverStoredIsRemovedAgain)
{
    FixturesProduit::nettoyer(app());
    FixturesProduit::poser({{FixtureAvant::Recette{QStringLiteral("Atelier")}}, {FixtureAvant::Musique{60}}}, app());
    RecettesStore &recettes = OperationsRecettes::recettes(app());
    ASSERT_EQ(recettes.recettes().size(), 1);
    const QByteArray fichier = wxtest::lireFichier(recettes.chemin());
    // Another scenario names it again, with other capitals: it resolves, nothing is written.
    FixturesProduit::poser({{FixtureAvant::Recette{QStringLiteral("atelier")}}}, app());
    EXPECT_EQ(recettes.recettes().size(), 1);
    EXPECT_EQ(wxtest::lireFichier(recettes.chemin()), fichier);

    FixturesProduit::nettoyer(app());
    EXPECT_FALSE(UserDefaults::ouvrir()->contains(QString::fromLatin1(VolumeMusique::cle)));
}

TEST_F(FixturesProduitTest, TheCleanUpClearsWhatScenariosLeaveOnTheCockpit)
{
    FixturesProduit::nettoyer(app());
    FixturesProduit::poser({session(QStringLiteral("claude"), QStringLiteral("Ada")),
                            {FixtureAvant::Agrandir{QStringLiteral("Ada")}},
                            {FixtureAvant::Fichiers{QStringLiteral("Ada"), QStringLiteral("a.txt")}},
                            {FixtureAvant::Approbations{{QStringLiteral("Relire")}}},
                            {FixtureAvant::Mission{QStringLiteral("Garder"), true, false}}},
                           app());
    app().fenetres().setVedetteId(QStringLiteral("doc.1"));
    app().tuiles().setOrdreMusique({.id = 2, .commande = {CommandeMusique::Volume{30}}});
    app().say(QStringLiteral("Bonjour."));
    RecolteProduit::refusVus().append(QStringLiteral("x|refusé"));

    FixturesProduit::nettoyer(app());

    const EtatObserve e = RecolteProduit::photographier(app());
    EXPECT_TRUE(e.sessions.isEmpty());
    EXPECT_EQ(e.agrandie, QString());
    EXPECT_EQ(e.vedette, QString());
    EXPECT_FALSE(e.fichiersOuverte);
    EXPECT_EQ(e.fichiersSelection, QString());
    EXPECT_EQ(app().fichiers().verrou(), std::nullopt);
    EXPECT_TRUE(e.approbations.isEmpty());
    EXPECT_TRUE(e.refus.isEmpty());
    EXPECT_EQ(e.ordreMusique, QString());
    EXPECT_TRUE(e.paroles.isEmpty());
    EXPECT_EQ(e.missions.size(), 1) << "missions stay: scenarios judge them by difference";
}

} // namespace
