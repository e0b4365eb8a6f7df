#include "app/door/PorteApplication.h"

#include "../state/EtatDeTest.h"

#include "kit/door/PorteControle.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "../terminals/SurfaceScriptee.h"
#include "support/EnFrancais.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "support/TerminauxDeTest.h"
#include "canvas/KindNoeud.h"
#include "scenes/LayoutStore.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "state/HudStore.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/TestSupport.h"

namespace {

using PorteApplicationTest = wxtest::EtatDeTest;

ReponsePorte executer(PorteApplication &porte, const QString &action, const QString &args)
{
    std::optional<ReponsePorte> reponse;
    porte.dispatcheur().executer(CommandeControle::decoder(action, args),
                                 [&](ReponsePorte r) { reponse = r; });
    return reponse.value_or(ReponsePorte::echec("pas de réponse"));
}

TEST_F(PorteApplicationTest, OpensTheDoorOnTheStateAndSubmitsTypedRequests)
{
    AppState &etat = construire();
    PorteApplication porte(etat);
    porte.demarrerPorte();
    ASSERT_NE(porte.commutateur().porte(), nullptr);
    EXPECT_TRUE(PorteControle::lireEndpoint().has_value());

    EXPECT_EQ(executer(porte, "commande", R"({"texte":" range le bureau "})"),
              ReponsePorte::succes("Lancé — je te préviens sur le canvas."));
    EXPECT_EQ(etat.derniereDemande, "range le bureau");
    EXPECT_FALSE(etat.replyOriginVoice);

    // Switched off in the voice settings: the setting is stored, then the notification posted.
    UserDefaults::ouvrir()->setValue("porteControleActive", false);
    BusWx::instance().poster(QString(NomsWx::wxTogglePorte));
    QCoreApplication::processEvents();
    EXPECT_EQ(porte.commutateur().porte(), nullptr);
    EXPECT_FALSE(PorteControle::lireEndpoint().has_value());
    UserDefaults::ouvrir()->remove("porteControleActive");
    BusWx::instance().poster(QString(NomsWx::wxTogglePorte));
    QCoreApplication::processEvents();
    EXPECT_NE(porte.commutateur().porte(), nullptr);
    porte.arreterPorte();
}

TEST_F(PorteApplicationTest, NeverOpensInDemoMode)
{
    QProcessEnvironment env;
    env.insert("WX_DEMO_SEED", "1");
    AppState &etat = construire(env);
    PorteApplication porte(etat);
    porte.demarrerPorte();
    EXPECT_EQ(porte.commutateur().porte(), nullptr);
}

TEST_F(PorteApplicationTest, ListsTheStoresTerminalsWithTheirWindowState)
{
    const wxtest::EnFrancais francais;
    AppState &etat = construire();
    etat.terminaux().setSessions(wxtest::terminauxDeTest());
    PorteApplication porte(etat);
    using A = SessionPorte::Activite;
    EXPECT_EQ(porte.sessions(etat.horloge().maintenant()),
              (QList<SessionPorte>{{"term.1", "Orion", "wx-orion", "", A::travaille},
                                   {"term.2", "Véga", "wx-vega", "atelier", A::besoin},
                                   {"term.3", "Lyre", "", "", A::mort, "terminé"}}));
}

// A text held back by a terminal is listed with it, its start and why it waits, until it goes.
TEST_F(PorteApplicationTest, ListsTheTextsATerminalHoldsBack)
{
    const wxtest::EnFrancais francais;
    AppState &etat = construire();
    etat.terminaux().setSessions(wxtest::terminauxDeTest());
    etat.terminaux().monterSurface("term.2", std::make_shared<wxtest::SurfaceScriptee>());
    PorteApplication porte(etat);
    const QString long_ = QString(80, u'x');
    for (const QString &texte : {QStringLiteral("lance les tests"), long_})
        ASSERT_TRUE(std::holds_alternative<ResultatsEnvoi::EnFile>(etat.posteTerminaux().livrerAuTerminal(
            "term.2", texte, NaturesLivraison::Collage{true}, false, etat.horloge().maintenant())));
    const QList<SessionPorte> sessions = porte.sessions(etat.horloge().maintenant());
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[1].enAttente,
              (QList<SessionPorte::Attente>{{"lance les tests", "il attend une réponse à l'écran"},
                                            {QString(70, u'x'), "il passe après le texte précédent"}}));
    EXPECT_TRUE(sessions[0].enAttente.isEmpty());
    etat.posteTerminaux().oublierLivraisons("term.2");
    EXPECT_TRUE(porte.sessions(etat.horloge().maintenant())[1].enAttente.isEmpty());
}

// The signals find their terminal by id or call sign, and write its status file.
TEST_F(PorteApplicationTest, FinishedAndBlockedFindTheCallingTerminal)
{
    AppState &etat = construire();
    etat.terminaux().setSessions(wxtest::terminauxDeTest());
    PorteApplication porte(etat);
    EXPECT_EQ(porte.terminalNomme("vega"), std::optional<QString>("term.2"));
    EXPECT_EQ(porte.terminalNomme("Sirius"), std::nullopt);

    struct Cas {
        const char *action;
        const char *args;
        std::optional<QString> parle; // none: refused with `erreur`
        QString erreur;
    };
    const Cas cas[] = {
        {"fini", R"({"agent":"term.2"})", "Véga a fini.", {}},
        {"fini", R"({"agent":"VEGA","note":"tests verts"})", "Véga a fini : tests verts", {}},
        {"bloque", R"({"agent":"lyre","raison":"tests rouges"})", "Lyre est bloqué : tests rouges", {}},
        {"fini", R"({"agent":"Sirius"})", {}, "Aucun agent ouvert ne répond au nom « Sirius »."},
        {"bloque", R"({"agent":"term.9","raison":"tests rouges"})", {},
         "Aucun agent ouvert ne répond au nom « term.9 »."},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.action) + " " + c.args);
        const ReponsePorte r = executer(porte, c.action, c.args);
        EXPECT_EQ(r.ok, c.parle.has_value());
        if (c.parle)
            EXPECT_EQ(r.spoken_text, c.parle);
        else
            EXPECT_EQ(r.error, c.erreur);
    }
    EXPECT_EQ(etat.history().size(), 3);
}

TEST_F(PorteApplicationTest, AClosedTerminalTakesItsMcpConfigurationWithIt)
{
    // Any path will do: the configuration only names the server.
    struct Mcp {
        Mcp() { qputenv("HARLUNE_MCP_BIN", "/nulle/part/harlune-mcp"); }
        ~Mcp() { qunsetenv("HARLUNE_MCP_BIN"); }
    } mcp;
    AppState &etat = construire();
    const QList<SessionTerminal> terminaux = wxtest::terminauxDeTest();
    etat.terminaux().setSessions(terminaux);
    PorteApplication porte(etat);
    porte.demarrerPorte();
    porte.injecteur().injectionPorte("claude", "term.1");
    porte.injecteur().injectionPorte("claude", "term.2");
    const QString premier = InjecteurPorte::cheminConfigMCP("term.1");
    const QString second = InjecteurPorte::cheminConfigMCP("term.2");
    ASSERT_TRUE(QFile::exists(premier));
    ASSERT_TRUE(QFile::exists(second));

    // A change that closes nothing keeps both.
    etat.terminaux().renommerTerminal("term.2", "Altaïr");
    EXPECT_TRUE(QFile::exists(premier));

    etat.terminaux().setSessions({terminaux[1], terminaux[2]});
    EXPECT_FALSE(QFile::exists(premier));
    EXPECT_TRUE(QFile::exists(second));
    porte.arreterPorte();
}

// A user's codex configuration may declare a server of its own under the door's name (an
// address, say): codex would merge the door's settings into it and refuse to start. The door
// then goes by a name the file does not hold, the file stays as it was, and the session's
// guide names the server the agent should use.
TEST_F(PorteApplicationTest, CodexGetsTheDoorUnderANameItsUsersConfigurationDoesNotHold)
{
    struct Mcp {
        Mcp() { qputenv("HARLUNE_MCP_BIN", "/nulle/part/harlune-mcp"); }
        ~Mcp() { qunsetenv("HARLUNE_MCP_BIN"); }
    } mcp;
    AppState &etat = construire();
    PorteApplication porte(etat);
    porte.demarrerPorte();
    QTemporaryDir maison;
    const QString config = maison.filePath(".codex/config.toml");
    QDir().mkpath(maison.filePath(".codex"));
    struct Cas {
        QByteArray fichier;
        QString serveur;
        const char *quoi;
    };
    const QList<Cas> cas{
        {"", "harlune", "no file"},
        {"model = \"o4\"\n[mcp_servers.docs]\ncommand = \"docs\"\n", "harlune", "other servers only"},
        {"[mcp_servers.harlune]\nurl = \"http://127.0.0.1:9/mcp\"\n", "harlune-porte",
         "a harlune of the user's"},
        {"mcp_servers.harlune.url = \"http://x\"\n[mcp_servers.harlune-porte]\ncommand = \"y\"\n",
         "harlune-porte-2", "both names taken, one by a dotted key"},
        {"[mcp_servers.harlune\nurl = ", "harlune", "a file codex cannot read either"},
    };
    for (const Cas &c : cas) {
        QFile::remove(config);
        if (!c.fichier.isEmpty())
            wxtest::ecrireFichier(config, c.fichier);
        QProcessEnvironment env;
        env.insert("HOME", maison.path());
        QStringList args{"--no-alt-screen"};
        porte.injecteur().equiper("codex", "term.7", maison.path(), args, env);
        EXPECT_EQ(args.value(0), "--no-alt-screen") << c.quoi;
        ASSERT_GT(args.size(), 2) << c.quoi;
        for (int i = 1; i < args.size(); i += 2) {
            EXPECT_EQ(args[i], "-c") << c.quoi;
            EXPECT_TRUE(args.value(i + 1).startsWith("mcp_servers." + c.serveur + "."))
                << c.quoi << ": " << args.value(i + 1).toStdString();
        }
        if (!c.fichier.isEmpty()) {
            EXPECT_EQ(wxtest::lireFichier(config), c.fichier) << c.quoi;
        }
        // The session's guide names the server the agent should use.
        const QByteArray guide = wxtest::lireFichier(env.value("HARLUNE_AGENT_GUIDE"));
        EXPECT_TRUE(guide.contains("serveur nommé `" + c.serveur.toUtf8() + "`")) << c.quoi;
    }

    // CODEX_HOME moves the file codex reads.
    QTemporaryDir ailleurs;
    wxtest::ecrireFichier(ailleurs.filePath("config.toml"), "[mcp_servers.harlune]\nurl = \"http://x\"\n");
    QProcessEnvironment env;
    env.insert("HOME", maison.path());
    env.insert("CODEX_HOME", ailleurs.path());
    EXPECT_EQ(InjecteurPorte::serveurCodex(env), "harlune-porte");
    porte.arreterPorte();
}

} // namespace

// The "ranger" verb's plan in words the door's table lacks is read by the command grammar.
TEST_F(PorteApplicationTest, NamesAPlanAsTheGrammarDoes)
{
    AppState &etat = construire();
    PorteApplication porte(etat);
    EXPECT_EQ(porte.planNomme("Côte à côte"), PlanPorte::colonnes);
    EXPECT_EQ(porte.planNomme("les fenêtres en grille"), PlanPorte::grille);
    EXPECT_EQ(porte.planNomme("aperçu + agents"), PlanPorte::previewAgents);
    EXPECT_EQ(porte.planNomme("sur le devant"), PlanPorte::scene);
    EXPECT_EQ(porte.planNomme("en vrac"), std::nullopt);
}

// "ranger" chooses the plan of the cockpit's windows, here and in the active scene.
TEST_F(PorteApplicationTest, ArrangesTheWindowsThroughTheWindowOperations)
{
    AppState &etat = construire();
    PorteApplication porte(etat);
    etat.terminaux().setSessions({wxtest::session("term.1", "Orion"), wxtest::session("term.2", "Véga")});
    etat.fenetres().setRangs({{"term.1", 1}, {"term.2", 2}});

    EXPECT_EQ(executer(porte, "ranger", R"({"plan":"colonnes"})"), ReponsePorte::succes("Rangé — en colonnes."));
    EXPECT_EQ(etat.fenetres().plan(), PlanFenetres::Colonnes);
    EXPECT_FALSE(etat.fenetres().planAuto());
    EXPECT_FALSE(etat.geo().sceneCourante().planAuto);
    EXPECT_EQ(etat.hud().toast(), "En colonnes");

    EXPECT_EQ(executer(porte, "ranger", R"({"plan":"scene","vedette":"Véga"})"),
              ReponsePorte::succes("Sur scène : Véga prend la grande place."));
    EXPECT_EQ(etat.fenetres().vedetteId(), "term.2");

    EXPECT_EQ(executer(porte, "ranger", "{}"), ReponsePorte::succes("Rangement automatique."));
    EXPECT_TRUE(etat.fenetres().planAuto());
    EXPECT_TRUE(etat.geo().sceneCourante().planAuto);
}

// The browser tile closes at the door by its card id or its title, and only while it is on
// the canvas; the page stays with the browser. The focus tile, named the same ways, stays.
TEST_F(PorteApplicationTest, ClosesTheUtilityTilesByTheirIdOrTitle)
{
    AppState &etat = construire();
    PorteApplication porte(etat);
    struct Cas {
        const char *cible;
        void (*montrer)(AppState &, bool);
        bool (TuilesStore::*visible)() const;
        bool ferme;
        const char *phrase;
    };
    const Cas cas[] = {
        {"card.browser", TuilesUtilitaires::setBrowser, &TuilesStore::browserVisible, true,
         "J'ai fermé Navigateur."},
        {" navigateur ", TuilesUtilitaires::setBrowser, &TuilesStore::browserVisible, true,
         "J'ai fermé Navigateur."},
        {"card.focus", TuilesUtilitaires::setFocus, &TuilesStore::focusVisible, false,
         "Focus ne se ferme pas."},
        {"FOCUS", TuilesUtilitaires::setFocus, &TuilesStore::focusVisible, false, "Focus ne se ferme pas."},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.cible);
        const QString args = QStringLiteral(R"({"cible":"%1"})").arg(QString::fromUtf8(c.cible));
        c.montrer(etat, true);
        const QString phrase = QString::fromUtf8(c.phrase);
        EXPECT_EQ(executer(porte, "fermer", args),
                  c.ferme ? ReponsePorte::succes(phrase) : ReponsePorte::echec(phrase));
        EXPECT_EQ((etat.tuiles().*c.visible)(), !c.ferme);
        EXPECT_FALSE(etat.fenetres().rangsDe(KindNoeud::utilitaire).contains(QStringLiteral("card.browser")));
        if (!c.ferme) {
            c.montrer(etat, false);
            continue;
        }
        EXPECT_EQ(executer(porte, "fermer", args),
                  ReponsePorte::echec(QStringLiteral("Je ne trouve aucune fenêtre nommée %1.").arg(QString::fromUtf8(c.cible).trimmed())));
    }
}
