#include "terminals/TerminauxStore.h"
#include "terminals/ConfigTerminal.h"
#include "terminals/MachineTerminaux.h"
#include "terminals/ModeleTerminaux.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/ShellNu.h"
#include "terminals/SurfaceMuette.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include "support/EnFrancais.h"
#include "support/TerminauxDeTest.h"

namespace {

using wxtest::session;

struct ServicesNotes : ServicesTerminaux {
    QStringList historique;
    QStringList toasts;
    QList<Son> sons;
    int vocabulaire = 0;
    int cartes = 0;
    std::optional<FenetreEtat> statutCrochet;

    void ajouterHistorique(const QString &g, const QString &t) override
    {
        historique.push_back(g + u' ' + t);
    }
    void afficherToast(const QString &t) override { toasts.push_back(t); }
    void jouerSon(Son s) override { sons.push_back(s); }
    void rafraichirVocabulaireVocal() override { ++vocabulaire; }
    void carteRetournee() override { ++cartes; }
    FenetreEtat etatExactTerminal(const QString &, const EtatTerminal &vie, FenetreEtat repli) override
    {
        if (CycleTerminal::estFini(vie))
            return FenetreEtat::idle;
        return statutCrochet.value_or(repli);
    }
};

QStringList ids(const QList<SessionTerminal> &l)
{
    QStringList r;
    for (const auto &s : l)
        r.push_back(s.sessionId + (s.flipped ? "^" : "") + (s.chat ? "c" : ""));
    return r;
}

struct Magasin : ::testing::Test {
    const wxtest::EnFrancais francais;
    TerminauxStore store;
    ServicesNotes services;
    const QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);

    void SetUp() override
    {
        store.setServices(&services);
        store.setSessions({session(store.nouvelIdSession(), "Ada"), session(store.nouvelIdSession(), "Émile"),
                           session(store.nouvelIdSession(), "Zoé")});
    }
};

} // namespace

TEST(MachineTerminaux, NextRankComesAfterEveryWindow)
{
    EXPECT_EQ(MachineTerminaux::prochainRang({}, {}, {}), 1);
    EXPECT_EQ(MachineTerminaux::prochainRang({2.5}, {7}, {}), 8);
    EXPECT_EQ(MachineTerminaux::prochainRang({-4}, {}, {-2}), -1);
}

TEST(MachineTerminaux, TurningRules)
{
    const QList<SessionTerminal> l{session("a", "A", true), session("b", "B")};
    EXPECT_EQ(ids(MachineTerminaux::retournerToutes(l)), (QStringList{"a^", "b^"}));
    EXPECT_EQ(ids(MachineTerminaux::retournerToutes(MachineTerminaux::retournerToutes(l))),
              (QStringList{"a", "b"}));
    EXPECT_TRUE(MachineTerminaux::retournerToutes({}).isEmpty());
    EXPECT_EQ(ids(MachineTerminaux::retourner(l, "b")), (QStringList{"a^", "b^"}));
    EXPECT_EQ(ids(MachineTerminaux::basculerChat(l, "a")), (QStringList{"a^c", "b"}));
    EXPECT_EQ(ids(MachineTerminaux::poserVerso(l, false)), (QStringList{"a", "b"}));
    for (const auto &r : {MachineTerminaux::retourner(l, "x"), MachineTerminaux::basculerChat(l, "x"),
                          MachineTerminaux::fermer(l, "x")})
        EXPECT_EQ(r, l) << "an unknown id changes nothing";
    EXPECT_EQ(ids(MachineTerminaux::fermer(l, "a")), (QStringList{"b"}));
}

TEST(TerminauxStore, FreshStoreAndIdsThatAreNeverReused)
{
    const wxtest::EnFrancais francais;
    TerminauxStore store;
    EXPECT_EQ(store.dernierDossier(), QDir::homePath());
    EXPECT_TRUE(store.surfacesMontees().isEmpty());
    EXPECT_FALSE(store.dernierRegarde());
    QList<SessionTerminal> l;
    for (int i = 0; i < 3; ++i)
        l.push_back(session(store.nouvelIdSession(), QString::number(i)));
    store.setSessions(l);
    store.setSessions(MachineTerminaux::fermer(store.sessions(), "term.2"));
    EXPECT_EQ(store.nouvelIdSession(), "term.4");
    EXPECT_EQ(store.index("term.3"), 1);
    EXPECT_FALSE(store.session("term.2"));
}

TEST(TerminauxStore, SurfacesAreMountedOnlyForKnownSessions)
{
    TerminauxStore store;
    store.setSessions({session("term.1", "A")});
    store.monterSurface("term.9", std::make_shared<SurfaceMuette>());
    EXPECT_TRUE(store.surfacesMontees().isEmpty());
    auto muette = std::make_shared<SurfaceMuette>();
    muette->etat = EtatsTerminal::Termine{2};
    store.monterSurface("term.1", muette);
    EXPECT_EQ(store.surfacesMontees(), QSet<QString>{"term.1"});
    QList<EtatTerminal> recus;
    store.surface("term.1")->demarrer({}, [&](const EtatTerminal &e) { recus.push_back(e); });
    EXPECT_EQ(recus, QList<EtatTerminal>{EtatsTerminal::Termine{2}});
    EXPECT_EQ(store.surface("term.1")->tampon(), QString());
    store.oublierSurface("term.1");
    EXPECT_FALSE(store.surface("term.1"));
    EXPECT_TRUE(store.surfacesMontees().isEmpty());
}

TEST_F(Magasin, FindsATerminalBySpokenName)
{
    EXPECT_EQ(store.terminalNomme("emile")->sessionId, "term.2");
    EXPECT_EQ(store.terminalNomme(" ZOE ")->sessionId, "term.3");
    EXPECT_FALSE(store.terminalNomme("Bob"));
    EXPECT_FALSE(store.terminalNomme("  "));
    store.modifier("term.3", [](SessionTerminal &s) { s.nom = "Ada"; });
    EXPECT_EQ(store.terminalNomme("Ada")->sessionId, "term.1") << "the first in list order";
}

TEST_F(Magasin, RenamingValidatesAndReports)
{
    services.vocabulaire = 0;
    struct Cas {
        QString nom;
        bool accepte;
        QString attendu;
    };
    const Cas cas[] = {
        {"  Ada  ", true, "Ada"},
        {"EMILE", false, "Ada"},
        {"zoe", false, "Ada"},
        {"   ", false, "Ada"},
        {QString(25, 'x'), false, "Ada"},
        {QString(24, 'x'), true, QString(24, 'x')},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(store.renommerTerminal("term.1", c.nom), c.accepte) << c.nom.toStdString();
        EXPECT_EQ(store.session("term.1")->nom, c.attendu);
    }
    EXPECT_FALSE(store.renommerTerminal("term.9", "Bob"));
    EXPECT_EQ(services.historique, QStringList{"• Terminal renommé : Ada → " + QString(24, 'x')})
        << "same name: no history line";
    EXPECT_EQ(services.vocabulaire, 1);
}

// The voice vocabulary is rebuilt whenever the set of names changes, before any child runs;
// turning a card over or re-setting the same sessions leaves it alone.
TEST_F(Magasin, ANewNameIsAVoiceWordAtOnce)
{
    EXPECT_EQ(services.vocabulaire, 1) << "the sessions set up";
    store.setSessions(store.sessions() + QList<SessionTerminal>{session(store.nouvelIdSession(), "Bob")});
    EXPECT_EQ(services.vocabulaire, 2);
    store.retournerTerminal("term.1");
    store.setSessions(store.sessions());
    EXPECT_EQ(services.vocabulaire, 2);
    store.setSessions(store.sessions().mid(1));
    EXPECT_EQ(services.vocabulaire, 3) << "a closed terminal's name goes too";
}

TEST_F(Magasin, TurningCardsAndHeader)
{
    QSignalSpy changes(&store, &TerminauxStore::sessionsChanged);
    store.retournerTerminal("term.1");
    store.retournerTerminal("term.9");
    store.basculerChatTerminal("term.2");
    EXPECT_EQ(ids(store.sessions()), (QStringList{"term.1^", "term.2c", "term.3"}));
    store.retournerTousLesTerminaux();
    EXPECT_EQ(ids(store.sessions()), (QStringList{"term.1^", "term.2^c", "term.3^"}));
    store.retournerTousLesTerminaux();
    EXPECT_EQ(ids(store.sessions()), (QStringList{"term.1", "term.2c", "term.3"}));
    EXPECT_EQ(services.cartes, 3);
    EXPECT_EQ(changes.count(), 4);

    TerminauxStore vide;
    vide.setServices(&services);
    vide.retournerTousLesTerminaux();
    EXPECT_EQ(services.cartes, 3) << "no terminal: nothing at all";

    SessionTerminal s = session("x", "X");
    EXPECT_EQ(s.enTete(), "Terminal · " + AgentCLI::claude().titre);
    s.hote = HoteSSH{.nom = "atelier",
                     .destination = "moi@atelier.local",
                     .options = {},
                     .origine = HoteSSH::Origine::fichier};
    EXPECT_EQ(s.enTete(), "Terminal · " + AgentCLI::claude().titre + " · atelier");
}

TEST_F(Magasin, LifeChangesAreRecordedWithTheirWords)
{
    store.majVieTerminal("term.1", EtatsTerminal::Vivant{});
    EXPECT_EQ(store.session("term.1")->vie, EtatTerminal(EtatsTerminal::Vivant{}));
    EXPECT_TRUE(services.historique.isEmpty());

    store.majVieTerminal("term.1", EtatsTerminal::Termine{3});
    store.majVieTerminal("term.1", EtatsTerminal::Termine{0});
    EXPECT_EQ(store.session("term.1")->vie, EtatTerminal(EtatsTerminal::Termine{3}))
        << "the first exit stays";
    EXPECT_EQ(store.session("term.1")->resume, "Session terminée (terminé (code 3)).");
    EXPECT_EQ(services.historique,
              (QStringList{"• Terminal Ada : terminé (code 3)", "• Terminal Ada : terminé (code 3)"}));

    store.majVieTerminal("term.2", EtatsTerminal::Echec{"binaire introuvable : claude"});
    EXPECT_EQ(services.historique.last(), "✕ Terminal Émile : binaire introuvable : claude");
    store.majVieTerminal("term.1", EtatsTerminal::Echec{"le terminal s'est interrompu"});
    EXPECT_EQ(store.session("term.1")->vie,
              EtatTerminal(EtatsTerminal::Echec{"le terminal s'est interrompu"}))
        << "a failure overwrites even an end";
    EXPECT_EQ(services.sons,
              (QList<ServicesTerminaux::Son>{ServicesTerminaux::Son::fin, ServicesTerminaux::Son::fin,
                                             ServicesTerminaux::Son::echec, ServicesTerminaux::Son::echec}));
    store.majVieTerminal("term.9", EtatsTerminal::Termine{0});
    EXPECT_EQ(services.historique.size(), 4);
}

TEST_F(Magasin, WindowStateFromTheScreenActivityAndHooks)
{
    const auto regler = [&](auto &&f) { store.modifier("term.1", f); };
    regler([&](SessionTerminal &s) { s.vie = EtatsTerminal::Vivant{}; });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::travaille) << "freshly opened, nothing read yet";
    regler([&](SessionTerminal &s) { s.rebranchee = true; });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::idle) << "reattached, nothing read yet";

    regler([&](SessionTerminal &s) {
        s.rebranchee = false;
        s.derniereActivite = t0.addMSecs(-2900);
    });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::travaille);
    regler([&](SessionTerminal &s) { s.derniereActivite = t0.addSecs(-3); });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::idle);

    regler([&](SessionTerminal &s) { s.etatEcran = EtatEcran::feuVert; });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::besoinDeVous);
    regler([&](SessionTerminal &s) {
        s.etatEcran = EtatEcran::repos;
        s.afficheTravail = true;
    });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::travaille);
    regler([&](SessionTerminal &s) { s.afficheTravail = false; });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::idle);
    services.statutCrochet = FenetreEtat::besoinDeVous;
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::besoinDeVous) << "the hook status wins";
    services.statutCrochet.reset();

    regler([&](SessionTerminal &s) {
        s.vie = EtatsTerminal::Termine{0};
        s.attendReponse = true;
    });
    EXPECT_EQ(store.etatTerminal("term.1", t0), FenetreEtat::idle) << "an ended terminal rests";
    EXPECT_EQ(store.etatTerminal("term.9", t0), FenetreEtat::idle);
}

// Every session's state at once, as the door's board takes them: each its own, in store order.
TEST_F(Magasin, AllWindowStatesAreEachSessionsOwnInStoreOrder)
{
    store.modifier("term.1", [&](SessionTerminal &s) {
        s.vie = EtatsTerminal::Vivant{};
        s.derniereActivite = t0.addSecs(-10);
        s.etatEcran = EtatEcran::feuVert;
    });
    store.modifier("term.2", [&](SessionTerminal &s) {
        s.vie = EtatsTerminal::Termine{0};
        s.attendReponse = true;
    });
    store.modifier("term.3", [&](SessionTerminal &s) {
        s.vie = EtatsTerminal::Vivant{};
        s.afficheTravail = true;
    });
    const QList<FenetreEtat> attendus{FenetreEtat::besoinDeVous, FenetreEtat::idle, FenetreEtat::travaille};
    EXPECT_EQ(store.etatsTerminaux(t0), attendus);
    QList<FenetreEtat> unParUn;
    for (const SessionTerminal &s : store.sessions())
        unParUn.append(store.etatTerminal(s.sessionId, t0));
    EXPECT_EQ(unParUn, attendus);
    EXPECT_TRUE(TerminauxStore().etatsTerminaux(t0).isEmpty());
}

TEST_F(Magasin, PlainShellOpensHereInTheScenesFolderEvenForARemoteScene)
{
    store.setDernierDossier("/srv/dernier");
    struct Appel {
        QString cli;
        ConfigTerminal config;
        QString raison;
    };
    QList<Appel> appels;
    std::optional<QString> reponse = "term.7";
    const ShellNu::Ouvreur ouvreur = [&](const AgentCLI &cli, const ConfigTerminal &c, const QString &r) {
        appels.push_back({cli.id, c, r});
        return reponse;
    };
    EXPECT_EQ(
        ShellNu::ouvrir(store, "appeaux-shell", {.dossier = "/srv/projet", .hote = std::nullopt}, ouvreur),
        "term.7");
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0].cli, "shell");
    EXPECT_EQ(appels[0].raison, "appeaux-shell");
    EXPECT_EQ(appels[0].config.cwd, "/srv/projet");
    EXPECT_EQ(appels[0].config.arguments, QStringList{"-l"});
    EXPECT_EQ(appels[0].config.env.value("PWD"), "/srv/projet");
    EXPECT_EQ(appels[0].config.env.value("TERM_PROGRAM"), "Harlune");
    EXPECT_EQ(services.historique.last(), "✓ Terminal — projet");
    EXPECT_TRUE(services.toasts.isEmpty());

    reponse.reset();
    EXPECT_FALSE(
        ShellNu::ouvrir(store, "barre-dessin", {.dossier = std::nullopt, .hote = "atelier"}, ouvreur));
    EXPECT_EQ(appels.last().config.cwd, "/srv/dernier");
    EXPECT_EQ(services.toasts, QStringList{"Terminal local — la scène tourne sur atelier."});
    EXPECT_EQ(services.historique.size(), 1) << "nothing opened: no history line";
    EXPECT_EQ(ShellNu::cli().prefixeSession, "Shell");
}

TEST_F(Magasin, ListModelRepaintsOnlyTheRowsThatChanged)
{
    ModeleTerminaux modele(&store);
    QSignalSpy changes(&modele, &QAbstractItemModel::dataChanged);
    QSignalSpy retraits(&modele, &QAbstractItemModel::rowsRemoved);
    QSignalSpy ajouts(&modele, &QAbstractItemModel::rowsInserted);
    QSignalSpy remises(&modele, &QAbstractItemModel::modelReset);
    EXPECT_EQ(modele.rowCount(), 3);

    store.renommerTerminal("term.2", "Marie");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(modele.data(modele.index(1), ModeleTerminaux::NomRole).toString(), "Marie");

    store.setSessions(MachineTerminaux::fermer(store.sessions(), "term.1"));
    QList<SessionTerminal> l = store.sessions();
    l.push_back(session(store.nouvelIdSession(), "Nadia"));
    store.setSessions(l);
    EXPECT_EQ(retraits.count(), 1);
    EXPECT_EQ(ajouts.count(), 1);
    EXPECT_EQ(remises.count(), 0);
    EXPECT_EQ(modele.data(modele.index(2), ModeleTerminaux::SessionIdRole).toString(), "term.4");
    EXPECT_EQ(modele.data(modele.index(0), ModeleTerminaux::EnTeteRole).toString(),
              "Terminal · " + AgentCLI::claude().titre);

    std::reverse(l.begin(), l.end());
    store.setSessions(l);
    EXPECT_EQ(remises.count(), 1);
    EXPECT_EQ(modele.data(modele.index(0), ModeleTerminaux::NomRole).toString(), "Nadia");
}
