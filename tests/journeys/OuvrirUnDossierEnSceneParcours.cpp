#include "journeys/Parcours.h"

#include "support/Attente.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

// A user opens claude in a project folder from the command line: the cockpit makes that
// folder's scene and enters it; going back to the main scene hides the terminal without
// ending its tmux session, and coming back shows it. After the cockpit is stopped and started
// again, closing the welcome puts the same tmux session back in the folder's scene.
namespace {

const QString prompt = QStringLiteral("Faux agent pret");

class SceneDossier : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) { QDir().mkpath(k.maison + "/projets/alpha"); });
    }

    // The session file as the cockpit last wrote it.
    QJsonObject session()
    {
        QFile f(c().support() + QStringLiteral("/session.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QJsonObject sceneNommee(const QJsonObject &s, const QString &nom)
    {
        for (const QJsonValue &v : s.value(QStringLiteral("scenes")).toArray())
            if (v.toObject().value(QStringLiteral("nom")).toString() == nom)
                return v.toObject();
        return {};
    }
    static QStringList textes(const QJsonValue &v)
    {
        QStringList r;
        for (const QJsonValue &x : v.toArray())
            r << x.toString();
        return r;
    }
    QString pidDuPanneau(const QString &tmux)
    {
        return c().tmux({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                         QStringLiteral("=") + tmux + QStringLiteral(":"), QStringLiteral("#{pane_pid}")})
            .trimmed();
    }
    QStringList ailleurs()
    {
        QStringList r;
        for (const QJsonValue &a : etat().value(QStringLiteral("ailleurs")).toArray())
            r << a.toObject().value(QStringLiteral("nom")).toString() + u'@' +
                     a.toObject().value(QStringLiteral("scene")).toString();
        return r;
    }

    // The arguments of the latest start of that session's fake agent (a restart counts its
    // session ids from 1 again, so one journal may hold several starts).
    QStringList argvDe(const QString &session)
    {
        QFile f(c().journal + u'/' + session + QStringLiteral(".jsonl"));
        QStringList argv;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &l : f.readAll().split('\n'))
                if (const QJsonValue v = QJsonDocument::fromJson(l).object().value(QStringLiteral("argv")); v.isArray())
                    argv = textes(v);
        return argv;
    }

    static inline QString s_nom, s_tmux, s_pid;
};

TEST_F(SceneDossier, ClaudeOpenedInAFolderEntersThatFoldersScene)
{
    passerAccueil();
    etape(QStringLiteral("harlunectl ouvrir_agent --cli claude --dossier ~/projets/alpha"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--dossier"), QStringLiteral("~/projets/alpha")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    EXPECT_TRUE(sortie.texte.contains(QStringLiteral("alpha"))) << sortie.texte.toStdString();
    s_nom = premierAgentPret(QStringLiteral("claude in alpha"));
    ASSERT_FALSE(s_nom.isEmpty());
    s_tmux = tmuxDe(s_nom);
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(etat().value(QStringLiteral("dossier")).toString(), c().maison + QStringLiteral("/projets/alpha"));

    etape(QStringLiteral("the session file holds the folder's scene, active, with its terminal and tmux session"));
    ASSERT_TRUE(attendreQue(
        [&] { return textes(sceneNommee(session(), QStringLiteral("alpha")).value(QStringLiteral("tmuxLocaux"))).contains(s_tmux); },
        QStringLiteral("scene alpha saved with %1").arg(s_tmux)));
    const QJsonObject s = session();
    const QJsonObject alpha = sceneNommee(s, QStringLiteral("alpha"));
    EXPECT_EQ(s.value(QStringLiteral("sceneActive")).toString(), alpha.value(QStringLiteral("id")).toString());
    EXPECT_EQ(alpha.value(QStringLiteral("dossier")).toString(), c().maison + QStringLiteral("/projets/alpha"));
    EXPECT_EQ(alpha.value(QStringLiteral("id")).toString().size(), 36);
    EXPECT_EQ(textes(alpha.value(QStringLiteral("terminaux"))), QStringList{sessionDe(s_nom)});
    EXPECT_TRUE(alpha.value(QStringLiteral("vueLe")).isDouble());
    for (const char *cle : {"agents", "epingles", "positions", "tailles", "plan", "planAuto", "tmuxDistants", "filsLocaux"})
        EXPECT_TRUE(alpha.contains(QLatin1StringView(cle))) << cle;
    EXPECT_FALSE(alpha.contains(QStringLiteral("hote")));
    photo(QStringLiteral("SceneDossier-alpha"));
}

TEST_F(SceneDossier, TheMainSceneHidesTheTerminalAndItsSessionLivesOn)
{
    ASSERT_FALSE(s_tmux.isEmpty()) << "the first case opened no terminal";
    etape(QStringLiteral("harlunectl aller_scene principale: the main scene by its id"));
    const auto aller = c().appel({QStringLiteral("aller_scene"), QStringLiteral("principale")});
    ASSERT_EQ(aller.code, 0) << aller.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return agents().isEmpty(); }, QStringLiteral("no agent in the main scene")));
    EXPECT_EQ(ailleurs(), QStringList{s_nom + QStringLiteral("@alpha")});
    EXPECT_TRUE(c().sessionsTmux().contains(s_tmux));
    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the terminal faded out"));
    photo(QStringLiteral("SceneDossier-principale"));

    etape(QStringLiteral("harlunectl aller_scene alpha"));
    const auto retour = c().appel({QStringLiteral("aller_scene"), QStringLiteral("alpha")});
    ASSERT_EQ(retour.code, 0) << retour.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return tmuxDe(s_nom) == s_tmux; }, QStringLiteral("%1 back in alpha").arg(s_nom)));
    EXPECT_TRUE(ecranDe(s_nom).contains(prompt));
    photo(QStringLiteral("SceneDossier-retour"));

    etape(QStringLiteral("a scene nobody has"));
    const auto inconnue = c().appel({QStringLiteral("aller_scene"), QStringLiteral("nulle-part")});
    EXPECT_TRUE(inconnue.texte.contains(QStringLiteral("nulle-part"))) << inconnue.texte.toStdString();
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), QStringLiteral("alpha"));
}

TEST_F(SceneDossier, AfterARestartTheWelcomesCloseReattachesTheSameSession)
{
    ASSERT_FALSE(s_tmux.isEmpty()) << "the first case opened no terminal";
    s_pid = pidDuPanneau(s_tmux);
    ASSERT_FALSE(s_pid.isEmpty());
    etape(QStringLiteral("SIGTERM, the tmux session lives on"));
    ASSERT_TRUE(c().arreter());
    EXPECT_TRUE(c().sessionsTmux().contains(s_tmux));

    etape(QStringLiteral("started again, the welcome closed"));
    c().demarrer();
    c().fenetre();
    passerAccueil();
    ASSERT_TRUE(attendreQue([&] { return tmuxDe(premierAgentPret(QStringLiteral("the agent back"))) == s_tmux; },
                            QStringLiteral("%1 back in the active scene").arg(s_tmux)));
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(pidDuPanneau(s_tmux), s_pid) << "the same session, not a new one";
    EXPECT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("• Scène rebranchée : 1 session(s)")); },
                            QStringLiteral("« Scène rebranchée : 1 session(s) » in the history")));
    photo(QStringLiteral("SceneDossier-rebranchee"));
}

TEST_F(SceneDossier, AGoneSessionWithAKnownThreadStartsAgainResumingIt)
{
    ASSERT_FALSE(s_tmux.isEmpty()) << "the first case opened no terminal";
    etape(QStringLiteral("claude's transcript of the conversation it was started with"));
    const QStringList argv = argvDe(sessionDe(premierAgentPret(QStringLiteral("the agent of alpha"))));
    const qsizetype i = argv.indexOf(QStringLiteral("--session-id"));
    ASSERT_GE(i, 0) << argv.join(u' ').toStdString();
    const QString fil = argv.value(i + 1);
    QString projet = c().maison + QStringLiteral("/projets/alpha");
    projet.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("-"));
    const QString transcript = c().maison + QStringLiteral("/.claude/projects/") + projet + u'/' + fil + ".jsonl";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(transcript).path()));
    QFile f(transcript);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{}\n");
    f.close();
    // Old enough that the start-up's look for a recent outside conversation passes it by: the
    // scene's own re-attachment is what resumes it.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    f.close();

    etape(QStringLiteral("away and back: the scene remembers the thread of its session"));
    for (const QString &scene : {QStringLiteral("Scène principale"), QStringLiteral("alpha")})
        ASSERT_EQ(c().appel({QStringLiteral("aller_scene"), scene}).code, 0);
    ASSERT_TRUE(attendreQue(
        [&] {
            return sceneNommee(session(), QStringLiteral("alpha")).value(QStringLiteral("filsLocaux")).toObject().value(s_tmux) ==
                   fil;
        },
        QStringLiteral("the thread %1 saved for %2").arg(fil, s_tmux)));

    etape(QStringLiteral("the cockpit stopped and the tmux session ended"));
    ASSERT_TRUE(c().arreter());
    c().tmux({QStringLiteral("kill-session"), QStringLiteral("-t"), QStringLiteral("=") + s_tmux});
    ASSERT_FALSE(c().sessionsTmux().contains(s_tmux));

    etape(QStringLiteral("started again, the welcome closed: the session starts again with --resume"));
    c().demarrer();
    c().fenetre();
    passerAccueil();
    const QString nom = premierAgentPret(QStringLiteral("the agent started again"));
    ASSERT_FALSE(nom.isEmpty());
    EXPECT_EQ(tmuxDe(nom), s_tmux);
    const QStringList relance = argvDe(sessionDe(nom));
    const qsizetype r = relance.indexOf(QStringLiteral("--resume"));
    ASSERT_GE(r, 0) << relance.join(u' ').toStdString();
    EXPECT_EQ(relance.value(r + 1), fil);
    EXPECT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("• Fil repris : 1 conversation(s)")); },
                            QStringLiteral("« Fil repris : 1 conversation(s) » in the history")));
    photo(QStringLiteral("SceneDossier-reprise"));
}

TEST_F(SceneDossier, AFolderNamedInTwoHundredCharactersKeepsItsNameAndTheConsoleItsField)
{
    const QString nom = QStringLiteral("projet-") + QString(193, u'x');
    ASSERT_EQ(nom.size(), 200);
    const QString dossier = c().maison + QStringLiteral("/projets/") + nom;
    ASSERT_TRUE(QDir().mkpath(dossier));
    etape(QStringLiteral("harlunectl ouvrir_agent --cli claude --dossier <a 200-character folder>"));
    QStringList avant;
    for (const auto &[n, tmux] : agents())
        avant << n;
    const auto ouvert = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
                                   QStringLiteral("--dossier"), dossier});
    ASSERT_EQ(ouvert.code, 0) << ouvert.texte.toStdString();
    ASSERT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == nom; },
                            QStringLiteral("the scene of the long folder")));
    ASSERT_FALSE(nouvelAgent(avant).isEmpty());
    EXPECT_TRUE(attendreQue([&] { return !sceneNommee(session(), nom).isEmpty(); },
                            QStringLiteral("the whole name in session.json")));
    attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest"));
    photo(QStringLiteral("SceneDossier-nom-long"));

    etape(QStringLiteral("an order typed in the console still goes: « va a la scene alpha »"));
    commander(QStringLiteral("va a la scene alpha"));
    EXPECT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("alpha"); },
                            QStringLiteral("back in alpha")));
}

// The folder panel's own Ctrl+L shows its path field; the path typed there takes the panel into
// that folder, and « Ouvrir la scène » opens it though no row of the (empty) list was picked.
TEST_F(SceneDossier, AFolderPathTypedInThePanelOpensItsScene)
{
    const QString beta = c().maison + QStringLiteral("/projets/beta");
    ASSERT_TRUE(QDir().mkpath(beta));
    etape(QStringLiteral("the palette's « Nouvelle scène… »: the folder panel"));
    touches(QStringLiteral("ctrl+shift+Escape ctrl+k"));
    taper(QStringLiteral("Nouvelle sc"));
    attendreImmobile(QRect(262, 440, 718, 395), QStringLiteral("the palette's rows"));
    touches(QStringLiteral("Tab"));
    attendreImmobile(QRect(262, 440, 718, 395), QStringLiteral("the row highlighted"));
    photo(QStringLiteral("SceneDossier-palette"));
    touches(QStringLiteral("Return"));
    attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the folder panel at rest"));
    photo(QStringLiteral("SceneDossier-panneau"));

    etape(QStringLiteral("Ctrl+L in the panel: its path field, where ~/projets/beta is typed"));
    const qint64 depuis = marqueErreurs();
    touches(QStringLiteral("ctrl+l"));
    attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the path field shown"));
    photo(QStringLiteral("SceneDossier-champ-chemin"));
    taper(beta);
    touches(QStringLiteral("Return"));
    attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the panel in beta"));
    photo(QStringLiteral("SceneDossier-panneau-beta"));
    etape(QStringLiteral("« Ouvrir la scène »"));
    cliquer(894, 625);
    EXPECT_TRUE(attendreQue([&] { return etat().value(QStringLiteral("scene")).toString() == QStringLiteral("beta"); },
                            QStringLiteral("the scene of the typed folder")))
        << erreursDepuis(depuis).toStdString();
    EXPECT_TRUE(attendreQue([&] { return c().historique().contains(QStringLiteral("• Scène-dossier créée : beta")); },
                            QStringLiteral("« Scène-dossier créée : beta » in the history")));
    photo(QStringLiteral("SceneDossier-beta"));
}

} // namespace
