#include "headless/CarteHeadless.h"
#include "files/JournauxFichiers.h"

#include "../state/EtatDeTest.h"

#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "scenes/LayoutStore.h"
#include "state/HudStore.h"
#include "terminals/TerminauxStore.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace E = Evenements;

using wxtest::u8;

TEST(VueCarteHeadless, EventsShowOnOneLineAndMoveTheState)
{
    wxtest::EnFrancais fr;
    const QString summary100 = QString(50, u'a') + u'\n' + QString(49, u'b');
    struct Cas {
        const char *nom;
        EvenementHeadless evenement;
        QString ligne;
        EtatHeadless etat;
    };
    const QList<Cas> cas{
        {"text", E::Texte{QString(300, u'x')}, QString(119, u'x') + u8("…"), EtatHeadless::rend},
        {"text with lines", E::Texte{u8("  un\ndeux\t ")}, u8("un deux"), EtatHeadless::rend},
        {"tool", E::Outil{"t1", "Bash", summary100},
         QStringLiteral("Bash ") + QString(50, u'a') + u' ' + QString(3, u'b') + u8("…"), EtatHeadless::travaille},
        {"tool without summary", E::Outil{"t1", "Bash", u8(" \n ")}, QStringLiteral("Bash"), EtatHeadless::travaille},
        {"tool failure", E::ResultatOutil{"t1", true, "boum"}, u8("échec d'outil : boum"), EtatHeadless::travaille},
        {"tool success", E::ResultatOutil{"t1", false, "ok"}, QStringLiteral("avant"), EtatHeadless::travaille},
        {"end", E::Fin{true, "s2", 0.12, 10, 1, 0, u8("Fini\nbien")}, u8("Fini bien"), EtatHeadless::finieSucces},
        {"failed end", E::Fin{false, "", 0.12, 10, 1, 0, ""}, QStringLiteral("avant"), EtatHeadless::finieEchec},
    };
    for (const Cas &c : cas) {
        VueCarteHeadless v{.etat = EtatHeadless::travaille, .sessionId = "s1", .derniereLigne = "avant"};
        v.appliquer(c.evenement);
        EXPECT_EQ(v.derniereLigne, c.ligne) << c.nom;
        EXPECT_EQ(v.etat, c.etat) << c.nom;
    }

    // The session is taken from the start and the end; the cost adds up; a new card has no
    // state for an event to move.
    VueCarteHeadless v;
    v.appliquer(E::Demarrage{"s1", "m", "/w"});
    v.appliquer(E::Fin{true, "", 0.12, 0, 0, 0, ""});
    v.appliquer(E::Fin{true, "s2", 0.5, 0, 0, 0, ""});
    EXPECT_EQ(v.sessionId, "s2");
    EXPECT_DOUBLE_EQ(v.coutUSD, 0.62);
    EXPECT_FALSE(v.etat);
    v.appliquer(E::Demarrage{"", "m", "/w"});
    EXPECT_EQ(v.sessionId, "s2");
}

TEST(VueCarteHeadless, ReportedStatesAndTheTurnsEnd)
{
    VueCarteHeadless v;
    v.marquer(EtatHeadless::travaille);
    EXPECT_FALSE(v.etat) << "a new card has no turn to move";
    v.etat = EtatHeadless::lancee;
    v.marquer(EtatHeadless::travaille);
    EXPECT_EQ(v.etat, EtatHeadless::travaille);
    v.marquer(EtatHeadless::travaille);
    EXPECT_EQ(v.etat, EtatHeadless::travaille);
    v.marquer(EtatHeadless::lancee);
    EXPECT_EQ(v.etat, EtatHeadless::travaille) << "an illegal move is ignored";

    v = {.etat = EtatHeadless::travaille, .sessionId = "s1", .consigne = "fais", .derniereLigne = "x", .coutUSD = 0.1};
    v.terminer(EtatHeadless::finieEchec, QString(), 0.2, QString(500, u'e'));
    EXPECT_EQ(v.etat, EtatHeadless::finieEchec);
    EXPECT_EQ(v.sessionId, "s1");
    EXPECT_DOUBLE_EQ(v.coutUSD, 0.30000000000000004);
    EXPECT_EQ(v.derniereLigne, QString(119, u'e') + u8("…"));
    EXPECT_TRUE(v.consigne.isEmpty());
    v.terminer(EtatHeadless::interrompue, QStringLiteral("s9"), 0, u8(" \t"));
    EXPECT_EQ(v.sessionId, "s9");
    EXPECT_EQ(v.derniereLigne, QString(119, u'e') + u8("…")) << "a blank text keeps the last line";
}

TEST(TexteCarteHeadless, SummaryPlaceholderAndCost)
{
    wxtest::EnFrancais fr;
    using V = VueCarteHeadless;
    const V neuve;
    EXPECT_EQ(TexteCarteHeadless::resume(neuve), u8("Écrivez une consigne — l'agent travaille sans terminal."));
    EXPECT_EQ(TexteCarteHeadless::invite(neuve), u8("Votre consigne, en une ligne…"));
    EXPECT_TRUE(neuve.peutEnvoyer());

    const V finie{.etat = EtatHeadless::finieSucces, .sessionId = "abc", .derniereLigne = "Fait", .coutUSD = 0.12};
    EXPECT_EQ(TexteCarteHeadless::resume(finie),
              EtatsHeadless::libelle(EtatHeadless::finieSucces) + u8(" · Fait · 0.12 $"));
    EXPECT_EQ(TexteCarteHeadless::invite(finie), u8("Répondez, ou donnez la suite…"));
    const V sansCout{.etat = EtatHeadless::finieEchec};
    EXPECT_EQ(TexteCarteHeadless::resume(sansCout), EtatsHeadless::libelle(EtatHeadless::finieEchec));
    const V petite{.etat = EtatHeadless::interrompue, .coutUSD = 0.004};
    EXPECT_EQ(TexteCarteHeadless::resume(petite), EtatsHeadless::libelle(EtatHeadless::interrompue) + u8(" · < 0,01 $"));
    EXPECT_EQ(TexteCarteHeadless::invite(petite), u8("Votre consigne, en une ligne…"));

    const V attend{.etat = EtatHeadless::attendPermission, .sessionId = "abc"};
    EXPECT_EQ(TexteCarteHeadless::invite(attend), u8("Un feu vert vous attend sur la carte à approuver."));
    EXPECT_FALSE(attend.peutEnvoyer());
    for (EtatHeadless e : {EtatHeadless::lancee, EtatHeadless::travaille, EtatHeadless::rend}) {
        const V vol{.etat = e, .sessionId = "abc"};
        EXPECT_EQ(TexteCarteHeadless::invite(vol), u8("L'agent travaille — une consigne à la fois."));
        EXPECT_FALSE(vol.peutEnvoyer());
    }

    EXPECT_EQ(MissionHeadlessTexte::cout(0), u8("—"));
    EXPECT_EQ(MissionHeadlessTexte::cout(-1), u8("—"));
    EXPECT_EQ(MissionHeadlessTexte::cout(std::nan("")), u8("—"));
    EXPECT_EQ(MissionHeadlessTexte::cout(1.5), u8("1.50 $"));
}

TEST(FeuVertCarteHeadless, RequestsBecomeApprovals)
{
    const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    struct Cas {
        QString outil;
        ApprobationCategorie categorie;
    };
    for (const Cas &c : {Cas{"Edit", ApprobationCategorie::McpEcriture}, Cas{"Write", ApprobationCategorie::McpEcriture},
                         Cas{"WebSearch", ApprobationCategorie::Navigateur},
                         Cas{"WebFetch", ApprobationCategorie::Navigateur}, Cas{"Bash", ApprobationCategorie::Autre}}) {
        const DemandePermission d{.id = "r", .outil = c.outil, .resume = QString(130, u'r'), .chemin = "/w/f", .sessionId = "s", .cwd = "/w"};
        const ActionEnAttente a = FeuVertCarteHeadless::action(d, AgentKind::Codeur, maintenant);
        EXPECT_EQ(a.categorie, c.categorie) << c.outil.toStdString();
        EXPECT_EQ(a.cible, QString(120, u'r'));
        EXPECT_EQ(a.detail, "/w/f");
        EXPECT_EQ(a.outil, c.outil);
        EXPECT_EQ(a.agent, AgentKind::Codeur);
        EXPECT_FALSE(a.missionId || a.tacheId || a.bloqueLaTache);
        EXPECT_EQ(a.creeeA, maintenant);
    }
}

// Cards on a real state, a fake claude as the user's installed tool.
class CartesHeadless : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(chantier.isValid());
        const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
        QDir().mkpath(bin);
        claude = bin + QStringLiteral("/claude");
        QFile::remove(claude);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
        QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
        journal = dossier.filePath(QStringLiteral("journal.jsonl"));
        qputenv("FAUX_CLAUDE_JOURNAL", journal.toUtf8());
        AppState &app = construire();
        app.terminaux().setDernierDossier(chantier.path());
    }
    void TearDown() override
    {
        QFile::remove(claude);
        qunsetenv("FAUX_CLAUDE_JOURNAL");
        EtatDeTest::TearDown();
    }

    CarteHeadless &ouvrir()
    {
        CarteHeadless *c = AgentHeadless::ouvrirAgentHeadless(*etat, AgentCLI::claude());
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // Sends and waits until the card shows the turn's end and the executor is gone.
    void envoyer(CarteHeadless &carte, const QString &texte)
    {
        carte.setChamp(texte);
        AgentHeadless::envoyerConsigneHeadless(*etat, carte);
        EXPECT_TRUE(wxtest::attendre([&] { return !carte.executeur(); }, 20000));
    }
    QList<QJsonObject> lignes(const char *cle)
    {
        QList<QJsonObject> l;
        QFile f(journal);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &b : f.readAll().split('\n'))
                if (const QJsonObject o = QJsonDocument::fromJson(b).object(); o.contains(QLatin1String(cle)))
                    l << o;
        return l;
    }

    QTemporaryDir chantier;
    QString claude, journal;
};

TEST_F(CartesHeadless, OnlyClaudeOpensAndOnlyWhenInstalled)
{
    EXPECT_EQ(AgentHeadless::ouvrirAgentHeadless(*etat, AgentCLI::codex()), nullptr);
    EXPECT_TRUE(etat->history().isEmpty());
    QFile::remove(claude);
    EXPECT_EQ(AgentHeadless::ouvrirAgentHeadless(*etat, AgentCLI::claude()), nullptr);
    EXPECT_EQ(etat->hud().toast(), u8("Claude Code n'est pas installé."));
    EXPECT_EQ(etat->cartesHeadless().nombre(), 0);
}

TEST_F(CartesHeadless, ATurnFollowedThenResumedThenClosed)
{
    CarteHeadless &carte = ouvrir();
    EXPECT_TRUE(carte.id().startsWith(QStringLiteral("headless-")));
    EXPECT_EQ(carte.id().size(), 17);
    EXPECT_EQ(carte.chantier(), chantier.path());
    EXPECT_EQ(etat->history().constFirst().text,
              u8("Agent Claude Code headless — ") + QDir(chantier.path()).dirName());

    // Blank: nothing moves, the field keeps its text.
    carte.setChamp(u8("  \n "));
    AgentHeadless::envoyerConsigneHeadless(*etat, carte);
    EXPECT_EQ(carte.champ(), u8("  \n "));
    EXPECT_FALSE(carte.vue().etat);

    envoyer(carte, u8("  liste les fichiers \n"));
    EXPECT_TRUE(carte.champ().isEmpty());
    EXPECT_EQ(carte.vue().etat, EtatHeadless::finieSucces);
    EXPECT_EQ(carte.vue().sessionId, "5e55104a-0000-4000-8000-000000000001");
    EXPECT_DOUBLE_EQ(carte.vue().coutUSD, 0.12) << "the end event's cost counts once";
    EXPECT_EQ(carte.vue().tours, 1);
    EXPECT_EQ(carte.vue().derniereLigne, u8("Fait : liste les fichiers"));
    EXPECT_EQ(carte.sessionCourte(), "5e55104a");
    EXPECT_EQ(lignes("argv").value(0).value("consigne").toString(), u8("liste les fichiers"));
    EXPECT_FALSE(lignes("argv").value(0).value("argv").toArray().contains(QStringLiteral("--resume")));

    envoyer(carte, u8("echec voulu"));
    EXPECT_EQ(carte.vue().etat, EtatHeadless::finieEchec);
    envoyer(carte, u8("encore"));
    const QJsonArray argv = lignes("argv").value(2).value("argv").toArray();
    const qsizetype i = argv.toVariantList().indexOf(QStringLiteral("--resume"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(argv.at(i + 1).toString(), "5e55104a-0000-4000-8000-000000000001");
    EXPECT_DOUBLE_EQ(carte.vue().coutUSD, 0.36);
    EXPECT_EQ(carte.vue().tours, 3);

    LayoutStore::Positions positions = etat->geo().positions();
    positions.insert(carte.id(), {10, 10});
    etat->geo().setPositions(positions);
    const QString id = carte.id();
    AgentHeadless::fermerCarteHeadless(*etat, carte);
    EXPECT_EQ(etat->cartesHeadless().carte(id), nullptr);
    EXPECT_FALSE(etat->geo().positions().contains(id));
}

TEST_F(CartesHeadless, SendingWhileATurnRunsChangesNothingAndStopInterrupts)
{
    CarteHeadless &carte = ouvrir();
    carte.setChamp(u8("silence"));
    AgentHeadless::envoyerConsigneHeadless(*etat, carte);
    ASSERT_TRUE(wxtest::attendre([&] { return carte.vue().etat == EtatHeadless::travaille; }, 20000));
    EXPECT_TRUE(carte.enVol());
    EXPECT_EQ(carte.consigne(), u8("silence"));
    carte.setChamp(u8("autre chose"));
    AgentHeadless::envoyerConsigneHeadless(*etat, carte);
    EXPECT_EQ(carte.champ(), u8("autre chose"));
    EXPECT_EQ(carte.vue().tours, 1);

    carte.interrompre();
    ASSERT_TRUE(wxtest::attendre([&] { return !carte.executeur(); }, 20000));
    EXPECT_EQ(carte.vue().etat, EtatHeadless::interrompue);
    EXPECT_TRUE(carte.consigne().isEmpty());
    EXPECT_TRUE(carte.vue().sessionId) << "the session stays resumable";
}

TEST_F(CartesHeadless, AnIrreversibleCallWaitsInTheApprovalQueue)
{
    wxtest::EnFrancais fr;
    CarteHeadless &carte = ouvrir();
    for (const bool oui : {true, false}) {
        carte.setChamp(u8("pousse"));
        AgentHeadless::envoyerConsigneHeadless(*etat, carte);
        ASSERT_TRUE(wxtest::attendre([&] { return !etat->approbations().attentes().isEmpty(); }, 20000));
        EXPECT_EQ(carte.vue().etat, EtatHeadless::attendPermission);
        EXPECT_EQ(carte.invite(), u8("Un feu vert vous attend sur la carte à approuver."));
        const ActionEnAttente action = etat->approbations().attentes().constFirst();
        EXPECT_EQ(action.ligne(), u8("Commande shell — git push origin main"));
        trancherApprobation(*etat, action.id, oui ? DecisionApprobation::Approuver : DecisionApprobation::Refuser, {});
        ASSERT_TRUE(wxtest::attendre([&] { return !carte.executeur(); }, 20000));
        EXPECT_EQ(carte.vue().etat, EtatHeadless::finieSucces);
        const QList<QJsonObject> hooks = lignes("hook");
        ASSERT_FALSE(hooks.isEmpty());
        const QJsonObject sortie =
            QJsonDocument::fromJson(hooks.constLast().value("sortie").toString().toUtf8()).object();
        EXPECT_EQ(sortie.value("hookSpecificOutput").toObject().value("permissionDecision").toString(),
                  oui ? "allow" : "deny");
        QStringList textes;
        for (const HistoryEntry &h : etat->history())
            textes << h.text;
        EXPECT_TRUE(textes.contains(u8("À approuver : Commande shell — git push origin main")));
        EXPECT_TRUE(textes.contains(oui ? u8("Approuvé : Commande shell — git push origin main")
                                        : u8("Refusé : Commande shell — git push origin main (rien n'est parti)")));
    }
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());
}

TEST_F(CartesHeadless, ClosingDuringAWaitWithdrawsTheApproval)
{
    CarteHeadless &carte = ouvrir();
    carte.setChamp(u8("pousse"));
    AgentHeadless::envoyerConsigneHeadless(*etat, carte);
    ASSERT_TRUE(wxtest::attendre([&] { return !etat->approbations().attentes().isEmpty(); }, 20000));
    QPointer<ExecuteurHeadless> executeur = carte.executeur();
    AgentHeadless::fermerCarteHeadless(*etat, carte);
    EXPECT_EQ(etat->cartesHeadless().nombre(), 0);
    ASSERT_TRUE(wxtest::attendre([&] { return !executeur; }, 20000));
    EXPECT_TRUE(etat->approbations().attentes().isEmpty());
    EXPECT_EQ(etat->history().constFirst().text, u8("Approbation expirée : Commande shell — git push origin main"));
}

} // namespace

TEST_F(CartesHeadless, ARunsFileToolsReachTheCardsJournalUntilItCloses)
{
    CarteHeadless &carte = ouvrir();
    const QString id = carte.id();
    envoyer(carte, u8("écris done"));
    envoyer(carte, u8("écris done encore"));
    const RetenueHeadless r = JournalHeadlessFichiers::retenue(id);
    EXPECT_TRUE(r.vuDuFlux);
    EXPECT_EQ(r.tour, 2) << "one turn start per run";
    ASSERT_EQ(r.touches.size(), 2);
    EXPECT_EQ(r.touches.at(0).chemin, QDir(chantier.path()).canonicalPath() + "/done");
    EXPECT_EQ(r.touches.at(0).nature, NatureTouche::modifie);
    EXPECT_EQ(r.touches.at(1).tour, 2);

    AgentHeadless::fermerCarteHeadless(*etat, carte);
    EXPECT_EQ(JournalHeadlessFichiers::retenue(id), RetenueHeadless{});
}
