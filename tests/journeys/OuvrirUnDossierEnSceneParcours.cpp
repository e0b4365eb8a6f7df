#include "journeys/Parcours.h"

#include "support/Attente.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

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
    etape(QStringLiteral("harlunectl aller_scene « Scène principale »"));
    const auto aller = c().appel({QStringLiteral("aller_scene"), QStringLiteral("Scène principale")});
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

} // namespace
