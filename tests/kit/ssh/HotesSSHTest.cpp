#include "kit/ssh/HotesSSH.h"
#include "kit/ssh/SondeHote.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using Origine = HoteSSH::Origine;

namespace {

QString lire(const QString &chemin)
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

TEST(HotesSSH, SshConfigGivesConcreteAliasesOnly)
{
    const QList<HoteSSH> attendus{
        hote("harlen-prod", "deploy@prod.example.com", {"-p", "2222"}),
        hote("solo", "alice@solo"),
        hote("deux", "shared.example.com", {"-p", "2201"}),
        hote("trois", "shared.example.com", {"-p", "2201"}),
        hote("quoted", "q.example.com"),
        hote("last", "last"),
    };
    EXPECT_EQ(HotesSSH::parserSSHConfig(lire(wxtest::fixture("ssh/config"))), attendus);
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
