#include "journeys/Parcours.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// A newcomer adds an SSH host from the settings whose destination begins with a dash: ssh would
// take it for an option, and the hosts list leaves such a host out when it reads the file. The
// form must say so and write nothing, instead of clearing itself as if the host were added.
namespace {

const QString titreReglagesHote = QStringLiteral("^R.*glages$");

class AjouterUnHote : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            const QString reglages = k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json");
            QJsonObject valeurs = QJsonDocument::fromJson(wxtest::lireFichier(reglages)).object();
            valeurs.insert(QStringLiteral("appLanguage"), QStringLiteral("fr"));
            QDir().mkpath(k.maison + QStringLiteral("/.config/Wexmoor"));
            wxtest::ecrireFichier(reglages, QJsonDocument(valeurs).toJson());
            // One host of the ssh config, so that the Tab order to the form is the known one.
            QDir().mkpath(k.maison + QStringLiteral("/.ssh"));
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.ssh/config"),
                                  "Host atelier\n  HostName atelier.example\n  User moi\n");
        });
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
    touches(QStringLiteral("ctrl+comma"));
    const QString id = attendreFenetre(titreReglagesHote, QStringLiteral("the settings window shown"));
    ASSERT_FALSE(id.isEmpty());
    const QRect f = cadreFenetre(id);
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the settings window drawn")));
    const QRect entete(f.x() + 200, f.y() + 16, 460, 60);
    QImage avant = photo(QStringLiteral("attente"));
    cliquer(f.x() + 100, f.y() + 62 + 36);
    ASSERT_TRUE(attendreDessin(avant, entete, QStringLiteral("the SSH page")));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the SSH page at rest")));

    etape(QStringLiteral("the add form: banc, -oProxyCommand=…, Ajouter"));
    for (int i = 0; i < 4; ++i)
        appuyerDans(id, QStringLiteral("Tab"));
    ecrireDans(id, QStringLiteral("banc"));
    appuyerDans(id, QStringLiteral("Tab"));
    ecrireDans(id, QStringLiteral("-oProxyCommand=touch pris"));
    ASSERT_TRUE(attendreImmobile(f, QStringLiteral("the form filled")));
    const QRect page(f.x() + 211, f.y() + 66, f.width() - 235, f.height() - 80);
    avant = photo(QStringLiteral("attente"));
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

} // namespace
