// The SSH hosts of the connections pane: a new host checked, the hosts file rewritten (pretty,
// sorted, the template's keys kept, a file that is not a hosts list never touched), the rows,
// and a probe against the throw-away sshd; then the section's view in a window of its own.
#include "integrations/HotesConnexions.h"
#include "integrations/HotesSSHModele.h"

#include "cards/Palette.h"
#include "kit/ssh/HotesSSH.h"
#include "mainwindow/OutilsVues.h"
#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/ServeurSSH.h"
#include "support/TestSupport.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace HotesConnexions;

TEST(HotesConnexions, TheFormBuildsAHostOrSaysWhatIsWrong)
{
    wxtest::EnFrancais fr;
    struct Cas {
        const char *nom, *destination, *port;
        std::optional<QStringList> options; // nothing: refused with `erreur`
        Erreur erreur = Erreur::nomVide;
    };
    const QList<Cas> table{
        {"  banc\t", " moi@banc ", "", QStringList{}},
        {"banc", "moi@banc", " 2222 ", QStringList{"-p", "2222"}},
        {"banc", "moi@banc", "+22", QStringList{"-p", "22"}},
        {"banc", "moi@banc", "0022", QStringList{"-p", "22"}},
        {"banc", "moi@banc", "65535", QStringList{"-p", "65535"}},
        {" \t ", "", "", std::nullopt, Erreur::nomVide},
        {"banc", "  ", "22", std::nullopt, Erreur::destinationVide},
        // ssh would read it as an option, and the hosts list would drop it on reading.
        {"banc", " -oProxyCommand=touch /tmp/x", "", std::nullopt, Erreur::destinationTiret},
        {"banc", "moi@banc", "0", std::nullopt, Erreur::portInvalide},
        {"banc", "moi@banc", "65536", std::nullopt, Erreur::portInvalide},
        {"banc", "moi@banc", "22a", std::nullopt, Erreur::portInvalide},
        {"banc", "moi@banc", "-22", std::nullopt, Erreur::portInvalide},
        {"banc", "moi@banc", "22 23", std::nullopt, Erreur::portInvalide},
        {"banc", "moi@banc", "99999999999999999999999", std::nullopt, Erreur::portInvalide},
    };
    for (const Cas &c : table) {
        const auto h = construire(QString::fromUtf8(c.nom), QString::fromUtf8(c.destination), QString::fromUtf8(c.port));
        if (c.options) {
            ASSERT_TRUE(h) << c.nom << c.port;
            EXPECT_EQ(*h, (HoteSSH{"banc", "moi@banc", *c.options, HoteSSH::Origine::fichier})) << c.port;
        } else {
            ASSERT_FALSE(h) << c.nom << c.port;
            EXPECT_EQ(h.error(), c.erreur) << c.nom << c.port;
        }
    }
    EXPECT_EQ(message(Erreur::portInvalide), "Le port doit être un nombre entre 1 et 65535.");
    const QList<HoteSSH> connus{{"prod", "moi@prod", {}, HoteSSH::Origine::sshConfig}, {"eclair", "e", {}, HoteSSH::Origine::fichier}};
    EXPECT_EQ(valider(*construire("Prod", "x", {}), connus), Erreur::nomDejaPris);
    EXPECT_EQ(valider(*construire("Éclair", "x", {}), connus), Erreur::nomDejaPris);
    EXPECT_EQ(valider(*construire("banc", "x", {}), connus), std::nullopt);
}

TEST(HotesConnexions, TheHostsFileIsRewrittenPrettySortedWithItsOtherKeys)
{
    const HoteSSH banc{"banc", "moi@127.0.0.1", {"-p", "2222"}, HoteSSH::Origine::fichier};
    const auto depuisModele = ajouter(banc, HotesSSH::exemple().toUtf8());
    ASSERT_TRUE(depuisModele);
    const QJsonObject racine = QJsonDocument::fromJson(*depuisModele).object();
    EXPECT_TRUE(racine.contains("_commentaire"));
    EXPECT_TRUE(racine.contains("_exemple"));
    EXPECT_EQ(racine["hotes"].toArray(),
              (QJsonArray{QJsonObject{{"destination", "moi@127.0.0.1"}, {"nom", "banc"}, {"options", QJsonArray{"-p", "2222"}}}}));
    EXPECT_TRUE(depuisModele->contains("  \"hotes\": [\n    {\n      \"destination\": \"moi@127.0.0.1\",\n      \"nom\": \"banc\",\n"
                                       "      \"options\": [\n        \"-p\",\n        \"2222\"\n      ]\n    }\n  ]\n"))
        << depuisModele->constData();

    const auto sansOptions = ajouter({"web", "w", {}, HoteSSH::Origine::fichier}, R"({"hotes":[{"nom":"a","destination":"b"}],"z":1})");
    ASSERT_TRUE(sansOptions);
    EXPECT_EQ(sansOptions->toStdString(), "{\n  \"hotes\": [\n    {\n      \"destination\": \"b\",\n      \"nom\": \"a\"\n    },\n    {\n"
                            "      \"destination\": \"w\",\n      \"nom\": \"web\"\n    }\n  ],\n  \"z\": 1\n}\n");

    const auto retire = retirer("PROD", R"({"_exemple":{},"hotes":[{"nom":"prod"},{"nom":"Prod"},{"destination":"x"},{"nom":"web"}]})");
    ASSERT_TRUE(retire);
    EXPECT_EQ(QJsonDocument::fromJson(*retire).object(),
              (QJsonObject{{"_exemple", QJsonObject{}}, {"hotes", QJsonArray{QJsonObject{{"destination", "x"}}, QJsonObject{{"nom", "web"}}}}}));
    EXPECT_EQ(QJsonDocument::fromJson(*retirer("web", "")).object(), (QJsonObject{{"hotes", QJsonArray{}}}));

    // Edited by hand into something else: never rewritten.
    for (const QByteArray &illisible : {QByteArray("{\"hotes\": [ {\"nom\": \"a\"} "), QByteArray("[]"),
                                        QByteArray(R"({"hotes":{"nom":"a"}})"), QByteArray(R"({"hotes":["a"]})")}) {
        EXPECT_FALSE(ajouter(banc, illisible)) << illisible.constData();
        EXPECT_FALSE(retirer("a", illisible)) << illisible.constData();
    }
}

TEST(HotesConnexions, RowsSayWhereAHostComesFromAndItsLastProbe)
{
    wxtest::EnFrancais fr;
    const QList<HoteSSH> hotes{{"banc", "moi@banc", {}, HoteSSH::Origine::fichier},
                               {"web", "w", {}, HoteSSH::Origine::sshConfig},
                               {"nas", "n", {}, HoteSSH::Origine::sshConfig}};
    const QList<Ligne> l = lignes(hotes, {{"banc", true}, {"web", false}, {"Nas", true}});
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], (Ligne{"banc", "moi@banc", "harlune", true, "joignable", true}));
    EXPECT_EQ(l[1], (Ligne{"web", "w", "ssh/config", false, "injoignable", false}));
    EXPECT_EQ(l[2], (Ligne{"nas", "n", "ssh/config", std::nullopt, "non testé", false}));
}

// A home of its own: hotes.json and ~/.ssh/config are read and written there.
class HotesSSHModeleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        xdg = qgetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(maison.isValid());
    }
    void TearDown() override
    {
        if (!xdg.isEmpty())
            qputenv("XDG_CONFIG_HOME", xdg);
    }
    QString fichier() const { return maison.path() + "/.config/harlune/hotes.json"; }
    void sshConfig(const QByteArray &texte)
    {
        ASSERT_TRUE(QDir().mkpath(maison.path() + "/.ssh"));
        wxtest::ecrireFichier(maison.path() + "/.ssh/config", texte);
    }
    QStringList noms(const HotesSSHModele &m) const
    {
        QStringList l;
        for (const HoteSSH &h : m.hotesSSH())
            l << h.nom;
        return l;
    }

    QByteArray xdg;
    QTemporaryDir maison;
    wxtest::EnFrancais fr;
};

TEST_F(HotesSSHModeleTest, AddingAndRemovingGoThroughTheFileAndTheListFollows)
{
    sshConfig("Host web\n  HostName web.example\nHost Prod\n  User moi\n");
    HotesSSHModele m(maison.path());
    m.rechargerHotes();
    EXPECT_EQ(noms(m), (QStringList{"web", "Prod"}));

    EXPECT_EQ(m.ajouterHote("prod", "moi@prod", ""), "Ce nom est déjà pris par un hôte connu.");
    EXPECT_FALSE(QFile::exists(fichier()));
    EXPECT_EQ(m.ajouterHote("WEB", "moi@web", "22"), "Ce nom est déjà pris par un hôte connu.");
    EXPECT_EQ(m.ajouterHote("banc", "moi@banc", "port"), "Le port doit être un nombre entre 1 et 65535.");

    EXPECT_EQ(m.ajouterHote(" banc ", "moi@banc", "2222"), QString());
    EXPECT_EQ(noms(m), (QStringList{"banc", "web", "Prod"}));
    const QJsonObject ecrit = QJsonDocument::fromJson(wxtest::lireFichier(fichier())).object();
    EXPECT_TRUE(ecrit.contains("_commentaire") && ecrit.contains("_exemple"));
    EXPECT_EQ(ecrit["hotes"].toArray().size(), 1);
    EXPECT_EQ(QFileInfo(fichier()).size(), wxtest::lireFichier(fichier()).size());

    EXPECT_EQ(m.retirerHote("BANC"), QString());
    EXPECT_EQ(noms(m), (QStringList{"web", "Prod"}));
    EXPECT_EQ(QJsonDocument::fromJson(wxtest::lireFichier(fichier())).object()["hotes"].toArray(), QJsonArray{});
}

TEST_F(HotesSSHModeleTest, AHostsFileThatDoesNotReadIsLeftUntouched)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier()).absolutePath()));
    const QByteArray aLaMain = "{\n  \"hotes\": [\n    {\"nom\": \"nas\", \"destination\": \"moi@nas\"},\n";
    wxtest::ecrireFichier(fichier(), aLaMain);
    HotesSSHModele m(maison.path());
    m.rechargerHotes();
    EXPECT_EQ(m.ajouterHote("banc", "moi@banc", ""), "Impossible d'écrire ~/.config/harlune/hotes.json.");
    EXPECT_EQ(m.retirerHote("nas"), "Impossible d'écrire ~/.config/harlune/hotes.json.");
    EXPECT_EQ(wxtest::lireFichier(fichier()), aLaMain);

    // No folder to write in: removing creates none.
    QDir(maison.path() + "/.config").removeRecursively();
    EXPECT_EQ(m.retirerHote("nas"), "Impossible d'écrire ~/.config/harlune/hotes.json.");
    EXPECT_FALSE(QFileInfo::exists(maison.path() + "/.config"));
}

// A row of ~/.ssh/config shows where ssh takes its alias, or why ssh could not say; ssh is
// asked again only once a file of the configuration has changed.
TEST_F(HotesSSHModeleTest, ConfigRowsShowWhatSshResolvesOrWhySshCannot)
{
    const QString inclus = maison.path() + "/.ssh/conf.d/atelier";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(inclus).absolutePath()));
    wxtest::ecrireFichier(inclus, "Host atelier\n  HostName 127.0.0.4\n  Port 2222\n  User ada\n");
    sshConfig("Include " + maison.path().toUtf8() +
              "/.ssh/conf.d/*\n"
              "Host banc\n  HostName 127.0.0.2\n  HostName 127.0.0.3\n  User alice\n");
    HotesSSHModele m(maison.path());
    const auto ligne = [&](const QString &nom) {
        for (const QVariant &v : m.lignesPourVue())
            if (v.toMap().value("nom") == nom)
                return v.toMap();
        return QVariantMap{};
    };
    const auto repondu = [&] { return wxtest::attendre([&] { return !m.vues().enCours(); }, 20000); };
    m.rechargerHotes();
    EXPECT_EQ(noms(m), (QStringList{"atelier", "banc"}));
    ASSERT_TRUE(repondu());
    EXPECT_EQ(ligne("atelier").value("destination"), "ada@127.0.0.4:2222");
    EXPECT_EQ(ligne("banc").value("destination"), "alice@127.0.0.2");
    EXPECT_EQ(ligne("banc").value("erreurSsh"), "");

    m.rechargerHotes();
    EXPECT_FALSE(m.vues().enCours()) << "the same files: ssh's answers are kept";
    wxtest::ecrireFichier(inclus, "Host atelier\n  HostName 127.0.0.44\n  Port 2222\n  User ada\n");
    m.rechargerHotes();
    EXPECT_TRUE(m.vues().enCours()) << "an included file changed";
    ASSERT_TRUE(repondu());
    EXPECT_EQ(ligne("atelier").value("destination"), "ada@127.0.0.44:2222");

    // A configuration ssh refuses: the row keeps the alias and says why, in French.
    sshConfig("Host banc\n  Frobnicate oui\n");
    m.rechargerHotes();
    ASSERT_TRUE(repondu());
    EXPECT_EQ(ligne("banc").value("destination"), "banc");
    const QString erreur = ligne("banc").value("erreurSsh").toString();
    EXPECT_TRUE(erreur.startsWith("ssh -G banc a échoué : ")) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains("frobnicate", Qt::CaseInsensitive)) << erreur.toStdString();
}

TEST_F(HotesSSHModeleTest, AProbeReachesTheBenchSshdAndFailsOnceItStops)
{
    auto sshd = std::make_unique<wxtest::ServeurSSH>();
    if (!sshd->pret())
        GTEST_SKIP() << sshd->erreur().toStdString();
    // The bench's key and port come with its client config, given as the host's ssh options.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier()).absolutePath()));
    wxtest::ecrireFichier(fichier(), *HotesConnexions::ajouter({"banc", sshd->alias(), sshd->optionsClient(), HoteSSH::Origine::fichier},
                                                              HotesSSH::exemple().toUtf8()));
    HotesSSHModele m(maison.path());
    m.rechargerHotes();
    m.testerHote("banc");
    m.testerHote("banc");
    EXPECT_EQ(m.sondesEnVol(), QSet<QString>{"banc"});
    ASSERT_TRUE(wxtest::attendre([&] { return m.sondesEnVol().isEmpty(); }, 20000));
    EXPECT_EQ(m.joignablesSSH().value("banc"), true);
    EXPECT_EQ(HotesConnexions::lignes(m.hotesSSH(), m.joignablesSSH()).first().etat, "joignable");

    sshd.reset();
    m.testerHote("banc");
    ASSERT_TRUE(wxtest::attendre([&] { return m.sondesEnVol().isEmpty(); }, 20000));
    EXPECT_EQ(m.joignablesSSH().value("banc"), false);

    m.testerHote("inconnu");
    EXPECT_TRUE(m.sondesEnVol().isEmpty());
    EXPECT_EQ(m.retirerHote("banc"), QString());
    EXPECT_FALSE(m.joignablesSSH().contains("banc"));
}

TEST_F(HotesSSHModeleTest, TheSectionListsTheHostsAddsFromItsFormAndMasksDestinationsInDirectMode)
{
    sshConfig("Host web\n  HostName web.example.com\n  User deploiement\n");
    HotesSSHModele m(maison.path());
    TypesQml::enregistrer();
    QQmlEngine moteur;
    TypesQml::equiper(moteur);
    QQmlComponent composant(&moteur, QUrl(QStringLiteral("qrc:/wexmoor/settings/HotesSSHCorps.qml")));
    std::unique_ptr<QObject> objet(composant.beginCreate(moteur.rootContext()));
    ASSERT_NE(objet, nullptr) << composant.errorString().toStdString();
    objet->setProperty("modele", QVariant::fromValue(static_cast<QObject *>(&m)));
    composant.completeCreate();
    auto *corps = qobject_cast<QQuickItem *>(objet.get());
    QQuickWindow fenetre;
    fenetre.resize(700, 400);
    corps->setWidth(680);
    fenetre.setColor(Palette::couleur(Palette::Couleur::bg));
    corps->setParentItem(fenetre.contentItem());
    fenetre.show();

    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(corps, "hote.web") != nullptr; }));
    QQuickItem *ajouter = wxtest::trouver(corps, "ajouter");
    EXPECT_FALSE(ajouter->isEnabled());
    wxtest::trouver(corps, "champNom")->setProperty("text", "banc");
    wxtest::trouver(corps, "champDestination")->setProperty("text", "  ");
    EXPECT_FALSE(ajouter->isEnabled());
    wxtest::trouver(corps, "champDestination")->setProperty("text", "moi@banc");
    wxtest::trouver(corps, "champPort")->setProperty("text", "deux");
    ASSERT_TRUE(ajouter->isEnabled());
    QMetaObject::invokeMethod(ajouter, "clicked");
    EXPECT_EQ(wxtest::trouver(corps, "erreur")->property("text").toString(), "Le port doit être un nombre entre 1 et 65535.");
    EXPECT_EQ(wxtest::trouver(corps, "champNom")->property("text").toString(), "banc");

    wxtest::trouver(corps, "champPort")->setProperty("text", "2222");
    QMetaObject::invokeMethod(ajouter, "clicked");
    ASSERT_TRUE(wxtest::attendre([&] { return wxtest::trouver(corps, "hote.banc") != nullptr; }));
    EXPECT_FALSE(wxtest::trouver(corps, "erreur")->isVisible());
    EXPECT_EQ(wxtest::trouver(corps, "champNom")->property("text").toString(), QString());
    QQuickItem *banc = wxtest::trouver(corps, "hote.banc");
    EXPECT_EQ(wxtest::trouver(banc, "etat")->property("text").toString(), "non testé");
    EXPECT_TRUE(wxtest::trouver(banc, "retirer")->isVisible());
    EXPECT_FALSE(wxtest::trouver(wxtest::trouver(corps, "hote.web"), "retirer")->isVisible());

    const QString captures = qEnvironmentVariable("WX_CAPTURES");
    if (!captures.isEmpty())
        fenetre.grabWindow().save(captures + "/hotes-ssh.png");

    // "Tester" on the bench's sshd (declared with its client config as ssh options): the
    // progress shows while ssh runs, then the state.
    auto sshd = std::make_unique<wxtest::ServeurSSH>();
    if (sshd->pret()) {
        const auto octets = HotesConnexions::ajouter({"sshd", sshd->alias(), sshd->optionsClient(), HoteSSH::Origine::fichier},
                                                     wxtest::lireFichier(fichier()));
        wxtest::ecrireFichier(fichier(), *octets);
        m.rechargerHotes();
        const auto etat = [&] {
            QQuickItem *r = wxtest::trouver(corps, "hote.sshd");
            return r ? wxtest::trouver(r, "etat")->property("text").toString() : QString();
        };
        for (const char *attendu : {"joignable", "injoignable"}) {
            QQuickItem *tester = wxtest::trouver(wxtest::trouver(corps, "hote.sshd"), "tester");
            QMetaObject::invokeMethod(tester, "clicked");
            EXPECT_TRUE(wxtest::trouver(wxtest::trouver(corps, "hote.sshd"), "sonde")->isVisible());
            ASSERT_TRUE(wxtest::attendre([&] { return etat() == QLatin1StringView(attendu); }, 20000)) << attendu;
            if (!captures.isEmpty())
                fenetre.grabWindow().save(captures + "/hotes-ssh-" + attendu + ".png");
            sshd.reset();
        }
    }
    UserDefaults::ouvrir()->setValue(QStringLiteral("modeDirect"), true);
    ASSERT_TRUE(UserDefaults::valeur(QStringLiteral("modeDirect")).toBool());
    m.rechargerHotes();
    ASSERT_TRUE(wxtest::attendre([&] {
        QQuickItem *b = wxtest::trouver(corps, "hote.banc");
        return b && wxtest::trouver(b, "destination")->property("text").toString() == QString(QChar(0x2022)).repeated(6);
    }));
    EXPECT_EQ(wxtest::trouver(wxtest::trouver(corps, "hote.web"), "destination")->property("text").toString(),
              QString(QChar(0x2022)).repeated(6));
    if (!captures.isEmpty())
        fenetre.grabWindow().save(captures + "/hotes-ssh-mode-direct.png");
    UserDefaults::ouvrir()->remove(QStringLiteral("modeDirect"));
}

} // namespace

namespace {

// The settings window closes on Escape through this wrapper.
TEST(EscToClose, EscapeInTheActiveWindowRunsTheAction)
{
    TypesQml::enregistrer();
    QQmlEngine moteur;
    QQmlComponent composant(&moteur);
    composant.setData(R"(import QtQuick
import "qrc:/wexmoor/settings"
EscToClose {
    property int fermetures: 0
    onEsc: function () { fermetures += 1 }
    width: 200; height: 100
    Rectangle { objectName: "contenu"; width: 50; height: 20; color: "red" }
})",
                      QUrl(QStringLiteral("qrc:/test/EscTest.qml")));
    std::unique_ptr<QObject> objet(composant.create());
    ASSERT_NE(objet, nullptr) << composant.errorString().toStdString();
    auto *racine = qobject_cast<QQuickItem *>(objet.get());
    QQuickWindow fenetre;
    fenetre.resize(200, 100);
    racine->setParentItem(fenetre.contentItem());
    fenetre.show();
    fenetre.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    EXPECT_TRUE(wxtest::trouver(racine, "contenu")->isVisible());
    QTest::keyClick(&fenetre, Qt::Key_A);
    EXPECT_EQ(racine->property("fermetures").toInt(), 0);
    QTest::keyClick(&fenetre, Qt::Key_Escape);
    EXPECT_EQ(racine->property("fermetures").toInt(), 1);
}

} // namespace
