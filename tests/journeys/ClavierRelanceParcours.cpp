#include "journeys/Parcours.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A user starts the cockpit again with an agent left running: its session comes back with the
// scene and its card takes the focus again. When tmux answers late, after the user has already
// clicked the console, the keys typed there stay in the console; when the user waited, the
// agent's terminal has the keyboard, as before the restart.
namespace {

class ClavierRelance : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            // The cockpit's tmux: the look it takes before re-attaching a scene's sessions waits
            // while the valve exists, until the journey opens it.
            const QString bin = k.racine.path() + QStringLiteral("/tmux-vanne");
            s_vanne = k.racine.path() + QStringLiteral("/vanne");
            QDir().mkpath(bin);
            const QString tmux = QStandardPaths::findExecutable(QStringLiteral("tmux"));
            wxtest::ecrireFichier(bin + QStringLiteral("/tmux"),
                                  "#!/bin/sh\nif [ \"$1\" = list-panes ] && [ -p '" + s_vanne.toUtf8() +
                                      "' ]; then read ligne < '" + s_vanne.toUtf8() + "'; fi\nexec '" +
                                      tmux.toUtf8() + "' \"$@\"\n");
            QFile::setPermissions(bin + QStringLiteral("/tmux"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            k.env.insert(QStringLiteral("PATH"), bin + u':' + k.env.value(QStringLiteral("PATH")));
        });
    }

    // Quits and starts the cockpit again, the valve closed when `retenir`, and dismisses the
    // welcome, which asks tmux for the scene's sessions.
    void relancer(bool retenir)
    {
        ASSERT_TRUE(c().arreter());
        if (retenir) {
            ASSERT_EQ(::mkfifo(s_vanne.toLocal8Bit().constData(), 0600), 0);
        }
        c().demarrer();
        c().fenetre();
        ASSERT_TRUE(attendreQue(
            [&] {
                const QImage ecran = photo(QStringLiteral("attente"));
                return !ecran.isNull() && ecran.pixelColor(700, 12) != QColor(Qt::black);
            },
            QStringLiteral("the window drawn again")));
        passerAccueil();
    }

    // Opens the valve once tmux's look waits on it: a writer opens only while a reader waits.
    bool ouvrirLaVanne()
    {
        int fd = -1;
        const bool attend = attendreQue([&] { return (fd = ::open(s_vanne.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK)) >= 0; },
                                        QStringLiteral("tmux's look waiting at the valve"));
        ::unlink(s_vanne.toLocal8Bit().constData());
        if (!attend)
            return false;
        const bool ecrit = ::write(fd, "\n", 1) == 1;
        ::close(fd);
        return ecrit;
    }

    // The agent is back: the door lists it and its card has come to rest on the canvas.
    void attendreLeRetour()
    {
        ASSERT_TRUE(attendreQue([&] { return agents().size() == 1; }, QStringLiteral("the agent back in the door's list")));
        ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), QRect(0, 60, 1440, 30), 150) > 60; },
                                QStringLiteral("its card's header drawn")));
        ASSERT_TRUE(attendreImmobile(QRect(0, 40, 1440, 52), QStringLiteral("its card at rest")));
    }

    qsizetype dits(const QString &debut)
    {
        const QStringList lignes = c().ditsParLaVoix();
        return std::count_if(lignes.begin(), lignes.end(), [&](const QString &l) { return l.startsWith(debut); });
    }

    static inline QString s_vanne;
    static inline QString s_agent;
};

TEST_F(ClavierRelance, AnAgentIsOpenedBeforeTheRestart)
{
    passerAccueil();
    etape(QStringLiteral("an agent opened through the door"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    s_agent = nouvelAgent({});
    ASSERT_FALSE(s_agent.isEmpty());
}

TEST_F(ClavierRelance, KeysTypedInTheConsoleBeforeTmuxAnswersStayInTheConsole)
{
    ASSERT_FALSE(s_agent.isEmpty());
    etape(QStringLiteral("the cockpit started again, tmux slow to answer"));
    relancer(true);
    etape(QStringLiteral("a click in the console while the agent's session is not back yet"));
    cliquer(560, 860);
    ASSERT_TRUE(ouvrirLaVanne());
    attendreLeRetour();
    photo(QStringLiteral("ClavierRelance-retour-tardif"));

    etape(QStringLiteral("« organise en grille » typed and Return, without clicking again"));
    const qsizetype avant = dits(QStringLiteral("En grille"));
    taper(QStringLiteral("organise en grille"));
    touches(QStringLiteral("Return"));
    EXPECT_TRUE(attendreQue([&] { return dits(QStringLiteral("En grille")) > avant; },
                            QStringLiteral("the console's order carried out")))
        << s_agent.toStdString() << "'s pane: " << ecranDe(s_agent).right(300).toStdString();
    EXPECT_FALSE(ecranDe(s_agent).contains(QStringLiteral("organise"))) << "the keys went into the agent's pane";
    photo(QStringLiteral("ClavierRelance-console"));
}

TEST_F(ClavierRelance, AfterARestartLeftAloneTheAgentsTerminalHasTheKeyboard)
{
    ASSERT_FALSE(s_agent.isEmpty());
    etape(QStringLiteral("the cockpit started again, nothing touched while the agent comes back"));
    relancer(false);
    attendreLeRetour();
    ASSERT_TRUE(attendreQue([&] { return ecranDe(s_agent).contains(QStringLiteral("Faux agent pret")); },
                            QStringLiteral("the agent's prompt in its pane")));
    etape(QStringLiteral("a word typed lands in the agent's pane"));
    taper(QStringLiteral("colibri"));
    EXPECT_TRUE(attendreQue([&] { return ecranDe(s_agent).contains(QStringLiteral("colibri")); },
                            QStringLiteral("« colibri » in the agent's pane")));
    photo(QStringLiteral("ClavierRelance-terminal"));
}

} // namespace
