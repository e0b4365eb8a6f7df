// The review's operations on the central state: the comment input, the capture of the
// selected file's diff, walking files and hunks, and sending a basket back to an agent.
#include "app/review/AgentDeTest.h"
#include "app/review/HorsDepotDeTest.h"
#include "app/state/EtatDeTest.h"
#include "app/terminals/SurfaceScriptee.h"

#include "headless/CarteHeadless.h"
#include "kit/git/DepotTemporaire.h"
#include "review/RevueDiff.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"

#include "shell/Traduction.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using wxtest::agentDe;

using wxtest::u8;

LigneDiff ligne(std::optional<qint64> ancien, std::optional<qint64> nouveau, const QString &texte)
{
    const GenreLigneDiff genre = !ancien ? GenreLigneDiff::ajout : !nouveau ? GenreLigneDiff::retrait
                                                                             : GenreLigneDiff::contexte;
    return {genre, ancien, nouveau, texte};
}

// The Files window as the review reads it: a root, a selection, the shown agent and the others.
class Revue : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        construire();
        RevueDiff::Crochets &c = revue().crochets;
        c.selection = [this] { return selection; };
        c.racine = [this] { return racine; };
        c.feuilles = [this] { return feuilles; };
        c.agentFichiers = [this] { return agent; };
        c.agentsFichiers = [this] { return agents; };
        c.selectionnerFichier = [this](const QString &chemin) { selection = chemin; };
    }
    RevueDiff &revue() { return etat->revueDiff(); }
    RevueStore &store() { return revue().store(); }
    PanierRevue panier(const QString &id = QStringLiteral("term.1")) { return store().panier(id); }
    std::optional<QString> toast() { return etat->hud().toast(); }
    QString derniereHistoire() { return etat->history().value(0).glyph + u' ' + etat->history().value(0).text; }
    // A comment typed on a line of the selected file.
    void commenter(const LigneDiff &l, const QString &texte)
    {
        revue().ouvrirCommentaireRevue(l);
        store().setBrouillon(texte);
        revue().validerCommentaireRevue();
    }

    std::optional<QString> selection = QStringLiteral("/p/app/src/a.txt");
    QString racine = QStringLiteral("/p/app");
    QStringList feuilles;
    std::optional<AgentFichiers> agent = agentDe(QStringLiteral("term.1"), QStringLiteral("Ada"), QStringLiteral("terminal"));
    QList<AgentFichiers> agents{*agent, agentDe(QStringLiteral("headless-1234abcd"), QStringLiteral("Bob"), QStringLiteral("bolt"))};
};

TEST_F(Revue, ASecondClickClosesTheEntryAndAnEditGivesWayToAFreshOne)
{
    const LigneDiff douze = ligne(10, 12, QStringLiteral("   let x = 1\t"));
    revue().ouvrirCommentaireRevue(douze);
    ASSERT_TRUE(store().ancre());
    EXPECT_EQ(*store().ancre(), (AncreRevue{QStringLiteral("src/a.txt"), 12, CoteLigne::nouvelle, QStringLiteral("let x = 1")}));
    revue().ouvrirCommentaireRevue(douze);
    EXPECT_FALSE(store().ancre()) << "a second click on the line closes the entry";

    const LigneDiff retiree = ligne(40, std::nullopt, QStringLiteral("foo()"));
    commenter(retiree, QStringLiteral("  Garder\nceci \n"));
    ASSERT_EQ(panier().commentaires.size(), 1);
    const CommentaireRevue c = panier().commentaires[0];
    EXPECT_EQ(c.fichier, QStringLiteral("src/a.txt"));
    EXPECT_EQ(c.ligne, 40);
    EXPECT_EQ(c.cote, CoteLigne::ancienne);
    EXPECT_EQ(c.texte, QStringLiteral("Garder\nceci"));
    EXPECT_EQ(c.pose, horloge->maintenant());
    EXPECT_FALSE(store().ancre()) << "stored, the entry closes";

    // Editing it, then clicking its line: a fresh entry there, the edit dropped.
    revue().editerCommentaireRevue(c);
    EXPECT_EQ(store().edition(), c.id);
    EXPECT_EQ(store().brouillon(), c.texte);
    revue().ouvrirCommentaireRevue(retiree);
    EXPECT_FALSE(store().edition());
    EXPECT_TRUE(store().brouillon().isEmpty());
    ASSERT_TRUE(store().ancre());

    // A blank edit closes the entry and keeps the text.
    revue().editerCommentaireRevue(c);
    store().setBrouillon(QStringLiteral(" \n "));
    revue().validerCommentaireRevue();
    EXPECT_FALSE(store().ancre());
    EXPECT_EQ(panier().commentaires[0].texte, QStringLiteral("Garder\nceci"));

    // A line without numbers takes no comment; a sent one is not edited.
    revue().ouvrirCommentaireRevue(LigneDiff{GenreLigneDiff::contexte, std::nullopt, std::nullopt, QStringLiteral("?")});
    EXPECT_FALSE(store().ancre());
    PanierRevue p = panier();
    p.marquerEnvoyes({c.id});
    store().setPanier(QStringLiteral("term.1"), p);
    revue().editerCommentaireRevue(panier().commentaires[0]);
    EXPECT_FALSE(store().ancre());

    // Deleting the comment being edited closes the entry.
    commenter(douze, QStringLiteral("Pourquoi ?"));
    const CommentaireRevue pourquoi = panier().commentaires.last();
    revue().editerCommentaireRevue(pourquoi);
    revue().supprimerCommentaireRevue(pourquoi.id);
    EXPECT_FALSE(store().ancre());
    EXPECT_EQ(panier().commentaires.size(), 1);
}

TEST_F(Revue, AFullBasketKeepsTheTypedTextAndSaysWhy)
{
    PanierRevue plein;
    for (int i = 0; i < PanierRevue::capacite; ++i)
        plein.commentaires.append({.id = QString::number(i), .fichier = QStringLiteral("f"), .ligne = i,
                                   .cote = CoteLigne::nouvelle, .citation = {}, .texte = QStringLiteral("t"),
                                   .etat = EtatCommentaire::resolu, .pose = horloge->maintenant()});
    store().setPanier(QStringLiteral("term.1"), plein);
    revue().ouvrirCommentaireRevue(ligne(1, 1, QStringLiteral("x")));
    store().setBrouillon(QStringLiteral("un de trop"));
    revue().validerCommentaireRevue();
    EXPECT_EQ(toast(), u8("Panier plein — 100 commentaires au plus."));
    EXPECT_TRUE(store().ancre());
    EXPECT_EQ(store().brouillon(), QStringLiteral("un de trop"));
    EXPECT_EQ(panier().commentaires.size(), 100);
}

// The entry remembers the file it was opened on: the Files window may select another file
// under it, and the comment still lands on the line it was typed on.
TEST_F(Revue, ACommentTypedOnOneFileNeverLandsUnderAnother)
{
    revue().ouvrirCommentaireRevue(ligne(12, 12, QStringLiteral("dans A")));
    store().setBrouillon(QStringLiteral("sur A"));
    selection = QStringLiteral("/p/app/src/b.txt");
    revue().validerCommentaireRevue();
    ASSERT_EQ(panier().commentaires.size(), 1);
    EXPECT_EQ(panier().commentaires[0].fichier, QStringLiteral("src/a.txt"));

    // Editing from the basket a comment of A while B is shown: no line of B takes the entry.
    revue().editerCommentaireRevue(panier().commentaires[0]);
    store().publierDiff(FichierDiff{.ancien = QStringLiteral("src/b.txt"), .nouveau = QStringLiteral("src/b.txt"),
                                    .hunks = {HunkDiff{.ancienDebut = 12, .ancienCompte = 1, .nouveauDebut = 12,
                                                       .nouveauCompte = 1, .section = {},
                                                       .lignes = {ligne(12, 12, QStringLiteral("dans B"))}}}},
                        *selection, false);
    LignesRevue &lignes = revue().lignes();
    ASSERT_EQ(lignes.rowCount(), 2);
    EXPECT_FALSE(lignes.data(lignes.index(1), LignesRevue::AncreeRole).toBool());
    EXPECT_TRUE(lignes.data(lignes.index(1), LignesRevue::CommentairesRole).toList().isEmpty());
    store().setBrouillon(QStringLiteral("sur A, revu"));
    revue().validerCommentaireRevue();
    EXPECT_EQ(panier().commentaires[0].texte, QStringLiteral("sur A, revu"));
    EXPECT_EQ(panier().commentaires[0].fichier, QStringLiteral("src/a.txt"));
}

TEST_F(Revue, WithoutAnAgentNothingChanges)
{
    agent.reset();
    revue().ouvrirCommentaireRevue(ligne(1, 1, QStringLiteral("x")));
    store().setBrouillon(QStringLiteral("texte"));
    revue().validerCommentaireRevue();
    revue().envoyerRevue();
    EXPECT_TRUE(store().paniers().isEmpty());
    EXPECT_TRUE(revue().panierRevue().commentaires.isEmpty());
    EXPECT_EQ(revue().libelleEnvoi(), u8("Envoyer 0 commentaires à l'agent"));
    EXPECT_EQ(revue().autresAgents().size(), 2) << "every agent is another one";
}

TEST_F(Revue, WalkingStopsAtBothEndsOfTheFilesAndHunks)
{
    feuilles = {QStringLiteral("src/a.txt"), QStringLiteral("/ailleurs/b.txt"), QStringLiteral("c.txt")};
    EXPECT_EQ(revue().fichiersRevue(),
              (QStringList{"/p/app/src/a.txt", "/ailleurs/b.txt", "/p/app/c.txt"}));
    revue().fichierVoisinRevue(1);
    EXPECT_EQ(selection, QStringLiteral("/ailleurs/b.txt"));
    revue().fichierVoisinRevue(1);
    revue().fichierVoisinRevue(1);
    EXPECT_EQ(selection, QStringLiteral("/p/app/c.txt")) << "no step past the last file";
    selection = QStringLiteral("/p/app/pas-dans-la-liste");
    revue().fichierVoisinRevue(-1);
    EXPECT_EQ(selection, QStringLiteral("/p/app/src/a.txt"));

    FichierDiff cinq;
    for (int i = 0; i < 5; ++i)
        cinq.hunks.append(HunkDiff{.ancienDebut = i * 10 + 1, .ancienCompte = 0, .nouveauDebut = i * 10 + 1,
                                   .nouveauCompte = 0, .section = {}, .lignes = {}});
    store().publierDiff(cinq, *selection, false);
    revue().hunkVoisinRevue(-1);
    EXPECT_EQ(store().hunk(), 0);
    for (int i = 0; i < 6; ++i)
        revue().hunkVoisinRevue(1);
    EXPECT_EQ(store().hunk(), 4);
    EXPECT_EQ(revue().lignes().rangeeDuHunk(4), 4);
}

TEST_F(Revue, TheCaptureShowsTheLastSelectedFileAndTellsAnUnchangedOneApart)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("a.txt"), "1\n2\n3\n");
    depot.ecrire(QStringLiteral("b.txt"), "b\n");
    depot.ecrire(QStringLiteral("stable.txt"), "s\n");
    depot.valider();
    depot.ecrire(QStringLiteral("a.txt"), "1\ndeux\n3\n");
    depot.ecrire(QStringLiteral("b.txt"), "B\n");
    racine = depot.racine;

    selection.reset();
    revue().basculerRevueFichiers();
    EXPECT_EQ(toast(), u8("Aucun fichier sélectionné."));
    EXPECT_FALSE(store().actif());

    selection = depot.racine + QStringLiteral("/a.txt");
    revue().basculerRevueFichiers();
    ASSERT_TRUE(store().actif());
    EXPECT_TRUE(store().enCours());
    // Another file is selected before the first capture ends: only the second is shown.
    selection = depot.racine + QStringLiteral("/b.txt");
    revue().chargerDiffRevue(false);
    ASSERT_TRUE(wxtest::attendre([&] { return !store().enCours(); }, 20000));
    ASSERT_TRUE(store().diff());
    EXPECT_EQ(store().diff()->nouveau, QStringLiteral("b.txt"));
    EXPECT_EQ(revue().chiffres(), u8("1 hunk · +1 · −1 · modifié"));
    EXPECT_EQ(revue().lignes().rowCount(), 3);

    selection = depot.racine + QStringLiteral("/stable.txt");
    revue().chargerDiffRevue(false);
    EXPECT_EQ(revue().messageCorps(), u8("Relevé du diff…"));
    EXPECT_EQ(revue().chiffres(), u8("1 hunk · +1 · −1 · modifié")) << "the previous figures stay meanwhile";
    ASSERT_TRUE(wxtest::attendre([&] { return !store().enCours(); }, 20000));
    EXPECT_FALSE(store().diff());
    EXPECT_EQ(revue().messageCorps(), u8("Aucun changement contre HEAD."));
    EXPECT_EQ(revue().chiffres(), u8("aucun changement contre HEAD"));

    // Without a local folder nothing runs and the body says so.
    racine.clear();
    revue().chargerDiffRevue(true);
    EXPECT_FALSE(store().enCours());
    EXPECT_EQ(revue().messageCorps(), u8("Pas de worktree local : rien à comparer ici."));

    // Another working folder: the diff and the entry go, the baskets stay.
    commenter(ligne(1, 1, QStringLiteral("1")), QStringLiteral("garde"));
    revue().ouvrirCommentaireRevue(ligne(2, 2, QStringLiteral("2")));
    revue().reinitialiserPourNouveauDossier();
    EXPECT_FALSE(store().diff());
    EXPECT_TRUE(store().cheminDiff().isEmpty());
    EXPECT_FALSE(store().ancre());
    EXPECT_EQ(panier().commentaires.size(), 1);
}

// A folder outside any repository, a git that cannot run or a file gone since the survey is
// said as such: neither a whole new file nor "no change".
TEST_F(Revue, NoRepositoryOrNoGitIsSaidInsteadOfADiff)
{
    const wxtest::HorsDepot h;
    const DepotTemporaire &depot = h.depot;
    const QString &hors = h.hors;
    const QString &sansGit = h.sansGit;

    const struct {
        const char *nom;
        QString racine;
        QString fichier;
        bool sansGit;
        QString corps;
        QString chiffres;
        QString symbole;
    } cas[] = {
        {"plain folder", hors, QStringLiteral("b.txt"), false,
         u8("Ce dossier n'est pas un dépôt git : pas de diff contre HEAD."), u8("hors dépôt git"),
         QStringLiteral("questionmark.folder")},
        {"git missing", depot.racine, QStringLiteral("a.txt"), true,
         u8("git est introuvable sur cette machine : pas de diff à montrer."), u8("git introuvable"),
         QStringLiteral("exclamationmark.triangle.fill")},
        {"file gone since the survey", depot.racine, QStringLiteral("parti.txt"), false,
         u8("Ce fichier n'est plus sur le disque : rien à comparer."), u8("plus sur le disque"),
         QStringLiteral("equal.circle")},
        {"git back", depot.racine, QStringLiteral("a.txt"), false, QString(), u8("1 hunk · +1 · −1 · modifié"),
         QStringLiteral("equal.circle")},
    };
    const QByteArray avant = qgetenv("PATH");
    const auto remettre = qScopeGuard([&] { qputenv("PATH", avant); });
    selection = hors + QStringLiteral("/b.txt");
    revue().basculerRevueFichiers();
    ASSERT_TRUE(store().actif());
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        qputenv("PATH", c.sansGit ? sansGit.toUtf8() + ':' + avant : avant);
        racine = c.racine;
        selection = c.racine + u'/' + c.fichier;
        revue().chargerDiffRevue(true);
        ASSERT_TRUE(wxtest::attendre([&] { return !store().enCours(); }, 20000));
        EXPECT_EQ(revue().messageCorps(), c.corps);
        EXPECT_EQ(revue().chiffres(), c.chiffres);
        EXPECT_EQ(revue().symboleCorps(), c.symbole);
    }
}

// Sending through terminals: Ada is ready and shows what she is given, Milan has just started.
class EnvoiRevue : public Revue {
protected:
    void SetUp() override
    {
        Revue::SetUp();
        etat->posteTerminaux().tuning = LivreurTuning::normal();
        etat->posteTerminaux().crochets.presserPapiers = [](const QString &) {};
        SessionTerminal ada = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada"));
        ada.vie = EtatsTerminal::Vivant{};
        ada.preteA = horloge->maintenant();
        SessionTerminal milan = wxtest::session(QStringLiteral("term.2"), QStringLiteral("Milan"));
        milan.vie = EtatsTerminal::Vivant{};
        etat->terminaux().setSessions({ada, milan});
        for (const auto &[id, s] : {std::pair{QStringLiteral("term.1"), &un}, {QStringLiteral("term.2"), &deux}}) {
            *s = std::make_shared<wxtest::SurfaceScriptee>();
            (*s)->ecran = QStringLiteral("> ");
            (*s)->surEcrit = [surface = s->get()](const QString &t) { surface->ecran += t; };
            etat->terminaux().monterSurface(id, *s);
        }
        agents.append(agentDe(QStringLiteral("term.2"), QStringLiteral("Milan"), QStringLiteral("terminal")));
        commenter(ligne(3, 3, QStringLiteral("Installation")), QStringLiteral("Ajouter la commande de test."));
        commenter(ligne(12, std::nullopt, QStringLiteral("foo()")), QStringLiteral("Garder"));
    }
    // The pass that sees the paste's echo, then the moment its Return waits after it.
    void pomper()
    {
        horloge->avancer(2s);
        etat->posteTerminaux().pomperLivraisons(horloge->maintenant());
        horloge->avancer(200ms);
    }
    QList<EtatCommentaire> etats(const QString &id = QStringLiteral("term.1"))
    {
        QList<EtatCommentaire> r;
        for (const CommentaireRevue &c : panier(id).commentaires)
            r.append(c.etat);
        return r;
    }

    std::shared_ptr<wxtest::SurfaceScriptee> un, deux;
};

TEST_F(EnvoiRevue, TheBasketCountsAsSentOnceTheTerminalShowsThePaste)
{
    revue().envoyerRevue();
    ASSERT_FALSE(un->ecrits.isEmpty());
    EXPECT_TRUE(un->ecrits[0].contains(u8("Revue de code — 2 commentaires sur 1 fichier.")));
    EXPECT_EQ(etats(), (QList{EtatCommentaire::pose, EtatCommentaire::pose})) << "written, not seen yet";
    pomper();
    EXPECT_EQ(etats(), (QList{EtatCommentaire::envoye, EtatCommentaire::envoye}));
    EXPECT_EQ(derniereHistoire(), u8("✓ Revue → Ada · 2 commentaire(s)"));
    EXPECT_EQ(toast(), u8("Envoyer 2 commentaires à Ada"));

    // Nothing left to send.
    const qsizetype ecrits = un->ecrits.size();
    revue().envoyerRevue();
    EXPECT_EQ(toast(), u8("Aucun commentaire à envoyer."));
    EXPECT_EQ(un->ecrits.size(), ecrits);
}

TEST_F(EnvoiRevue, AQueuedPasteThatFailsLeavesTheCommentsToSend)
{
    agent = agentDe(QStringLiteral("term.2"), QStringLiteral("Milan"), QStringLiteral("terminal"));
    commenter(ligne(5, 5, QStringLiteral("x")), QStringLiteral("pour Milan"));
    revue().envoyerRevue();
    EXPECT_TRUE(deux->ecrits.isEmpty()) << "Milan is still starting: the paste waits";
    EXPECT_EQ(etats(QStringLiteral("term.2")), QList{EtatCommentaire::pose});
    etat->terminaux().modifier(QStringLiteral("term.2"), [](SessionTerminal &s) { s.vie = EtatsTerminal::Termine{1}; });
    pomper();
    EXPECT_EQ(etats(QStringLiteral("term.2")), QList{EtatCommentaire::pose});
    EXPECT_EQ(toast(), u8("Milan ne peut rien recevoir pour l'instant."));
    EXPECT_EQ(derniereHistoire(), u8("✕ Revue refusée · Milan"));
}

TEST_F(EnvoiRevue, ForwardingLeavesTheStatesAndRefusalsNameTheTarget)
{
    // Forwarded to Milan, then sent to Ada: both get the same two comments.
    etat->terminaux().modifier(QStringLiteral("term.2"), [&](SessionTerminal &s) { s.preteA = horloge->maintenant(); });
    revue().envoyerRevue(QStringLiteral("term.2"));
    pomper();
    EXPECT_EQ(etats(), (QList{EtatCommentaire::pose, EtatCommentaire::pose}));
    ASSERT_FALSE(deux->ecrits.isEmpty());
    revue().envoyerRevue();
    pomper();
    EXPECT_EQ(etats(), (QList{EtatCommentaire::envoye, EtatCommentaire::envoye}));
    ASSERT_FALSE(un->ecrits.isEmpty());
    EXPECT_EQ(deux->ecrits[0], un->ecrits[0]);

    PanierRevue p = panier();
    p.rouvrir(p.commentaires[0].id);
    store().setPanier(QStringLiteral("term.1"), p);
    const struct {
        QString cible;
        QString nom;
    } refus[] = {
        {QStringLiteral("term.9"), u8("l'agent")},
        {QStringLiteral("chat.hermes.1234abcd"), u8("l'agent")},
        {QStringLiteral("ailleurs.1"), u8("l'agent")},
        {QStringLiteral("headless-1234abcd"), QStringLiteral("Bob")},
    };
    for (const auto &r : refus) {
        SCOPED_TRACE(r.cible.toStdString());
        revue().envoyerRevue(r.cible);
        EXPECT_EQ(toast(), Lf(QStringLiteral("%@ ne peut rien recevoir pour l'instant."), r.nom));
        EXPECT_EQ(derniereHistoire(), u8("✕ Revue refusée · ") + r.nom);
        EXPECT_EQ(etats(), (QList{EtatCommentaire::pose, EtatCommentaire::envoye}));
    }
}

TEST_F(EnvoiRevue, AHeadlessCardTakesThePromptOnlyBetweenRuns)
{
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    QDir().mkpath(bin);
    const QString claude = bin + QStringLiteral("/claude");
    QFile::remove(claude);
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
    QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
    const auto nettoyer = qScopeGuard([&] { QFile::remove(claude); });
    QTemporaryDir chantier;
    CarteHeadless *carte = etat->cartesHeadless().ouvrir(AgentCLI::claude(), chantier.path());
    ASSERT_NE(carte, nullptr);
    agents[1].id = carte->id();

    VueCarteHeadless enCours = carte->vue();
    enCours.etat = EtatHeadless::travaille;
    carte->setVue(enCours);
    revue().envoyerRevue(carte->id());
    EXPECT_EQ(toast(), u8("Bob ne peut rien recevoir pour l'instant."));
    EXPECT_TRUE(carte->vue().consigne.isEmpty());

    enCours.etat = EtatHeadless::finieSucces;
    carte->setVue(enCours);
    carte->setChamp(QStringLiteral("ce que l'utilisateur tapait"));
    revue().envoyerRevue(carte->id());
    EXPECT_TRUE(carte->vue().consigne.startsWith(u8("Revue de code — 2 commentaires sur 1 fichier.")));
    EXPECT_EQ(toast(), u8("Envoyer 2 commentaires à Bob"));
    EXPECT_EQ(etats(), (QList{EtatCommentaire::pose, EtatCommentaire::pose})) << "another agent: states stay";
    carte->interrompre();
}

} // namespace

namespace {

HunkDiff hunkDe(QList<LigneDiff> lignes)
{
    HunkDiff h;
    h.ancienDebut = h.nouveauDebut = 1;
    h.lignes = std::move(lignes);
    return h;
}

FichierDiff diffDe(GenreFichierDiff genre, QList<HunkDiff> hunks)
{
    FichierDiff d;
    d.ancien = QStringLiteral("ancien.txt");
    d.nouveau = QStringLiteral("nouveau.txt");
    d.genre = genre;
    d.hunks = std::move(hunks);
    return d;
}

// What the header's figures and the body say for each shape of diff.
TEST_F(Revue, TheFiguresAndTheBodyFollowTheShapeOfTheDiff)
{
    const HunkDiff deuxAjouts = hunkDe({ligne(std::nullopt, 1, QStringLiteral("a")), ligne(std::nullopt, 2, QStringLiteral("b"))});
    const HunkDiff unDeChaque = hunkDe({ligne(1, std::nullopt, QStringLiteral("x")), ligne(std::nullopt, 1, QStringLiteral("y"))});
    const struct {
        std::optional<FichierDiff> diff;
        QString chiffres;
        QString corps; // empty: the hunks are shown
    } cas[] = {
        {diffDe(GenreFichierDiff::cree, {deuxAjouts}), u8("1 hunk · +2 · créé"), {}},
        {diffDe(GenreFichierDiff::modifie, {unDeChaque, unDeChaque}), u8("2 hunks · +2 · −2 · modifié"), {}},
        {diffDe(GenreFichierDiff::modifie, {}), u8("modifié"), u8("Aucun changement contre HEAD.")},
        {diffDe(GenreFichierDiff::renomme, {}), u8("renommé"), u8("Renommé : ancien.txt → nouveau.txt")},
        {diffDe(GenreFichierDiff::renomme, {unDeChaque}), u8("1 hunk · +1 · −1 · renommé"), {}},
        {diffDe(GenreFichierDiff::binaire, {unDeChaque}), u8("1 hunk · +1 · −1 · binaire"),
         u8("Fichier binaire — git ne montre pas ses lignes.")},
        {std::nullopt, u8("aucun changement contre HEAD"), u8("Aucun changement contre HEAD.")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.chiffres.toStdString());
        store().publierDiff(c.diff, *selection, false);
        EXPECT_EQ(revue().chiffres(), c.chiffres);
        EXPECT_EQ(revue().messageCorps(), c.corps);
    }
    // The previous diff's figures stay while a capture runs; the body says it is running.
    store().publierDiff(diffDe(GenreFichierDiff::cree, {deuxAjouts}), *selection, true);
    EXPECT_EQ(revue().chiffres(), u8("1 hunk · +2 · créé"));
    EXPECT_EQ(revue().messageCorps(), u8("Relevé du diff…"));
}

TEST_F(Revue, TheBadgeCountsEveryCommentAndTheMenusOfferOnlyTheOtherAgents)
{
    EXPECT_EQ(revue().comptePanier(), 0);
    commenter(ligne(1, 1, QStringLiteral("x")), QStringLiteral("un"));
    EXPECT_EQ(revue().textePanier(), QStringLiteral("1 commentaire"));
    EXPECT_EQ(revue().libelleEnvoi(), u8("Envoyer 1 commentaire à Ada"));
    commenter(ligne(2, 2, QStringLiteral("y")), QStringLiteral("deux"));
    PanierRevue p = panier();
    p.marquerEnvoyes({p.commentaires[0].id});
    p.resoudre(p.commentaires[1].id);
    store().setPanier(QStringLiteral("term.1"), p);
    EXPECT_EQ(revue().textePanier(), QStringLiteral("2 commentaires"));
    EXPECT_EQ(revue().compteAEnvoyer(), 0);
    const QVariantList autres = revue().autresAgents();
    ASSERT_EQ(autres.size(), 1);
    EXPECT_EQ(autres[0].toMap().value(QStringLiteral("nom")), QStringLiteral("Bob"));
    agents = {*agent};
    EXPECT_TRUE(revue().autresAgents().isEmpty()) << "the shown agent alone: no menu";
}

} // namespace

namespace {

// The Files window starting over for another agent or folder empties the shown diff and the
// entry, keeps the baskets; a refresh of the same agent's tree keeps them all.
TEST_F(Revue, TheReviewStartsOverOnlyWithTheFilesWindow)
{
    FichiersStore &fichiers = etat->fichiers();
    fichiers.recommencer(QStringLiteral("term.1"), QStringLiteral("/p/app"));
    commenter(ligne(1, 1, QStringLiteral("x")), QStringLiteral("garde"));
    const FichierDiff diff = diffDe(GenreFichierDiff::modifie, {hunkDe({ligne(1, 1, QStringLiteral("x"))})});
    store().publierDiff(diff, *selection, false);
    revue().ouvrirCommentaireRevue(ligne(1, 1, QStringLiteral("x")));

    fichiers.poserArbre(std::nullopt, false, QStringLiteral("/p"));
    EXPECT_EQ(store().diff(), diff) << "the same agent and folder: a refresh";
    EXPECT_TRUE(store().ancre());

    fichiers.recommencer(QStringLiteral("term.1"), QStringLiteral("/p/autre"));
    EXPECT_FALSE(store().diff());
    EXPECT_TRUE(store().cheminDiff().isEmpty());
    EXPECT_FALSE(store().ancre());
    EXPECT_EQ(panier().commentaires.size(), 1);
}

} // namespace
