#include "kit/ssh/HotesSSH.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/SondeHote.h"
#include "kit/ssh/VueSSH.h"
#include "support/ServeurSSH.h"
#include "support/SurServeurSSH.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using Origine = HoteSSH::Origine;

namespace {

QString lireTexte(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

HoteSSH hote(const char *nom, const char *destination, QStringList options = {},
             Origine origine = Origine::sshConfig)
{
    return HoteSSH{QString::fromUtf8(nom), QString::fromUtf8(destination), options, origine};
}

} // namespace

TEST(HotesSSH, HostsFileKeepsGoodEntriesAndSkipsBadOnes)
{
    const QByteArray json = R"({
      "_commentaire": ["ignoré"],
      "hotes": [
        {"nom": "  prod\t", "destination": " deploy@prod ", "options": ["-p", "", "2222"]},
        {"nom": "   ", "destination": "x@y"},
        {"nom": "sans-destination"},
        {"nom": "nombre", "destination": "n", "options": ["-p", 22]},
        {"nom": "pas-texte", "destination": 42},
        {"nom": "piege", "destination": "-oProxyCommand=touch /tmp/pwned"},
        {"nom": "brut", "destination": "b", "options": "-p 22"}
      ]})";
    const QList<HoteSSH> attendus{
        hote("prod", "deploy@prod", {"-p", "2222"}, Origine::fichier),
        hote("nombre", "n", {}, Origine::fichier),
        hote("brut", "b", {}, Origine::fichier),
    };
    EXPECT_EQ(HotesSSH::lireJSON(json), attendus);
}

TEST(HotesSSH, MalformedHostsFileGivesNothing)
{
    for (const QByteArray &octets :
         {QByteArray(), QByteArray("pas du json"), QByteArray("[]"), QByteArray("{}"),
          QByteArray(R"({"hotes": {}})"), QByteArray(R"({"hotes": [{"nom": "a", "destination": "b"}, 3]})")})
        EXPECT_TRUE(HotesSSH::lireJSON(octets).isEmpty()) << octets.constData();
}

TEST(HotesSSH, TemplateIsValidJsonWithNoHostsAndSixteenLines)
{
    const QString texte = HotesSSH::exemple();
    EXPECT_TRUE(texte.endsWith(u'\n'));
    EXPECT_EQ(texte.count(u'\n'), 16);
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << erreur.errorString().toStdString();
    EXPECT_EQ(doc.object().keys(), (QStringList{"_commentaire", "_exemple", "hotes"}));
    EXPECT_EQ(doc[QLatin1String("_commentaire")][3].toString(),
              QStringLiteral(
                  "« options » sont des options ssh facultatives, une par entrée : [\"-p\", \"2222\"]."));
    EXPECT_EQ(doc[QLatin1String("_exemple")][QLatin1String("options")].toArray().size(), 2);
    EXPECT_TRUE(HotesSSH::lireJSON(texte.toUtf8()).isEmpty());
}

TEST(HotesSSH, SshConfigTextGivesItsConcreteAliasesAsDestinations)
{
    // The alias is what ssh is given: its block's HostName, User and Port are ssh's to apply.
    const QList<HoteSSH> attendus{
        hote("harlen-prod", "harlen-prod"),
        hote("solo", "solo"),
        hote("deux", "deux"),
        hote("trois", "trois"),
        hote("quoted", "quoted"),
        hote("evil", "evil"),
        hote("last", "last"),
    };
    EXPECT_EQ(HotesSSH::parserSSHConfig(lireTexte(wxtest::fixture("ssh/config"))), attendus);
}

namespace {

// A home of its own holding an ssh configuration; "%H" in a text stands for that home.
struct MaisonSSH {
    QTemporaryDir dossier;
    QString home() const { return dossier.path(); }
    void ecrire(const QString &relatif, const QByteArray &texte) const
    {
        const QString chemin = home() + u'/' + relatif;
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        wxtest::ecrireFichier(chemin, QByteArray(texte).replace("%H", home().toUtf8()));
    }
    QStringList noms() const
    {
        QStringList n;
        for (const HoteSSH &h : HotesSSH::lireSSHConfig(home()).hotes)
            n << h.nom;
        return n;
    }
};

QString utilisateurLocal()
{
    const passwd *compte = getpwuid(getuid());
    return compte ? QString::fromLocal8Bit(compte->pw_name) : QString();
}

} // namespace

// The hosts ~/.ssh/config names, and what real ssh (ssh -G) makes of each of them with the
// options the list gives: the cockpit shows the second, never a reading of its own.
TEST(HotesSSH, TheConfigIsListedAsSshReadsItAndSshSaysWhereEachAliasGoes)
{
    struct Cas {
        const char *quoi;
        QList<std::pair<QString, QByteArray>> fichiers; // relative to the home; the first is .ssh/config
        QList<std::pair<const char *, const char *>>
            attendus; // alias, what ssh -G gives ("%U": the local user)
    };
    const QList<Cas> cas{
        {"Include of a folder's files, in lexical order, and a repeated HostName (ssh keeps the first)",
         {{".ssh/config",
           "Include %H/.ssh/conf.d/*\nHost banc\n  HostName 127.0.0.2\n  HostName 127.0.0.3\n  User alice\n"},
          {".ssh/conf.d/b-atelier", "Host atelier\n  HostName 127.0.0.4\n  Port 2222\n"},
          {".ssh/conf.d/a-zinc", "Host zinc\n"}},
         {{"zinc", "%U@zinc"}, {"atelier", "%U@127.0.0.4:2222"}, {"banc", "alice@127.0.0.2"}}},
        {"Match applies to the host it matches (originalhost: the alias); a later Host * fills what is unset",
         {{".ssh/config",
           "Host web\n  HostName web.example\nMatch originalhost web\n  User bob\n  HostName ignore.example\n"
           "Host *\n  Port 2200\n"}},
         {{"web", "bob@web.example:2200"}}},
        {"wildcards and negations are patterns, not hosts; keywords in any case, with = or quotes",
         {{".ssh/config", "Host prod *.corp !bastion web? # commentaire\n  HOSTNAME=\"prod.example\"\n"
                          "Host = deux 'trois'\n  user = \"moi\"\nHost *\n  User tous\n"}},
         {{"prod", "tous@prod.example"}, {"deux", "moi@deux"}, {"trois", "moi@trois"}}},
        {"an Include under Host * or Match all applies to every host and is listed",
         {{".ssh/config", "Host *\n  Include %H/partout.conf\nMatch all\n  Include %H/toujours.conf\n"},
          {"partout.conf", "Host nas\n  HostName 192.0.2.7\n"},
          {"toujours.conf", "Host cache\n  Port 2022\n"}},
         {{"nas", "%U@192.0.2.7"}, {"cache", "%U@cache:2022"}}},
        {"an Include under another block applies only to that block's host: its aliases are not listed",
         {{".ssh/config",
           "Host bastion\n  HostName 192.0.2.1\n  Include %H/bastion.conf\nMatch user personne\n"
           "  Include %H/bastion.conf\n"},
          {"bastion.conf", "Host derriere\n  HostName 192.0.2.2\n"}},
         {{"bastion", "%U@192.0.2.1"}}},
    };
    const QString moi = utilisateurLocal();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        MaisonSSH maison;
        ASSERT_TRUE(maison.dossier.isValid());
        for (const auto &[relatif, texte] : c.fichiers)
            maison.ecrire(relatif, texte);
        const HotesSSH::ConfigLue lue = HotesSSH::lireSSHConfig(maison.home());
        QStringList noms;
        for (const HoteSSH &h : lue.hotes) {
            noms << h.nom;
            EXPECT_EQ(h.destination, h.nom);
            EXPECT_EQ(h.origine, Origine::sshConfig);
        }
        QStringList attendus;
        for (const auto &[alias, vue] : c.attendus)
            attendus << QString::fromUtf8(alias);
        ASSERT_EQ(noms, attendus);
        EXPECT_EQ(lue.fichiers.value(0), maison.home() + "/.ssh/config");
        for (qsizetype i = 0; i < lue.hotes.size(); ++i) {
            const auto arguments = VueSSH::arguments(lue.hotes.at(i));
            ASSERT_TRUE(arguments);
            const auto r = wxtest::ServeurSSH::ssh(*arguments);
            ASSERT_EQ(r.code, 0) << r.erreurs.toStdString();
            const auto vue = VueSSH::lire(r.sortie);
            ASSERT_TRUE(vue);
            EXPECT_EQ(VueSSH::texte(*vue), QString::fromUtf8(c.attendus.at(i).second).replace("%U", moi));
        }
    }
}

// Paths ssh reads from the user's ~/.ssh: relative Include words, "~", globs matching nothing.
TEST(HotesSSH, IncludePathsAreRelativeToTheHomesSshFolder)
{
    MaisonSSH maison;
    ASSERT_TRUE(maison.dossier.isValid());
    maison.ecrire(".ssh/config", "Include conf.d/*.conf ~/autres/\"avec espace\" rien/*\nHost fin\n");
    maison.ecrire(".ssh/conf.d/1.conf", "Host un\n");
    maison.ecrire(".ssh/conf.d/2.conf", "Host deux\n");
    maison.ecrire(".ssh/conf.d/ignore.txt", "Host non\n");
    maison.ecrire(".ssh/conf.d/sous.conf/x", "Host non\n");
    maison.ecrire("autres/avec espace", "Include ~/.ssh/config\nHost trois\n");
    // The loop back to the config is not followed again.
    EXPECT_EQ(maison.noms(), (QStringList{"un", "deux", "trois", "fin"}));
    EXPECT_EQ(HotesSSH::lireSSHConfig(maison.home()).fichiers,
              (QStringList{maison.home() + "/.ssh/config", maison.home() + "/.ssh/conf.d/1.conf",
                           maison.home() + "/.ssh/conf.d/2.conf", maison.home() + "/autres/avec espace"}));
    // A home that is not the account's names its file to ssh; none at all lists nothing.
    EXPECT_EQ(HotesSSH::lireSSHConfig(maison.home()).hotes.first().options,
              (QStringList{"-F", maison.home() + "/.ssh/config"}));
    EXPECT_TRUE(HotesSSH::lireSSHConfig(maison.home() + "/absente").hotes.isEmpty());
}

TEST(VueSSH, WhatSshSaysIsShownAsUserMachineAndAnUnusualPort)
{
    struct Cas {
        const char *sortie;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"host atelier\nuser moi\nhostname 127.0.0.4\nport 2222\nproxyjump rebond\n",
         QStringLiteral("moi@127.0.0.4:2222")},
        {"user moi\nhostname prod.example\nport 22\n", QStringLiteral("moi@prod.example")},
        {"hostname ::1\nport 2200\nuser moi\n", QStringLiteral("moi@[::1]:2200")},
        {"user moi\nport 22\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Cas &c : cas) {
        const auto vue = VueSSH::lire(c.sortie);
        EXPECT_EQ(vue ? std::optional(VueSSH::texte(*vue)) : std::nullopt, c.attendu) << c.sortie;
    }
    EXPECT_EQ(VueSSH::raison("Pseudo-terminal will not be allocated because stdin is not a terminal.\r\n"
                             "/h/.ssh/config line 2: Bad configuration option: frobnicate\n"
                             "/h/.ssh/config: terminating, 1 bad configuration options\n"),
              QStringLiteral("/h/.ssh/config line 2: Bad configuration option: frobnicate"));
    EXPECT_FALSE(VueSSH::arguments(hote("piege", "-oProxyCommand=touch")));
    EXPECT_EQ(*VueSSH::arguments(hote("a", "a", {"-F", "/c"})), (QStringList{"-F", "/c", "-G", "a"}));
}

TEST(HotesSSH, AliasPatterns)
{
    EXPECT_TRUE(HotesSSH::estAliasReel("prod"));
    for (const char *motif : {"", "*", "*.corp", "web?", "!bastion"})
        EXPECT_FALSE(HotesSSH::estAliasReel(QString::fromUtf8(motif))) << motif;
}

TEST(HotesSSH, HostsFileWinsAndFirstOfASourceWins)
{
    const QList<HoteSSH> fichier{hote("Prod", "a", {}, Origine::fichier),
                                 hote("PROD", "b", {}, Origine::fichier)};
    const QList<HoteSSH> config{hote("prod", "c"), hote("dev", "d"), hote("Dev", "e")};
    const QList<HoteSSH> attendus{fichier.at(0), config.at(1)};
    EXPECT_EQ(HotesSSH::fusionner(fichier, config), attendus);
}

TEST(HotesSSH, ResolvesSpokenNames)
{
    const QStringList connus{"Harlen-Prod", "harlen-preprod", "Bureau", "bureau-2", "Élysée"};
    struct Cas {
        const char *dit;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {"  harlen-prod\t", QStringLiteral("Harlen-Prod")},
        {"harlen-pr", std::nullopt}, // begins two names
        {"harlen-pre", QStringLiteral("harlen-preprod")},
        {"BUREAU", QStringLiteral("Bureau")}, // exact fold beats the prefix of bureau-2
        {"elysee", QStringLiteral("Élysée")},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"inconnu", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(HotesSSH::resoudre(QString::fromUtf8(c.dit), connus), c.attendu) << c.dit;
}

TEST(HotesSSH, FilesLiveUnderConfigAndSsh)
{
    const QByteArray avant = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(HotesSSH::fichier("/home/u"), QStringLiteral("/cfg/harlune/hotes.json"));
    qputenv("XDG_CONFIG_HOME", "relatif");
    EXPECT_EQ(HotesSSH::fichier("/home/u"), QStringLiteral("/home/u/.config/harlune/hotes.json"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(HotesSSH::fichier("/home/u"), QStringLiteral("/home/u/.config/harlune/hotes.json"));
    qputenv("XDG_CONFIG_HOME", avant);
    EXPECT_EQ(HotesSSH::fichierSSHConfig("/home/u"), QStringLiteral("/home/u/.ssh/config"));
    EXPECT_EQ(hote("p", "u@m").sousTitrePalette(), QStringLiteral("SSH · u@m"));
}

TEST(SondeHote, AgeAndGrey)
{
    const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    EXPECT_TRUE(SondeHote::perimee(std::nullopt, maintenant));
    EXPECT_FALSE(SondeHote::perimee(maintenant.addSecs(-59), maintenant));
    EXPECT_TRUE(SondeHote::perimee(maintenant.addSecs(-60), maintenant));
    EXPECT_FALSE(SondeHote::grisee(std::nullopt));
    EXPECT_FALSE(SondeHote::grisee(true));
    EXPECT_TRUE(SondeHote::grisee(false));
}

namespace {

// The throw-away sshd reached only through a home's ~/.ssh/config: its key, port and known
// hosts are in the aliases' blocks, so a host works only when ssh applies its block.
class ConfigVersLeBanc : public wxtest::SurServeurSSH {
protected:
    void SetUp() override
    {
        wxtest::SurServeurSSH::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(maison.dossier.isValid());
        const QByteArray r = serveur.racine().toUtf8();
        const QByteArray port = QByteArray::number(serveur.port());
        maison.ecrire(".ssh/config", "Include %H/.ssh/conf.d/*\n"
                                     "Host rebond\n  HostName 127.0.0.1\n  Port " +
                                         port +
                                         "\n  ProxyJump atelier\n"
                                         "Host *\n  User " +
                                         serveur.utilisateur().toUtf8() +
                                         "\n"
                                         "  IdentityFile " +
                                         r +
                                         "/cle_client\n  IdentitiesOnly yes\n  IdentityAgent none\n"
                                         "  UserKnownHostsFile " +
                                         r +
                                         "/known_hosts\n  GlobalKnownHostsFile /dev/null\n"
                                         "  StrictHostKeyChecking no\n  LogLevel ERROR\n");
        maison.ecrire(".ssh/conf.d/atelier.conf",
                      "Host atelier\n  HostName 127.0.0.1\n  Port " + port + "\n");
    }
    std::optional<HoteSSH> hoteDuConfig(const QString &nom) const
    {
        for (const HoteSSH &h : HotesSSH::lireSSHConfig(maison.home()).hotes)
            if (h.nom == nom)
                return h;
        return std::nullopt;
    }
    wxtest::ServeurSSH::Resultat lancer(const HoteSSH &h) const
    {
        const auto arguments = CommandeSSH::sansSurveillance(h, QStringLiteral("echo arrive"), 5);
        EXPECT_TRUE(arguments);
        return arguments ? wxtest::ServeurSSH::ssh(*arguments) : wxtest::ServeurSSH::Resultat{};
    }
    MaisonSSH maison;
};

} // namespace

TEST_F(ConfigVersLeBanc, AnIncludedHostAndAProxyJumpHostReachTheServerThroughTheirBlocks)
{
    for (const char *nom : {"atelier", "rebond"}) {
        const auto h = hoteDuConfig(QString::fromUtf8(nom));
        ASSERT_TRUE(h) << nom;
        const auto r = lancer(*h);
        EXPECT_EQ(r.code, 0) << nom << ": " << r.erreurs.toStdString();
        EXPECT_EQ(r.sortie, "arrive\n") << nom;
    }
    // What the cockpit shows for them is what ssh resolves.
    const auto vue = wxtest::ServeurSSH::ssh(*VueSSH::arguments(*hoteDuConfig("rebond")));
    EXPECT_EQ(VueSSH::texte(*VueSSH::lire(vue.sortie)),
              serveur.utilisateur() + "@127.0.0.1:" + QString::number(serveur.port()));
}

// rebond is reached through atelier: without the included file that names atelier, it is not.
TEST_F(ConfigVersLeBanc, TheJumpGoesThroughTheIncludedAlias)
{
    const auto rebond = hoteDuConfig("rebond");
    ASSERT_TRUE(rebond);
    ASSERT_TRUE(QFile::remove(maison.home() + "/.ssh/conf.d/atelier.conf"));
    EXPECT_FALSE(hoteDuConfig("atelier"));
    const auto r = lancer(*rebond);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.erreurs.contains("atelier")) << r.erreurs.toStdString();
}
