#include "terminals/Survivants.h"
#include "terminals/SondeTmux.h"
#include "terminals/StoreSurvivants.h"

#include "hosts/HotesStore.h"
#include "kit/agents/AgentCLI.h"
#include "mainwindow/OutilsVues.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/ServeurTmux.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

TEST(Survivants, LivingSessionsOfThisSystemNotOpenedHere)
{
    EXPECT_EQ(Survivants::decider({"harlune-codex", "harlune-claude-2", "harlune-claude", "notes"}, {}),
              (QList<Survivant>{{"harlune-claude", "claude", 1},
                                {"harlune-claude-2", "claude", 2},
                                {"harlune-codex", "codex", 1}}));
    EXPECT_EQ(Survivants::decider({"harlune-claude", "harlune-codex"},
                                  {"local:harlune-claude", "banc:harlune-codex"}),
              (QList<Survivant>{{"harlune-codex", "codex", 1}}));
    EXPECT_EQ(
        Survivants::decider({"harlune-claude", " harlune-claude ", "", "harlune-", "harlune-nouveau-3"}, {}),
        (QList<Survivant>{{"harlune-claude", "claude", 1}, {"harlune-nouveau-3", "nouveau", 3}}));
    // On a host, only that host's open keys count, and each survivor is keyed by its host.
    const QList<Survivant> surBanc =
        Survivants::decider({"harlune-claude", "harlune-codex", "harlune-gemini"},
                            {"local:harlune-codex", "banc:harlune-claude", "bancs:harlune-gemini"}, "banc");
    ASSERT_EQ(surBanc.size(), 2);
    EXPECT_EQ(surBanc[0].cle(), "banc:harlune-codex");
    EXPECT_EQ(surBanc[1].cle(), "banc:harlune-gemini");
    EXPECT_EQ(surBanc[1].hote, "banc");
}

TEST(Survivants, AFreshNameAvoidsEverySessionStillRunning)
{
    const AgentCLI &claude = AgentCLI::claude();
    EXPECT_EQ(Survivants::nomNeuf(claude, {}, {"harlune-claude", "harlune-claude-2"}), "harlune-claude-3");
    EXPECT_EQ(Survivants::nomNeuf(claude, {}, {"harlune-claude-2"}), "harlune-claude");
    // A host may be this machine under the same account: its open names are taken too.
    EXPECT_EQ(Survivants::nomNeuf(claude, {"local:harlune-claude", "banc:harlune-claude-2"}, {}),
              "harlune-claude-3");
    EXPECT_EQ(Survivants::nomNeuf(claude, {"banc:harlune-claude"}, {}), "harlune-claude-2");
}

// The listing of the sessions with the call sign each kept: only a session that kept one
// brings it back, blanks around either part dropped.
TEST(Survivants, TheListingGivesBackTheCallSignEachSessionKept)
{
    const QString sortie = QStringLiteral("harlune-claude\tMerlin\nharlune-claude-2\t\nnotes\n"
                                          " harlune-codex \t Zéphyr ; \n\n");
    EXPECT_EQ(SondeTmux::nomsListes(sortie),
              (QStringList{"harlune-claude", "harlune-claude-2", "notes", "harlune-codex"}));
    EXPECT_EQ(SondeTmux::indicatifsListes(sortie),
              (QMap<QString, QString>{{"harlune-claude", "Merlin"}, {"harlune-codex", "Zéphyr ;"}}));
}

// The same listing tells the sessions whose tool has ended: the wrapper's record of its status
// first, tmux's own when that is missing, none for a death by signal or when neither knows.
TEST(Survivants, TheListingTellsWhichSessionsHaveEndedAndHow)
{
    const QString sortie = QStringLiteral("harlune-claude\tMerlin\t0\t\t\n"
                                          "harlune-claude-2\t\t1\t4\t\n"
                                          "harlune-claude-3\t\t1\t\t2\n"
                                          "harlune-claude-4\t\t1\t0\t0\n"
                                          "harlune-claude-5\t\t1\t137\t137\n"
                                          "harlune-claude-6\t\t1\t\t\n");
    EXPECT_EQ(SondeTmux::finsListees(sortie), (SondeTmux::FinsListees{{"harlune-claude-2", 4},
                                                                      {"harlune-claude-3", 2},
                                                                      {"harlune-claude-4", 0},
                                                                      {"harlune-claude-5", std::nullopt},
                                                                      {"harlune-claude-6", std::nullopt}}));
    EXPECT_EQ(SondeTmux::indicatifsListes(sortie), (QMap<QString, QString>{{"harlune-claude", "Merlin"}}));
}

TEST(NomTmux, DecodesTheToolAndRank)
{
    const struct {
        const char *nom;
        std::optional<NomTmux::Decode> attendu;
    } cas[] = {
        {"harlune-claude", NomTmux::Decode{"claude", 1}},
        {"harlune-claude-2", NomTmux::Decode{"claude", 2}},
        {"harlune-claude-1", NomTmux::Decode{"claude-1", 1}},
        {"harlune-cursor-agent", NomTmux::Decode{"cursor-agent", 1}},
        {"harlune-claude-99999999999", NomTmux::Decode{"claude-99999999999", 1}},
        {"harlune-claude-", NomTmux::Decode{"claude-", 1}},
        {"harlune-", std::nullopt},
        {"notes", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NomTmux::decoder(QString::fromLatin1(c.nom)), c.attendu) << c.nom;
}

TEST(RebranchementScene, WhetherARemoteScenesSessionsComeBack)
{
    SceneWorkspace scene;
    scene.hote = QStringLiteral(" Bânc ");
    scene.terminaux = {QStringLiteral("term.4")};
    scene.tmuxDistants = {QStringLiteral("harlune-claude"), QStringLiteral("harlune-inconnu"),
                          QStringLiteral("notes")};
    using namespace RebranchementScene;
    EXPECT_EQ(decider(scene, {"banc"}, std::nullopt, {}), Verdict(Verdicts::Rebrancher{{"harlune-claude"}}));
    EXPECT_EQ(decider(scene, {"banc"}, false, {}), Verdict(Verdicts::Injoignable{" Bânc "}));
    EXPECT_EQ(decider(scene, {"banc"}, false, {"term.4"}), Verdict(Verdicts::Rien{})) << "still attached";
    EXPECT_EQ(decider(scene, {"atelier"}, true, {}), Verdict(Verdicts::HoteInconnu{" Bânc "}));
    scene.tmuxDistants = {QStringLiteral("harlune-inconnu")};
    EXPECT_EQ(decider(scene, {}, true, {}), Verdict(Verdicts::Rien{}))
        << "no known tool: the host is not looked at";
    scene.hote.reset();
    EXPECT_EQ(decider(scene, {"banc"}, true, {}), Verdict(Verdicts::Rien{}));
}

TEST(RegistreTmuxLocal, ListsTmuxOnlyTheFirstTime)
{
    wxtest::ServeurTmux serveur;
    serveur.tmux({"new", "-d", "-s", "harlune-claude"});
    // A tmux that reaches the test's server.
    QTemporaryDir d;
    const QString enveloppe = d.filePath("tmux");
    QFile f(enveloppe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexec tmux -L " + serveur.socket.toUtf8() + " \"$@\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);

    RegistreTmuxLocal registre;
    EXPECT_EQ(registre.nomsPris(std::nullopt), QSet<QString>{}) << "no tmux: nothing listed, not seeded";
    EXPECT_FALSE(registre.seme);
    EXPECT_EQ(registre.nomsPris(enveloppe), QSet<QString>{"harlune-claude"});
    registre.noms.insert(QStringLiteral("harlune-claude-2"));
    serveur.tmux({"new", "-d", "-s", "harlune-codex"});
    EXPECT_EQ(registre.nomsPris(enveloppe), (QSet<QString>{"harlune-claude", "harlune-claude-2"}));

    RegistreTmuxLocal blanc;
    blanc.semer({" ", ""});
    EXPECT_TRUE(blanc.seme);
    EXPECT_TRUE(blanc.noms.isEmpty());
}

TEST(StoreSurvivants, ProbesOnceAndFollowsTheCardsActions)
{
    const wxtest::EnFrancais fr;
    wxtest::ServeurTmux serveur;
    for (const char *nom : {"harlune-claude", "harlune-claude-3", "harlune-grok", "notes"})
        serveur.tmux({"new", "-d", "-s", nom});
    QTemporaryDir d;
    QFile f(d.filePath("tmux"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexec tmux -L " + serveur.socket.toUtf8() + " \"$@\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);

    RegistreTmuxLocal registre;
    StoreSurvivants store(registre);
    store.sonder({QStringLiteral("local:harlune-grok")}, f.fileName());
    store.sonder({}, f.fileName());
    ASSERT_TRUE(wxtest::attendre([&] { return store.nombre() == 2; }));
    EXPECT_TRUE(registre.seme);
    EXPECT_TRUE(registre.noms.contains(QStringLiteral("notes")));
    const QVariantList lignes = store.lignes();
    EXPECT_EQ(lignes[0].toMap()["titre"], QStringLiteral("Claude Code"));
    EXPECT_EQ(lignes[1].toMap()["titre"], QStringLiteral("Claude Code 3"));
    EXPECT_EQ(lignes[0].toMap()["marque"], QStringLiteral("claude")) << "the tool whose mark the row draws";

    store.demanderFin(QStringLiteral("harlune-claude"));
    store.demanderFin(QStringLiteral("harlune-claude-3"));
    EXPECT_EQ(store.aConfirmer(), QStringLiteral("harlune-claude-3"));
    store.retirer(QStringLiteral("harlune-claude-3"));
    EXPECT_FALSE(store.aConfirmer()) << "the row that awaited confirmation went another way";

    store.terminer(QStringLiteral("harlune-claude"), f.fileName());
    EXPECT_EQ(store.nombre(), 0);
    EXPECT_FALSE(registre.noms.contains(QStringLiteral("harlune-claude")));
    EXPECT_TRUE(wxtest::attendre([&] {
        return !serveur.tmux({"ls", "-F", "#S"}).contains("harlune-claude\n");
    }));
    EXPECT_TRUE(serveur.tmux({"ls", "-F", "#S"}).contains("harlune-claude-3\n")) << "an exact name is killed";
}

// A tmux that lists any number of sessions: the card offers the first fifty and says how many
// more there are; a name too long for its row is cut before the row's buttons.
TEST(StoreSurvivants, AListingOffersItsFirstFiftyAndCountsTheRest)
{
    const wxtest::EnFrancais fr;
    QTemporaryDir d;
    const QString longue = "harlune-claude-" + QString(300, u'9');
    const auto tmux = [&](const QString &nom, const QByteArray &lignes) {
        QFile f(d.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n[ \"$1\" = ls ] || exit 0\n" + lignes);
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return f.fileName();
    };
    struct Cas {
        const char *nom;
        QString binaire;
        int offerts;
        int nonListees;
        QString autres;
    };
    const QList<Cas> cas{
        {"a hundred thousand", tmux("cent-mille", "seq 1 100000 | sed 's/.*/harlune-claude-&\t\t0\t\t/'\n"),
         50, 100000 - 50, "Et 99950 autres sessions, non listées ici."},
        {"fifty-one", tmux("cinquante-et-un", "seq 1 51 | sed 's/.*/harlune-codex-&\t\t0\t\t/'\n"), 50, 1,
         "Et 1 autre session, non listée ici."},
        {"a long name",
         tmux("longue", "printf '" + longue.toUtf8() + "\\t\\t0\\t\\t\\nharlune-grok\\t\\t0\\t\\t\\n'\n"), 2,
         0, ""},
    };
    TypesQml::enregistrer();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        RegistreTmuxLocal registre;
        StoreSurvivants store(registre);
        store.sonder({}, c.binaire);
        ASSERT_TRUE(wxtest::attendre([&] { return store.nombre() > 0; }, 20000));
        EXPECT_EQ(store.nombre(), c.offerts);
        EXPECT_EQ(store.nonListees(), c.nonListees);
        EXPECT_EQ(store.autres(), c.autres);

        QQuickView vue;
        vue.setInitialProperties({{"store", QVariant::fromValue<QObject *>(&store)}});
        vue.setSource(QUrl("qrc:/wexmoor/terminals/SurvivantsCard.qml"));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        vue.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vue));
        QQuickItem *racine = vue.rootObject();
        EXPECT_EQ(trouver(racine, "autres")->isVisible(), !c.autres.isEmpty());
        EXPECT_EQ(trouver(racine, "autres")->property("text").toString(), c.autres);
        const QString premier = store.survivants().first().nom;
        QQuickItem *ligne = nullptr;
        ASSERT_TRUE(
            wxtest::attendre([&] { return (ligne = trouver(racine, "ligne." + premier)) != nullptr; }));
        QQuickItem *nom = trouver(ligne, "nomLigne");
        QQuickItem *bouton = trouver(ligne, "rebrancher." + premier);
        const qreal finNom = nom->mapToItem(ligne, QPointF(nom->width(), 0)).x();
        const qreal debutBouton = bouton->mapToItem(ligne, QPointF(0, 0)).x();
        EXPECT_LE(finNom, debutBouton) << "the name stops before the buttons";
        EXPECT_LE(nom->property("contentWidth").toReal(), nom->width() + 1);
        EXPECT_EQ(nom->property("truncated").toBool(), premier == longue);
        const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
        QDir().mkpath(artefacts);
        vue.grabWindow().save(artefacts +
                              QStringLiteral("/sessions-retrouvees-%1.png").arg(c.offerts + c.nonListees));
        store.plusTard();
        EXPECT_EQ(store.nonListees(), 0);
    }
}

TEST(HotesStore, TheHostsFileWinsAndIsWrittenWhenMissing)
{
    QTemporaryDir maison;
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    QDir().mkpath(maison.filePath(".ssh"));
    QFile config(maison.filePath(".ssh/config"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("Host Prod\n  HostName prod.example\nHost atelier\n  HostName atelier.example\n");
    config.close();

    HotesStore hotes;
    QSignalSpy change(&hotes, &HotesStore::hotesChanged);
    hotes.charger(maison.path());
    EXPECT_TRUE(QFile::exists(maison.filePath(".config/harlune/hotes.json"))) << "the template";
    EXPECT_EQ(hotes.noms(), (QStringList{"Prod", "atelier"}));

    QFile fichier(maison.filePath(".config/harlune/hotes.json"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(R"({"hotes": [{"nom": "prod", "destination": "moi@prod"}]})");
    fichier.close();
    hotes.charger(maison.path());
    EXPECT_EQ(hotes.noms(), (QStringList{"prod", "atelier"}));
    EXPECT_TRUE(hotes.hote("prod"));
    EXPECT_FALSE(hotes.hote("Prod"));
    EXPECT_EQ(change.count(), 2);

    hotes.marquerTmux("banc:harlune-claude");
    hotes.marquerTmux("banc:harlune-claude");
    hotes.marquerTmux("local:harlune-codex");
    hotes.oublierTmux("banc:harlune-claude");
    EXPECT_EQ(hotes.tmuxOuverts, QStringList{"local:harlune-codex"});
    qputenv("XDG_CONFIG_HOME", xdg);
}

// The aliases of ~/.ssh/config and its Include files are what agents are started on; the
// palette shows where ssh takes them once ssh has said it.
TEST(HotesStore, ConfigHostsKeepTheirAliasAndShowWhatSshResolves)
{
    QTemporaryDir maison;
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    wxtest::ecrireFichier(maison.filePath(".config/harlune/hotes.json"),
                          R"({"hotes": [{"nom": "nas", "destination": "moi@nas.lan"}]})");
    QDir().mkpath(maison.filePath(".ssh/conf.d"));
    wxtest::ecrireFichier(maison.filePath(".ssh/conf.d/atelier"),
                          "Host atelier\n  HostName 127.0.0.4\n  Port 2222\n");
    wxtest::ecrireFichier(maison.filePath(".ssh/config"),
                          "Include " + maison.filePath(".ssh/conf.d/*").toUtf8() +
                              "\nHost banc\n  HostName 127.0.0.2\n  HostName 127.0.0.3\n"
                              "  User alice\n  IdentityFile ~/.ssh/banc\n");

    HotesStore hotes;
    QSignalSpy vues(&hotes, &HotesStore::vuesChanged);
    hotes.charger(maison.path());
    EXPECT_EQ(hotes.noms(), (QStringList{"nas", "atelier", "banc"}));
    const auto banc = hotes.hote("banc");
    ASSERT_TRUE(banc);
    EXPECT_EQ(banc->destination, "banc") << "ssh is given the alias, so it applies the whole block";
    ASSERT_TRUE(wxtest::attendre([&] { return !hotes.vues().enCours(); }, 20000));
    EXPECT_FALSE(vues.isEmpty());
    EXPECT_EQ(hotes.destinationVue(*banc), "alice@127.0.0.2");
    EXPECT_EQ(hotes.destinationVue(*hotes.hote("atelier")),
              QString::fromLocal8Bit(getpwuid(getuid())->pw_name) + "@127.0.0.4:2222");
    EXPECT_EQ(hotes.destinationVue(*hotes.hote("nas")), "moi@nas.lan");
    qputenv("XDG_CONFIG_HOME", xdg);
}

} // namespace
