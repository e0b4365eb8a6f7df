#include "journeys/ParcoursSurHote.h"

#include "kit/ssh/CommandeSSH.h"
#include "support/Attente.h"
#include "support/OutilsReels.h"
#include "support/PortFerme.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <memory>
#include <optional>

// A user with an SSH host « banc » (the throw-away OpenSSH server on 127.0.0.1, where the real
// claude and codex are installed, talking to the local model stand-in) opens both there from
// the main scene, in a folder of that host, through the door; the door names each agent. A host
// whose ssh fails says so with the agent's name. The cockpit quits and starts again: both agents
// come back, joined to their tmux sessions on the host; so does the claude of a scene on the
// host that was shown at the quit.
namespace {

using wxtest::TourModele;

class AgentsSurUnHote : public wxtest::ParcoursSurHote {
protected:
    static void SetUpTestSuite()
    {
        if (!demarrerHote())
            return;
        ASSERT_TRUE(QDir(s_serveur->home()).mkpath(QStringLiteral("chantier")));
        s_fermePort = wxtest::portFerme();
        ouvrirCockpit({}, [](wxtest::CockpitReel &k) {
            s_modeles = std::make_unique<wxtest::ModelesFactices>();
            ASSERT_TRUE(s_modeles->demarrer(k.racine.path() + QStringLiteral("/modeles")))
                << wxtest::lireFichier(s_modeles->erreurs()).toStdString();
            s_modeles->jouer({TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
            wxtest::OutilsReels::preparer(k, *s_modeles);
            // On the host: the same tools, set up in its home, trusting no folder of it.
            wxtest::OutilsReels::configurer(s_serveur->home(), *s_modeles, wxtest::Accueil::pret, {});
            for (const QString &outil : {QStringLiteral("claude"), QStringLiteral("codex")})
                ASSERT_TRUE(s_serveur->installer(
                    outil, "#!/bin/sh\nexec " +
                               CommandeSSH::guillemeter(wxtest::OutilsReels::binaire(outil)).toUtf8() +
                               " \"$@\"\n"));
            // banc, and « panne », whose ssh finds nobody listening.
            const auto hote = [](const QString &nom, const QString &destination, const QStringList &options) {
                return QJsonObject{{QStringLiteral("nom"), nom},
                                   {QStringLiteral("destination"), destination},
                                   {QStringLiteral("options"), QJsonArray::fromStringList(options)}};
            };
            const QJsonArray hotes{
                hote(QStringLiteral("banc"), s_serveur->alias(), s_serveur->optionsClient()),
                hote(QStringLiteral("panne"), QStringLiteral("127.0.0.1"),
                     s_serveur->optionsClient() +
                         QStringList{QStringLiteral("-p"), QString::number(s_fermePort)})};
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/harlune/hotes.json"),
                                  QJsonDocument(QJsonObject{{QStringLiteral("hotes"), hotes}}).toJson());
            // A text waits for an agent to be ready as long as it does for the user.
            k.env.insert(QStringLiteral("WX_LIVREUR_FAST"), QStringLiteral("0"));
        });
    }
    static void TearDownTestSuite()
    {
        ParcoursSurHote::TearDownTestSuite();
        s_modeles.reset();
    }

    // What a tmux pane on the host shows, and the folder its program runs in.
    static QString ecranSurLHote(const QString &tmux)
    {
        return QString::fromUtf8(s_serveur->tmux({QStringLiteral("capture-pane"), QStringLiteral("-p"),
                                                  QStringLiteral("-J"), QStringLiteral("-t"), tmux}));
    }
    static QString dossierSurLHote(const QString &tmux)
    {
        return QString::fromUtf8(
                   s_serveur->tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                    QStringLiteral("-t"), tmux, QStringLiteral("#{pane_current_path}")}))
            .trimmed();
    }
    static QStringList sessionsSurLHote()
    {
        QStringList l = QString::fromUtf8(s_serveur->tmux({QStringLiteral("ls"), QStringLiteral("-F"),
                                                           QStringLiteral("#S")}))
                            .split(u'\n', Qt::SkipEmptyParts);
        l.sort();
        return l;
    }
    // The active scene as the session file keeps it.
    static QJsonObject sceneEnregistree()
    {
        const QJsonObject doc =
            QJsonDocument::fromJson(wxtest::lireFichier(c().support() + QStringLiteral("/session.json")))
                .object();
        for (const QJsonValue &s : doc.value(QStringLiteral("scenes")).toArray())
            if (s[QStringLiteral("id")].toString() == doc.value(QStringLiteral("sceneActive")).toString())
                return s.toObject();
        return {};
    }

    // Opens the tool on banc in ~/chantier through the door; its call sign, read off the answer.
    QString ouvrirSurBanc(const QString &outil, const QString &titre)
    {
        const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), outil,
                                       QStringLiteral("--hote"), QStringLiteral("banc"),
                                       QStringLiteral("--dossier"), QStringLiteral("~/chantier")});
        EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
        const auto m = QRegularExpression(QRegularExpression::escape(titre) +
                                          QStringLiteral(" ouvert sur banc\\. Il s'appelle (\\S+)\\.$"))
                           .match(sortie.texte);
        EXPECT_TRUE(m.hasMatch()) << "the door's answer: " << sortie.texte.toStdString();
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // Once the card « Sessions retrouvées » shows, the « Rebrancher » pill of its one row, at
    // the row's right under the title.
    std::optional<QPoint> rebrancherRetrouvee()
    {
        QRect titre;
        if (!attendreQue(
                [&] {
                    titre = lireMots(QRect(0, 40, 1440, 760),
                                     {QStringLiteral("Sessions"), QStringLiteral("retrouvées")});
                    return !titre.isNull();
                },
                QStringLiteral("the card « Sessions retrouvées »"), 60000))
            return std::nullopt;
        return QPoint(titre.left() + 202, titre.center().y() + 45);
    }

    static inline std::unique_ptr<wxtest::ModelesFactices> s_modeles;
    static inline quint16 s_fermePort = 0;
    static inline QMap<QString, QString> s_agents; // call sign → tmux session on banc
};

TEST_F(AgentsSurUnHote, ClaudeAndCodexOpenInTheFolderGivenOnTheHost)
{
    passerAccueil();
    const QString chantier = QDir(s_serveur->home()).filePath(QStringLiteral("chantier"));
    struct Outil {
        QString cli, titre, invite;
    };
    const Outil outils[] = {
        {QStringLiteral("claude"), QStringLiteral("Claude Code"), QStringLiteral("manual mode on")},
        {QStringLiteral("codex"), QStringLiteral("Codex"), QStringLiteral("Ask Codex to do anything")},
    };
    for (const Outil &o : outils) {
        etape(QStringLiteral("harlunectl ouvrir_agent --cli %1 --hote banc --dossier ~/chantier").arg(o.cli));
        QStringList connus;
        for (const auto &[n, t] : agents())
            connus.append(n);
        QString nom = ouvrirSurBanc(o.cli, o.titre);
        // Without a name in the answer, the newcomer of the door's list is the one to look at.
        if (nom.isEmpty())
            attendreQue(
                [&] {
                    for (const auto &[n, t] : agents())
                        if (!connus.contains(n))
                            nom = n;
                    return !nom.isEmpty();
                },
                QStringLiteral("the new %1 on the door's list").arg(o.cli), 30000);
        ASSERT_FALSE(nom.isEmpty());
        QString tmux;
        ASSERT_TRUE(attendreQue(
            [&] {
                tmux = tmuxDe(nom);
                return !tmux.isEmpty() && sessionsSurLHote().contains(tmux);
            },
            QStringLiteral("%1's tmux session on banc").arg(nom)));
        EXPECT_TRUE(tmux.startsWith(QStringLiteral("harlune-") + o.cli)) << tmux.toStdString();
        EXPECT_TRUE(attendreQue([&] { return ecranSurLHote(tmux).contains(o.invite); },
                                QStringLiteral("%1 at its prompt on banc").arg(nom), 60000))
            << ecranSurLHote(tmux).toStdString();
        EXPECT_EQ(dossierSurLHote(tmux).toStdString(), chantier.toStdString())
            << "the folder given, not the login folder";
        s_agents.insert(nom, tmux);
    }
    EXPECT_TRUE(attendreQue(
        [&] {
            return c()
                .appel({QStringLiteral("lire_terminal"), s_agents.lastKey()})
                .texte.contains(QStringLiteral("chantier"));
        },
        QStringLiteral("the cockpit's screen of %1").arg(s_agents.lastKey())));
    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("both cards at rest"));
    photo(QStringLiteral("AgentsSurUnHote-ouverts"));
}

TEST_F(AgentsSurUnHote, AfterARestartTheHostsAgentsComeBack)
{
    ASSERT_EQ(s_agents.size(), 2) << "the first case did not open both agents";
    etape(QStringLiteral("the scene keeps its sessions on banc"));
    ASSERT_TRUE(attendreQue(
        [&] {
            const QJsonArray distants = sceneEnregistree().value(QStringLiteral("tmuxDistants")).toArray();
            for (const QString &tmux : s_agents)
                if (!distants.contains(QStringLiteral("banc:") + tmux))
                    return false;
            return true;
        },
        QStringLiteral("banc's sessions in session.json")))
        << QJsonDocument(sceneEnregistree()).toJson().toStdString();
    EXPECT_EQ(sceneEnregistree().value(QStringLiteral("tmuxLocaux")).toArray(), QJsonArray())
        << "none of them is this machine's to start again";

    etape(QStringLiteral("the cockpit quits; both sessions go on over there"));
    ASSERT_TRUE(c().arreter());
    QStringList attendues = s_agents.values();
    attendues.sort();
    EXPECT_EQ(sessionsSurLHote(), attendues);

    etape(QStringLiteral("started again, the welcome dismissed: both agents back, joined"));
    c().demarrer();
    c().fenetre();
    passerAccueil();
    ASSERT_TRUE(attendreQue(
        [&] {
            QMap<QString, QString> m;
            for (const auto &[nom, tmux] : agents())
                m.insert(nom, tmux);
            return m == s_agents;
        },
        QStringLiteral("claude and codex back under their call signs")))
        << QJsonDocument(etat()).toJson().toStdString();
    for (auto it = s_agents.cbegin(); it != s_agents.cend(); ++it)
        EXPECT_EQ(agent(it.key()).value(QStringLiteral("hote")).toString(), QStringLiteral("banc"))
            << it.key().toStdString();
    EXPECT_EQ(sessionsSurLHote(), attendues) << "nothing started anew on the host";
    EXPECT_TRUE(attendreQue(
        [] {
            return c().historique().contains(
                QStringLiteral("• Scène distante rebranchée : 2 session(s) sur banc"));
        },
        QStringLiteral("« Scène distante rebranchée » in the history")));
    EXPECT_TRUE(attendreQue(
        [&] {
            return c()
                .appel({QStringLiteral("lire_terminal"), s_agents.firstKey()})
                .texte.contains(QStringLiteral("chantier"));
        },
        QStringLiteral("%1's screen as it was left").arg(s_agents.firstKey())));
    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the agents back at rest"));
    photo(QStringLiteral("AgentsSurUnHote-rebranches"));
}

TEST_F(AgentsSurUnHote, AHostSshCannotReachNamesTheAgentAndTheFailure)
{
    etape(QStringLiteral("harlunectl ouvrir_agent --cli claude --hote panne"));
    const auto sortie =
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                   QStringLiteral("--hote"), QStringLiteral("panne")});
    EXPECT_EQ(sortie.code, 1);
    const auto m =
        QRegularExpression(
            QStringLiteral(
                "^Claude Code ne démarre pas sur panne : ssh n'a pas pu s'y connecter \\((.+)\\)\\. "
                "Sa fenêtre s'appelle (\\S+)\\.$"))
            .match(sortie.texte);
    ASSERT_TRUE(m.hasMatch()) << sortie.texte.toStdString();
    EXPECT_TRUE(m.captured(1).contains(QStringLiteral("Connection refused"))) << m.captured(1).toStdString();
    EXPECT_TRUE(attendreQue([&] { return !agent(m.captured(2)).isEmpty(); },
                            QStringLiteral("the window %1 on the canvas").arg(m.captured(2))));
    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the canvas at rest"));
    photo(QStringLiteral("AgentsSurUnHote-panne"));
    QStringList locales;
    for (const QString &s : c().sessionsTmux())
        if (s.startsWith(QStringLiteral("harlune-")))
            locales.append(s);
    EXPECT_TRUE(locales.isEmpty()) << "started here: " << locales.join(u' ').toStdString();
    EXPECT_EQ(agents().size(), 3) << QJsonDocument(etat()).toJson().toStdString();
}

TEST_F(AgentsSurUnHote, ARemoteSceneShownAtTheQuitBringsItsAgentBack)
{
    etape(QStringLiteral("« nouvelle scene sur banc dans chantier », then a claude opened there"));
    ASSERT_EQ(
        c().appel({QStringLiteral("commande"), QStringLiteral("nouvelle scene sur banc dans chantier")}).code,
        0);
    ASSERT_TRUE(attendreQue(
        [&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("banc · chantier"); },
        QStringLiteral("the scene banc · chantier")));
    const auto sortie =
        c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    QString nom, tmux;
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto liste = agents();
            if (liste.size() != 1 || liste.first().second.isEmpty())
                return false;
            nom = liste.first().first;
            tmux = liste.first().second;
            return ecranSurLHote(tmux).contains(QStringLiteral("manual mode on"));
        },
        QStringLiteral("claude at its prompt in banc's scene"), 60000));
    EXPECT_TRUE(attendreQue(
        [&] {
            return sceneEnregistree().value(QStringLiteral("tmuxDistants")).toArray() == QJsonArray{tmux};
        },
        QStringLiteral("the scene's session in session.json")))
        << QJsonDocument(sceneEnregistree()).toJson().toStdString();

    etape(QStringLiteral("quit and start again, banc's scene shown: its claude back, joined"));
    const QStringList avant = sessionsSurLHote();
    ASSERT_TRUE(c().arreter());
    c().demarrer();
    c().fenetre();
    passerAccueil();
    ASSERT_TRUE(attendreQue(
        [&] {
            const auto liste = agents();
            return liste.size() == 1 && liste.first().second == tmux;
        },
        QStringLiteral("%1 back in banc's scene").arg(nom)))
        << QJsonDocument(etat()).toJson().toStdString();
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), QStringLiteral("banc · chantier"));
    EXPECT_EQ(sessionsSurLHote(), avant) << "nothing started anew on the host";
    EXPECT_TRUE(attendreQue([&] { return ecranSurLHote(tmux).contains(QStringLiteral("manual mode on")); },
                            QStringLiteral("its pane as it was left")));
    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the scene at rest"));
    photo(QStringLiteral("AgentsSurUnHote-scene-distante"));
}

// A session of the cockpit's kind running on banc that no scene holds (the agent of an older
// run, say): after a restart it is offered in « Sessions retrouvées », as one on this machine
// would be, and « Rebrancher » joins it on banc as it was left.
TEST_F(AgentsSurUnHote, ASessionOnTheHostNoSceneHoldsIsOfferedAfterARestart)
{
    etape(QStringLiteral("every window closed, the cockpit quits; banc keeps only a session no scene knows"));
    ASSERT_EQ(c().appel({QStringLiteral("fermer_tout")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("no agent left")))
        << QJsonDocument(etat()).toJson().toStdString();
    ASSERT_TRUE(c().arreter());
    const QString tmux = QStringLiteral("harlune-claude-5");
    const QStringList anciennes = sessionsSurLHote();
    QProcess nouvelle;
    nouvelle.setProcessEnvironment(s_serveur->environnementTmux());
    nouvelle.start(QStringLiteral("tmux"),
                   {QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), tmux,
                    QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("echo survivant-sur-banc; exec sleep 86400")});
    ASSERT_TRUE(nouvelle.waitForFinished(10000));
    ASSERT_EQ(nouvelle.exitCode(), 0) << nouvelle.readAllStandardError().toStdString();
    // The scenes' sessions end: what they recorded is gone, only the new one runs there.
    for (const QString &ancienne : anciennes)
        s_serveur->tmux({QStringLiteral("kill-session"), QStringLiteral("-t"), u'=' + ancienne});
    ASSERT_EQ(sessionsSurLHote(), QStringList{tmux});

    etape(QStringLiteral("started again: « Sessions retrouvées » offers banc's session"));
    c().demarrer();
    c().fenetre();
    passerAccueil();
    // What the scene shown reopens itself is closed, so that nothing lies over the card.
    for (const auto &[nom, t] : agents())
        if (t != tmux)
            c().appel({QStringLiteral("fermer"), nom});
    const QRect canvas(0, 40, 1440, 760);
    const auto rebrancher = rebrancherRetrouvee();
    ASSERT_TRUE(rebrancher) << QJsonDocument(etat()).toJson().toStdString()
                            << "\nbanc: " << sessionsSurLHote().join(u' ').toStdString();
    photo(QStringLiteral("AgentsSurUnHote-retrouvee"));
    for (const auto &[nom, t] : agents())
        EXPECT_NE(t, tmux) << "banc's session joined before it was asked";

    etape(QStringLiteral("« Rebrancher »: the session joined on banc, as it was left"));
    cliquer(rebrancher->x(), rebrancher->y());
    QString nom;
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const auto &[n, t] : agents())
                if (t == tmux)
                    nom = n;
            return !nom.isEmpty();
        },
        QStringLiteral("an agent on %1").arg(tmux)))
        << QJsonDocument(etat()).toJson().toStdString();
    EXPECT_EQ(agent(nom).value(QStringLiteral("hote")).toString(), QStringLiteral("banc"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return c()
                .appel({QStringLiteral("lire_terminal"), nom})
                .texte.contains(QStringLiteral("survivant-sur-banc"));
        },
        QStringLiteral("%1's screen as it was left").arg(nom)));
    EXPECT_EQ(QString::fromUtf8(
                  s_serveur->tmux({QStringLiteral("display-message"), QStringLiteral("-p"),
                                   QStringLiteral("-t"), tmux, QStringLiteral("#{pane_current_command}")}))
                  .trimmed(),
              QStringLiteral("sleep"))
        << "the session's program started anew on the host";
    attendreImmobile(canvas, QStringLiteral("the canvas at rest"));
    photo(QStringLiteral("AgentsSurUnHote-retrouvee-rebranchee"));
}

// A claude opened on banc from the main scene, while this machine has a folder of the same
// name with changes of its own: a text sent at once reaches it once it sits at its prompt, its
// card says it works while it streams its answer, and it stays in the scene it was opened from.
TEST_F(AgentsSurUnHote, AClaudeOnTheHostTakesATextAtOnceAndShowsItsWork)
{
    etape(QStringLiteral("a local ~/chantier with changes, its own scene, then back to the main scene"));
    const QString local = c().maison + QStringLiteral("/chantier");
    wxtest::depotGit(local, {{QStringLiteral("notes.txt"), "un\ndeux\ntrois\nquatre\n"}});
    wxtest::ecrireFichier(local + QStringLiteral("/notes.txt"), "un\ncinq\nsix\n");
    s_modeles->jouer({TourModele::parle(
                          QStringLiteral("histoire lente"),
                          QStringLiteral("Il était une fois un hôte lointain et un agent patient."), 14, 500),
                      TourModele::parle({}, QStringLiteral("Réponse par défaut."))});
    const QString sceneAvant = etat().value(QStringLiteral("scene")).toString();

    etape(QStringLiteral("claude opened on banc in ~/chantier, « raconte l'histoire lente » sent at once"));
    const QString nom = ouvrirSurBanc(QStringLiteral("claude"), QStringLiteral("Claude Code"));
    ASSERT_FALSE(nom.isEmpty());
    QElapsedTimer depuis;
    depuis.start();
    const auto envoi =
        c().appel({QStringLiteral("commande"), nom + QStringLiteral(", raconte l'histoire lente")});
    EXPECT_EQ(envoi.code, 0) << envoi.texte.toStdString();
    // Ready once its screen has been still for 3 s, as any agent there: the rule of a claude
    // of this machine, which has status hooks to wait for, held the text until 12 s of it.
    // Counted, as the cockpit counts, from the screen's last change: how long claude goes on
    // drawing after its prompt shows is the machine's speed.
    QElapsedTimer invite;
    QElapsedTimer immobile;
    QString ecran;
    qint64 immobileAvantTexte = -1;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QString tmux = tmuxDe(nom);
            if (tmux.isEmpty())
                return false;
            const QString vu = ecranSurLHote(tmux);
            if (!invite.isValid() && vu.contains(QStringLiteral("manual mode on")))
                invite.start();
            if (invite.isValid() && vu.contains(QStringLiteral("histoire lente"))) {
                immobileAvantTexte = immobile.elapsed();
                return true;
            }
            if (vu != ecran) {
                ecran = vu;
                immobile.start();
            }
            return false;
        },
        QStringLiteral("the text typed at %1's prompt on banc").arg(nom), 60000));
    EXPECT_LT(immobileAvantTexte, 9000)
        << "the text typed once claude's screen was still for " << immobileAvantTexte << " ms, "
        << invite.elapsed() << " ms after its prompt showed, " << depuis.elapsed() << " ms after it was sent";
    QStringList vus;
    ASSERT_TRUE(attendreQue(
        [&] {
            const QString a = activiteDe(nom);
            if (vus.isEmpty() || vus.last() != a)
                vus << a;
            for (const auto &r : s_modeles->requetes())
                if (!r.annexe && r.texte.contains(QStringLiteral("histoire lente")))
                    return true;
            return false;
        },
        QStringLiteral("the text reaching %1's model").arg(nom), 60000));

    etape(QStringLiteral("while the answer streams: the door says it works"));
    attendreQue(
        [&] {
            const QString a = activiteDe(nom);
            if (vus.last() != a)
                vus << a;
            return ecranSurLHote(tmuxDe(nom)).contains(QStringLiteral("agent patient"));
        },
        QStringLiteral("%1's answer on banc").arg(nom), 60000);
    EXPECT_TRUE(vus.contains(QStringLiteral("travaille"))) << vus.join(u' ').toStdString();
    photo(QStringLiteral("AgentsSurUnHote-travaille"));
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), sceneAvant);
    EXPECT_EQ(agent(nom).value(QStringLiteral("hote")).toString(), QStringLiteral("banc"));
}

// Two claudes opened on banc; the cockpit quits, the first one's session ends over there and
// no scene holds the second's (an older run's agent, say). Started again, « Rebrancher » brings
// the second back under the call sign it had, not under the first free one.
TEST_F(AgentsSurUnHote, ARejoinedSessionOnTheHostKeepsItsCallSign)
{
    etape(QStringLiteral("every window closed and banc emptied; two claudes opened on banc"));
    ASSERT_EQ(c().appel({QStringLiteral("fermer_tout")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("no agent left")));
    for (const QString &ancienne : sessionsSurLHote())
        s_serveur->tmux({QStringLiteral("kill-session"), QStringLiteral("-t"), u'=' + ancienne});
    QStringList noms, sessions;
    for (int i = 0; i < 2; ++i) {
        const QString nom = ouvrirSurBanc(QStringLiteral("claude"), QStringLiteral("Claude Code"));
        ASSERT_FALSE(nom.isEmpty());
        QString tmux;
        ASSERT_TRUE(attendreQue(
            [&] {
                tmux = tmuxDe(nom);
                return !tmux.isEmpty() && ecranSurLHote(tmux).contains(QStringLiteral("manual mode on"));
            },
            QStringLiteral("%1 at its prompt on banc").arg(nom), 60000));
        noms << nom;
        sessions << tmux;
    }
    ASSERT_NE(noms[0], noms[1]);

    etape(QStringLiteral("the cockpit quits; %1's session ends on banc, no scene holds %2's")
              .arg(noms[0], noms[1]));
    ASSERT_TRUE(c().arreter());
    s_serveur->tmux({QStringLiteral("kill-session"), QStringLiteral("-t"), u'=' + sessions[0]});
    ASSERT_EQ(sessionsSurLHote(), QStringList{sessions[1]});
    const QString fichier = c().support() + QStringLiteral("/session.json");
    QJsonObject doc = QJsonDocument::fromJson(wxtest::lireFichier(fichier)).object();
    QJsonArray scenes;
    for (const QJsonValue &scene : doc.value(QStringLiteral("scenes")).toArray()) {
        QJsonObject o = scene.toObject();
        o.insert(QStringLiteral("tmuxDistants"), QJsonArray());
        scenes.append(o);
    }
    doc.insert(QStringLiteral("scenes"), scenes);
    wxtest::ecrireFichier(fichier, QJsonDocument(doc).toJson());

    etape(QStringLiteral("started again: « Rebrancher » on banc's session"));
    c().demarrer();
    c().fenetre();
    passerAccueil();
    const QRect canvas(0, 40, 1440, 760);
    const auto rebrancher = rebrancherRetrouvee();
    ASSERT_TRUE(rebrancher) << QJsonDocument(etat()).toJson().toStdString();
    ASSERT_TRUE(agents().isEmpty()) << QJsonDocument(etat()).toJson().toStdString();
    photo(QStringLiteral("AgentsSurUnHote-indicatif-retrouvee"));
    cliquer(rebrancher->x(), rebrancher->y());
    QString nom;
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const auto &[n, t] : agents())
                if (t == sessions[1])
                    nom = n;
            return !nom.isEmpty();
        },
        QStringLiteral("an agent on %1").arg(sessions[1])))
        << QJsonDocument(etat()).toJson().toStdString();
    EXPECT_EQ(nom.toStdString(), noms[1].toStdString())
        << "it went by " << noms[1].toStdString() << " before the restart";
    EXPECT_EQ(agent(nom).value(QStringLiteral("hote")).toString(), QStringLiteral("banc"));
    attendreImmobile(canvas, QStringLiteral("the canvas at rest"));
    photo(QStringLiteral("AgentsSurUnHote-indicatif-rebranche"));
}

} // namespace
