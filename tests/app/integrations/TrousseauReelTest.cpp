// The secrets against a real Secret Service: gnome-keyring on a bus of its own, reached by a
// program built as the cockpit's main builds its state (the test runner never reads the
// keychain itself).
#include "support/Attente.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"
#include "support/TrousseauPrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TrousseauReel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        trousseau = std::make_unique<wxtest::TrousseauPrive>(dossier.path() + QStringLiteral("/home"));
        QDir().mkpath(trousseau->home + QStringLiteral("/brelvo"));
        if (const QString raison = trousseau->demarrer(); !raison.isEmpty())
            GTEST_SKIP() << "pas de Secret Service de test : " << raison.toStdString();
    }
    void TearDown() override
    {
        if (essai.state() != QProcess::NotRunning) {
            essai.closeWriteChannel();
            if (!essai.waitForFinished(10000))
                essai.kill();
        }
    }

    QProcessEnvironment environnement() const
    {
        QProcessEnvironment env = trousseau->environnement();
        env.remove(QStringLiteral("WX_TROUSSEAU_OFF"));
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), trousseau->home + QStringLiteral("/etat"));
        return env;
    }

    void lancer(QProcessEnvironment env)
    {
        essai.setProcessEnvironment(env);
        essai.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        essai.start(wxtest::buildDir() + QStringLiteral("/bin/essai-secrets"));
        ASSERT_TRUE(essai.waitForStarted());
        ASSERT_EQ(ligneSuivante(), QStringLiteral("pret"));
    }

    // The program's next line, awaited.
    QString ligneSuivante(int ms = 20000)
    {
        wxtest::attendre(
            [&] {
                recu += essai.readAllStandardOutput();
                return recu.contains('\n') || essai.state() == QProcess::NotRunning;
            },
            ms);
        const qsizetype fin = recu.indexOf('\n');
        if (fin < 0)
            return {};
        const QString ligne = QString::fromUtf8(recu.first(fin));
        recu.remove(0, fin + 1);
        return ligne;
    }
    QString demander(const QString &ordre)
    {
        essai.write((ordre + u'\n').toUtf8());
        return ligneSuivante();
    }

    QString cheminEnv() const { return trousseau->home + QStringLiteral("/brelvo/.env"); }
    void poserEnv(const QByteArray &texte) const { wxtest::ecrireFichier(cheminEnv(), texte); }
    QByteArray env() const { return wxtest::lireFichier(cheminEnv()); }

    QTemporaryDir dossier;
    std::unique_ptr<wxtest::TrousseauPrive> trousseau;
    QProcess essai;
    QByteArray recu;
};

// The second write replaces the first item; every line of the key in the key file, even a
// duplicate the user left there, is blanked once the keychain gives the token back.
TEST_F(TrousseauReel, WritingATokenTwiceLeavesOneItemAndBlanksEveryKeyFileLine)
{
    poserEnv("LINEAR_API_KEY=ancien\nLINEAR_TEAM_KEY=KTR\nLINEAR_API_KEY=plus-ancien\n");
    lancer(environnement());
    EXPECT_EQ(demander(QStringLiteral("persister LINEAR_API_KEY=premier")), QStringLiteral("persiste"));
    EXPECT_EQ(demander(QStringLiteral("persister LINEAR_API_KEY=second LINEAR_TEAM_KEY=OPS")), QStringLiteral("persiste"));
    EXPECT_EQ(trousseau->nombreItems(QStringLiteral("LINEAR_API_KEY")), 1);
    EXPECT_EQ(trousseau->lire(QStringLiteral("LINEAR_API_KEY")), QStringLiteral("second"));
    EXPECT_EQ(env(), QByteArray("LINEAR_API_KEY=\nLINEAR_TEAM_KEY=OPS\nLINEAR_API_KEY=\n"));
    EXPECT_EQ(demander(QStringLiteral("resoudre LINEAR_API_KEY")), QStringLiteral("valeur second"));
}

// Which store answers a key, by what each holds.
TEST_F(TrousseauReel, ATokenResolvesFromANonEmptyItemElseFromTheKeyFile)
{
    struct Cas {
        const char *cle;
        std::optional<QString> item;
        QString attendu;
    };
    const Cas cas[] = {
        {"NOTION_TOKEN", QStringLiteral("du-trousseau"), QStringLiteral("valeur du-trousseau")},
        {"SLACK_BOT_TOKEN", QString(), QStringLiteral("valeur du-fichier")},
        // Not a token key: the keychain is never asked, whatever it holds.
        {"OPENAI_API_KEY", QStringLiteral("du-trousseau"), QStringLiteral("valeur du-fichier")},
        {"GITHUB_TOKEN", std::nullopt, QStringLiteral("valeur du-fichier")},
    };
    QByteArray texte;
    for (const Cas &c : cas) {
        texte += QByteArray(c.cle) + "=du-fichier\n";
        if (c.item) {
            ASSERT_TRUE(trousseau->poser(QString::fromLatin1(c.cle), *c.item));
        }
    }
    texte += "SANS_ITEM_NI_LIGNE=\n";
    poserEnv(texte);
    lancer(environnement());
    for (const Cas &c : cas)
        EXPECT_EQ(demander(QStringLiteral("resoudre ") + QLatin1StringView(c.cle)), c.attendu) << c.cle;
    EXPECT_EQ(demander(QStringLiteral("resoudre LINEAR_REFRESH_TOKEN")), QStringLiteral("rien"));
}

// Nothing answers for the secrets: the token is kept in the owner-only key file, never lost.
TEST_F(TrousseauReel, WithTheKeyringGoneATokenStaysInTheOwnerOnlyKeyFile)
{
    poserEnv("SLACK_BOT_TOKEN=ancien\n");
    QFile::setPermissions(cheminEnv(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    trousseau->arreterTrousseau();
    lancer(environnement());
    EXPECT_EQ(demander(QStringLiteral("persister SLACK_BOT_TOKEN=xoxb-neuf SLACK_TEAM_ID=T1")), QStringLiteral("persiste"));
    EXPECT_EQ(env(), QByteArray("SLACK_BOT_TOKEN=xoxb-neuf\n# --- Ajouté par Wexmoor ---\nSLACK_TEAM_ID=T1\n"));
    EXPECT_EQ(QFileInfo(cheminEnv()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(demander(QStringLiteral("resoudre SLACK_BOT_TOKEN")), QStringLiteral("valeur xoxb-neuf"));
}

// The whole road of an authorisation: the browser (a script xdg-open runs) follows the web
// service's stand-in to its wexmoor:// link and opens it with the cockpit, whose second start
// hands it to the running one; the token lands in the keychain and is tested against Slack's
// stand-in. The same link again finds no flow.
TEST_F(TrousseauReel, AnAuthorisationEndsWithItsTokenInTheKeychainAndItsLinkServesOnce)
{
    wxtest::ServeurOpenAIFactice slack;
    slack.toujours(wxtest::ServeurOpenAIFactice::statut(200, R"({"ok":true,"team_id":"T1","team":"Acme"})"));
    const QString reponses = dossier.filePath(QStringLiteral("reponses.json"));
    wxtest::ecrireFichier(reponses, R"({"start":{"slack":{"access_token":"xoxb-oauth","team":{"id":"T1"}}}})");
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral("python3"), {wxtest::fixture(QStringLiteral("integrations/service-oauth.py")), reponses,
                                              dossier.filePath(QStringLiteral("service.log"))});
    QByteArray port;
    ASSERT_TRUE(wxtest::attendre([&] {
        port += service.readAllStandardOutput();
        return port.contains('\n');
    }, 20000)) << "the web service's stand-in did not start";
    poserEnv("SLACK_BOT_TOKEN=ancien\nOAUTH_BASE_URL=http://127.0.0.1:" + port.trimmed() + "\n");

    QProcessEnvironment milieu = environnement();
    milieu.insert(QStringLiteral("BROWSER"), wxtest::fixture(QStringLiteral("integrations/navigateur-oauth.sh")));
    milieu.insert(QStringLiteral("WX_OUVRE_LIEN"), wxtest::builtProgram(QStringLiteral("wexmoor")));
    milieu.insert(QStringLiteral("WX_LIEN_NOTE"), dossier.filePath(QStringLiteral("lien")));
    milieu.insert(QStringLiteral("WX_SLACK_URL"), slack.racine());
    for (const char *nom : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"})
        milieu.remove(QString::fromLatin1(nom));
    lancer(milieu);

    EXPECT_EQ(demander(QStringLiteral("commencer slack")), QStringLiteral("commence 1"));
    EXPECT_EQ(ligneSuivante(60000), QStringLiteral("resultat slack 1 workspace Acme"));
    EXPECT_EQ(trousseau->lire(QStringLiteral("SLACK_BOT_TOKEN")), QStringLiteral("xoxb-oauth"));
    EXPECT_EQ(env(), QByteArray("SLACK_BOT_TOKEN=\nOAUTH_BASE_URL=http://127.0.0.1:" + port.trimmed()
                                + "\n# --- Ajouté par Wexmoor ---\nSLACK_TEAM_ID=T1\n"));
    ASSERT_EQ(slack.requetes().size(), 1);
    EXPECT_EQ(slack.requetes()[0].chemin, "/api/auth.test");
    EXPECT_EQ(slack.requetes()[0].entetes.value("authorization"), "Bearer xoxb-oauth");

    const QString lien = QString::fromUtf8(wxtest::lireFichier(dossier.filePath(QStringLiteral("lien"))).trimmed());
    ASSERT_TRUE(lien.startsWith(QStringLiteral("wexmoor://oauth/slack?p="))) << lien.toStdString();
    QProcess encore;
    encore.setProcessEnvironment(milieu);
    encore.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {lien});
    ASSERT_TRUE(encore.waitForFinished(30000));
    EXPECT_EQ(ligneSuivante(), QStringLiteral("resultat slack 0 Authorization expired. Start the connection again."));
    service.kill();
    service.waitForFinished();
}

} // namespace
