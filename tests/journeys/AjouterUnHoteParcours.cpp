#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A newcomer adds an SSH host from the settings whose destination begins with a dash: ssh would
// take it for an option, and the hosts list leaves such a host out when it reads the file. The
// form must say so and write nothing, instead of clearing itself as if the host were added.
namespace {

class AjouterUnHote : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.reglerLangue(QStringLiteral("fr"));
            // One host of the ssh config, so that the Tab order to the form is the known one.
            QDir().mkpath(k.maison + QStringLiteral("/.ssh"));
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.ssh/config"),
                                  "Host atelier\n  HostName atelier.example\n  User moi\n");
        });
    }

    // The settings window (opened with Ctrl+, when it is not showing) on its SSH page, at rest.
    QString pageSSH(QRect &f)
    {
        QString id = fenetreVisible(titreReglages);
        if (id.isEmpty()) {
            touches(QStringLiteral("ctrl+comma"));
            id = attendreFenetre(titreReglages, QStringLiteral("the settings window shown"));
        }
        if (id.isEmpty())
            return {};
        f = cadreFenetre(id);
        if (!attendreImmobile(f, QStringLiteral("the settings window drawn")))
            return {};
        // Through the Ravinel row, so that the SSH row always redraws the page, wherever it was.
        for (const int rang : {2, 1}) {
            const QImage avant = photo(QStringLiteral("attente"));
            cliquer(f.x() + 100, f.y() + 62 + 36 * rang);
            if (!attendreDessin(avant, QRect(f.x() + 200, f.y() + 16, 460, 60), QStringLiteral("the page's heading")))
                return {};
        }
        return attendreImmobile(f, QStringLiteral("the SSH page at rest")) ? id : QString();
    }
    // The scenes the session file holds.
    static QJsonArray scenesEnregistrees()
    {
        return QJsonDocument::fromJson(wxtest::lireFichier(c().support() + QStringLiteral("/session.json")))
            .object()
            .value(QStringLiteral("scenes"))
            .toArray();
    }

    void ecrireDans(const QString &id, const QString &texte)
    {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("type"),
                 QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("--"), texte});
    }
    void appuyerDans(const QString &id, const QString &touche)
    {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"), touche});
    }
};

TEST_F(AjouterUnHote, ADestinationBeginningWithADashIsRefusedAndNothingIsWritten)
{
    passerAccueil();
    etape(QStringLiteral("Ctrl+, then the Serveurs SSH row"));
    QRect f;
    const QString id = pageSSH(f);
    ASSERT_FALSE(id.isEmpty());

    etape(QStringLiteral("the add form: banc, -oProxyCommand=…, Ajouter"));
    for (int i = 0; i < 4; ++i)
        appuyerDans(id, QStringLiteral("Tab"));
    ecrireDans(id, QStringLiteral("banc"));
    appuyerDans(id, QStringLiteral("Tab"));
    ecrireDans(id, QStringLiteral("-oProxyCommand=touch pris"));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the form filled")));
    const QRect page(f.x() + 211, f.y() + 66, f.width() - 235, f.height() - 80);
    const QImage avant = photo(QStringLiteral("attente"));
    appuyerDans(id, QStringLiteral("Tab"));
    appuyerDans(id, QStringLiteral("Tab"));
    appuyerDans(id, QStringLiteral("space"));
    // Either the refusal's sentence or the emptied form redraws the page; the file is written
    // before either shows.
    ASSERT_TRUE(attendreDessin(avant, page, QStringLiteral("the form's answer drawn")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the form's answer at rest")));
    photo(QStringLiteral("AjouterUnHote-refus"));
    const QByteArray hotes = wxtest::lireFichier(c().maison + QStringLiteral("/.config/harlune/hotes.json"));
    EXPECT_FALSE(hotes.contains("ProxyCommand")) << hotes.toStdString();
    EXPECT_FALSE(QFile::exists(c().maison + QStringLiteral("/pris")));
}

// The row's « Nouvelle scène » opens a scene on that host, as the scene menu's entry does.
TEST_F(AjouterUnHote, TheRowsNewSceneButtonOpensASceneOnTheHost)
{
    passerAccueil();
    etape(QStringLiteral("the SSH page, then « Nouvelle scène » on atelier's row"));
    QRect f;
    ASSERT_FALSE(pageSSH(f).isEmpty());
    photo(QStringLiteral("AjouterUnHote-nouvelle-scene"));
    // The row's last button, right-aligned on the page beside the probe's « Tester ».
    cliquer(f.right() - 94, f.y() + 180);
    QJsonObject scene;
    ASSERT_TRUE(attendreQue(
        [&] {
            for (const QJsonValue &s : scenesEnregistrees())
                if (s[QStringLiteral("hote")].toString() == QStringLiteral("atelier"))
                    scene = s.toObject();
            return !scene.isEmpty();
        },
        QStringLiteral("a scene on atelier in session.json")));
    photo(QStringLiteral("AjouterUnHote-scene-ouverte"));
    EXPECT_EQ(QJsonDocument::fromJson(wxtest::lireFichier(c().support() + QStringLiteral("/session.json")))
                  .object()
                  .value(QStringLiteral("sceneActive"))
                  .toString(),
              scene.value(QStringLiteral("id")).toString());
}

} // namespace
