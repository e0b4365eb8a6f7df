#include "journeys/BusPrives.h"
#include "journeys/Parcours.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

// The user leaves the cockpit alone: after a minute without input (the night's short test
// threshold) it goes into night mode and takes logind's idle inhibitor; quit by SIGTERM during
// the night it saves the night log and exits cleanly; relaunched two hours later, it closes the
// night into a morning report shown as a card in the waiting stack, whose row in the aviary says
// it is to be read, and the heartbeat says there is news. The desktop's buses are private ones, with
// python-dbusmock's notification daemon and logind.
namespace {

wxtest::BureauPrive s_bureau;
std::unique_ptr<QProcess> s_logind;
QString s_journaux;

QString lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class VeilleDeNuit : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        if (!s_bureau.ouvrir())
            return;
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            for (const char *v : {"WX_JOBS_FAST", "WX_RELAIS_FAST", "WX_VEILLEUSE_FAST"})
                k.env.insert(QString::fromLatin1(v), QStringLiteral("1"));
            s_journaux = k.racine.path();
            s_bureau.brancher(k.env, s_journaux + QStringLiteral("/notifications.log"));
            s_logind = wxtest::maquette(k.env,
                                        {QStringLiteral("--system"), QStringLiteral("--template"),
                                         QStringLiteral("logind"), QStringLiteral("-l"),
                                         s_journaux + QStringLiteral("/logind.log")},
                                        QStringLiteral("org.freedesktop.login1"), true);
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_bureau.fermer({s_logind.get()});
        s_logind.reset();
    }
    void SetUp() override
    {
        if (!s_bureau.notifications || !s_logind)
            GTEST_SKIP() << "dbus-daemon and python3-dbusmock come with scripts/install-deps --tests";
        Parcours::SetUp();
    }
    QJsonObject session()
    {
        return QJsonDocument::fromJson(lire(c().support() + QStringLiteral("/session.json")).toUtf8())
            .object();
    }
};

TEST_F(VeilleDeNuit, AMinuteAloneBringsTheNightAndTheNextLaunchTellsIt)
{
    passerAccueil();
    etape(QStringLiteral("nobody touches anything for a minute"));
    ASSERT_TRUE(attendreQue(
        [&] {
            return c().historique().contains(
                QStringLiteral("☾ La volerie passe en veilleuse — elle prépare, rien ne part."));
        },
        QStringLiteral("night mode entered"), 180000));
    EXPECT_TRUE(attendreQue(
        [&] { return lire(s_journaux + QStringLiteral("/logind.log")).contains(QStringLiteral("Inhibit")); },
        QStringLiteral("logind's Inhibit called")));
    EXPECT_TRUE(
        lire(s_journaux + QStringLiteral("/logind.log")).contains(QStringLiteral("\"idle\" \"Harlune\"")))
        << lire(s_journaux + QStringLiteral("/logind.log")).toStdString();
    photo(QStringLiteral("VeilleDeNuit-veilleuse"));

    etape(QStringLiteral("kill -TERM during the night"));
    ASSERT_TRUE(c().arreter());
    EXPECT_EQ(c().cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(c().cockpit.exitCode(), 0);
    QJsonObject s = session();
    ASSERT_TRUE(s.value(QStringLiteral("nightLog")).isObject()) << "the night log saved";

    etape(QStringLiteral("the night began two hours ago, and a green light waits in it"));
    QJsonObject nuit = s.value(QStringLiteral("nightLog")).toObject();
    nuit.insert(QStringLiteral("start"), nuit.value(QStringLiteral("start")).toDouble() - 7200);
    nuit.insert(QStringLiteral("greenLightsWaiting"), QJsonArray{QStringLiteral("Pousser la branche")});
    s.insert(QStringLiteral("nightLog"), nuit);
    {
        QFile f(c().support() + QStringLiteral("/session.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(s).toJson());
    }
    c().demarrer();
    c().fenetre();
    ASSERT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("☀ Retour de veille : 1 à approuver.")); },
        QStringLiteral("the morning report's line")));
    EXPECT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("☀ Retour de veille — il y a du neuf.")); },
        QStringLiteral("the heartbeat's return line")));
    EXPECT_TRUE(attendreQue([&] { return !session().contains(QStringLiteral("nightLog")); },
                            QStringLiteral("the closed night gone from the session")));
    // The welcome goes once the window takes the key; the door photographs nothing before.
    const QString monde = c().maison + QStringLiteral("/monde.png");
    ASSERT_TRUE(attendreQue(
        [&] {
            passerAccueil();
            return c().appel({QStringLiteral("capture"), QStringLiteral("--chemin"), monde}).code == 0;
        },
        QStringLiteral("the welcome gone")));
    etape(QStringLiteral("the morning report's card at the foot of the window, in the waiting stack"));
    EXPECT_TRUE(attendreQue(
        [&] {
            return !lireMots(QRect(300, 400, 840, 420),
                             {QStringLiteral("Retour"), QStringLiteral("de"), QStringLiteral("veille")})
                        .isEmpty();
        },
        QStringLiteral("« Retour de veille » above the console")));
    photo(QStringLiteral("VeilleDeNuit-rapport"));

    etape(QStringLiteral("the aviary: the report's row tells it is to be read, down there"));
    touches(QStringLiteral("ctrl+shift+l"));
    EXPECT_TRUE(
        attendreQue([&] { return !lireMots(QRect(1100, 30, 340, 200), {QStringLiteral("LIRE")}).isEmpty(); },
                    QStringLiteral("« À LIRE » under the report's title in the aviary")));
    photo(QStringLiteral("VeilleDeNuit-voliere"));
}

} // namespace
