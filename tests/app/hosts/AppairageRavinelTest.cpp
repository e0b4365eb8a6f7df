#include "hosts/AppairageRavinelModel.h"
#include "hosts/MachineMac.h"

#include "kit/companions/ComposeurAppairage.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Fichier = QFileDevice;

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ecrire(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
}

int droits(const QString &chemin)
{
    struct stat s {};
    return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 ? int(s.st_mode & 0777) : -1;
}

// A throw-away home with no key yet, a LAN address, and host keys in a folder of the test's.
class Appairage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid() && clesHote.isValid());
        modele.home = maison.path();
        modele.utilisateur = QStringLiteral("ada");
        modele.dossierClesHote = clesHote.path();
        modele.interfaces = [] {
            return QList<AdressesMac::Interface>{{QStringLiteral("lo"), QStringLiteral("127.0.0.1")},
                                                 {QStringLiteral("eth0"), QStringLiteral("192.168.1.20")}};
        };
        modele.sonder();
        wxtest::poserEnv({});
    }
    // Prepares a pairing and waits for its end.
    bool preparer(const QList<HoteSSH> &hotes = {})
    {
        QSignalSpy fin(&modele, &AppairageRavinelModel::prepare);
        modele.montrerQR(hotes);
        return fin.count() > 0 || fin.wait(30000);
    }
    QString cheminCle() const { return maison.filePath(QStringLiteral(".config/harlune/ravinel_ed25519")); }
    QString cheminAutorisees() const { return maison.filePath(QStringLiteral(".ssh/authorized_keys")); }
    QString fauxKeygen(const QByteArray &script)
    {
        const QString chemin = maison.filePath(QStringLiteral("ssh-keygen-%1").arg(++m_faux));
        ecrire(chemin, "#!/bin/sh\n" + script);
        QFile::setPermissions(chemin, Fichier::ReadOwner | Fichier::WriteOwner | Fichier::ExeOwner);
        return chemin;
    }

    wxtest::EnFrancais francais;
    QTemporaryDir maison, clesHote;
    AppairageRavinelModel modele;
    int m_faux = 0;
};

TEST_F(Appairage, AFirstPairingMakesTheKeyAndAuthorisesItASecondChangesNothing)
{
    ASSERT_TRUE(preparer()) << modele.erreur().value_or(QString()).toStdString();
    ASSERT_EQ(modele.erreur(), std::nullopt);
    EXPECT_EQ(droits(maison.filePath(QStringLiteral(".config/harlune"))), 0700);
    EXPECT_EQ(droits(maison.filePath(QStringLiteral(".ssh"))), 0700);
    EXPECT_EQ(droits(cheminAutorisees()), 0600);
    const QString publique = QString::fromUtf8(lire(cheminCle() + QStringLiteral(".pub"))).trimmed();
    EXPECT_TRUE(publique.endsWith(QStringLiteral(" ravinel@harlune"))) << publique.toStdString();
    EXPECT_EQ(lire(cheminAutorisees()), (*ComposeurAppairage::clePubliqueCourte(publique) + " ravinel@harlune\n").toUtf8());
    ASSERT_FALSE(modele.recit().isEmpty());
    EXPECT_EQ(modele.recit().first(), QStringLiteral("Clé publique ajoutée à ~/.ssh/authorized_keys."));
    ASSERT_FALSE(modele.qr().isNull());
    EXPECT_EQ(modele.qr().size(), QSize(1200, 1200));
    ASSERT_TRUE(modele.charge());
    EXPECT_EQ(modele.charge()->cle, QString::fromUtf8(lire(cheminCle())));
    EXPECT_EQ(modele.charge()->hotes->first().destination, QStringLiteral("ada@192.168.1.20"));

    const QByteArray avant = lire(cheminAutorisees());
    const QDateTime date = QFileInfo(cheminAutorisees()).lastModified();
    const QByteArray cle = lire(cheminCle());
    modele.masquer();
    EXPECT_TRUE(modele.qr().isNull());
    EXPECT_EQ(modele.charge(), std::nullopt);
    // A key tool that would fail shows it is not run again.
    modele.sshKeygen = fauxKeygen("exit 1\n");
    ASSERT_TRUE(preparer());
    EXPECT_EQ(modele.erreur(), std::nullopt);
    EXPECT_EQ(modele.recit().first(), QStringLiteral("Clé publique déjà dans ~/.ssh/authorized_keys."));
    EXPECT_EQ(lire(cheminAutorisees()), avant);
    EXPECT_EQ(QFileInfo(cheminAutorisees()).lastModified(), date);
    EXPECT_EQ(lire(cheminCle()), cle) << "the companion's key is reused";
}

// A lost public half is made again from the private key; the pair stays the same.
TEST_F(Appairage, AMissingPublicHalfIsMadeAgainFromThePrivateKey)
{
    ASSERT_TRUE(preparer());
    const QByteArray publique = lire(cheminCle() + QStringLiteral(".pub"));
    ASSERT_TRUE(QFile::remove(cheminCle() + QStringLiteral(".pub")));
    modele.masquer();
    ASSERT_TRUE(preparer());
    EXPECT_EQ(modele.erreur(), std::nullopt);
    EXPECT_EQ(ComposeurAppairage::clePubliqueCourte(QString::fromUtf8(lire(cheminCle() + QStringLiteral(".pub")))),
              ComposeurAppairage::clePubliqueCourte(QString::fromUtf8(publique)));
    EXPECT_EQ(modele.recit().first(), QStringLiteral("Clé publique déjà dans ~/.ssh/authorized_keys."));
}

// Each refusal is one sentence; the user's files stay as they were and no sheet opens.
TEST_F(Appairage, ARefusedPreparationSaysWhyAndKeepsTheFiles)
{
    const QByteArray latin1 = "ssh-rsa AAAA Andr\xe9@portable\n";
    ecrire(cheminAutorisees(), latin1);
    ASSERT_TRUE(preparer());
    EXPECT_EQ(modele.erreur(), QStringLiteral("~/.ssh/authorized_keys n'est pas lisible en UTF-8 : il reste tel quel, "
                                              "ajoutez-y la clé du téléphone à la main."));
    EXPECT_EQ(lire(cheminAutorisees()), latin1);
    EXPECT_TRUE(modele.qr().isNull());
    ASSERT_TRUE(QFile::remove(cheminAutorisees()));
    ASSERT_TRUE(QFile::remove(cheminCle()));
    QFile::remove(cheminCle() + QStringLiteral(".pub"));

    const struct {
        const char *cas;
        QString keygen;
        QString erreur;
    } cas[] = {
        {"no key tool", maison.filePath(QStringLiteral("absent")),
         QStringLiteral("ssh-keygen est introuvable : installez le paquet openssh-client.")},
        {"a failing key tool", fauxKeygen("echo '  plus de place  ' >&2; exit 3\n"),
         QStringLiteral("ssh-keygen a échoué : plus de place")},
        {"a key tool that writes no OpenSSH key",
         fauxKeygen("for a; do f=$a; done; echo pas une cle > \"$f\"; echo 'ssh-ed25519 AAAA c' > \"$f.pub\"\n"),
         QStringLiteral("La clé générée est illisible.")},
    };
    for (const auto &c : cas) {
        QFile::remove(cheminCle());
        modele.sshKeygen = c.keygen;
        ASSERT_TRUE(preparer()) << c.cas;
        EXPECT_EQ(modele.erreur(), c.erreur) << c.cas;
        EXPECT_TRUE(modele.qr().isNull()) << c.cas;
        EXPECT_FALSE(QFile::exists(cheminAutorisees())) << c.cas;
    }
}

TEST_F(Appairage, OnlyTheHostsFileTravelsAndThePayloadTooBigForAQRIsSaid)
{
    const QList<HoteSSH> hotes{
        {QStringLiteral("build"), QStringLiteral("ci@build"), {}, HoteSSH::Origine::fichier},
        {QStringLiteral("perso"), QStringLiteral("perso.lan"), {}, HoteSSH::Origine::sshConfig},
        {QStringLiteral("gpu"), QStringLiteral("gpu.lan"), {QStringLiteral("-p"), QStringLiteral("2200")},
         HoteSSH::Origine::fichier},
    };
    const auto noms = [&] {
        QStringList n;
        for (const auto &h : modele.charge()->hotes.value_or(QList<ChargeAppairage::HoteAppairage>()))
            n << h.nom;
        return n;
    };
    ASSERT_TRUE(preparer(hotes));
    EXPECT_EQ(noms(), (QStringList{QStringLiteral("mac"), QStringLiteral("build"), QStringLiteral("gpu")}));
    EXPECT_EQ(AppairageRavinelModel::resume(*modele.charge()),
              QStringLiteral("Poids : %1 octets · mac, build, gpu").arg(modele.charge()->octets()));
    modele.setEmporterHotes(false);
    ASSERT_TRUE(preparer(hotes));
    EXPECT_EQ(noms(), QStringList{QStringLiteral("mac")});

    QList<HoteSSH> trop;
    for (int i = 0; i < 40; ++i)
        trop.append({QStringLiteral("hote-%1").arg(i), QStringLiteral("utilisateur@machine-%1.example.org").arg(i),
                     {QStringLiteral("-o"), QStringLiteral("ProxyJump=rebond.example.org")}, HoteSSH::Origine::fichier});
    modele.setEmporterHotes(true);
    modele.masquer();
    ASSERT_TRUE(preparer(trop));
    EXPECT_EQ(modele.erreur(), QStringLiteral("Le QR n'a pas pu être dessiné."));
    EXPECT_TRUE(modele.qr().isNull());
}

TEST_F(Appairage, HostKeysRideWithThisComputerInPreferenceOrder)
{
    ASSERT_TRUE(preparer());
    EXPECT_EQ(modele.recit().value(1),
              QStringLiteral("Clés d'hôte introuvables dans %1 — le téléphone les apprendra à la première connexion.")
                  .arg(clesHote.path()));
    const QString blob(68, u'A');
    ecrire(clesHote.filePath(QStringLiteral("ssh_host_rsa_key.pub")), ("ssh-rsa " + blob + " root@ici\n").toUtf8());
    ecrire(clesHote.filePath(QStringLiteral("ssh_host_ed25519_key.pub")), ("ssh-ed25519 " + blob + "\n").toUtf8());
    ecrire(clesHote.filePath(QStringLiteral("ssh_host_ecdsa_key.pub")), "pas une clé\n");
    ASSERT_TRUE(preparer());
    EXPECT_EQ(modele.recit().value(1), QStringLiteral("Clés d'hôte emportées : ssh-ed25519, ssh-rsa"));
    EXPECT_EQ(modele.charge()->hotes->first().clesHote,
              (QStringList{QStringLiteral("ssh-ed25519 ") + blob, QStringLiteral("ssh-rsa ") + blob}));
}

TEST_F(Appairage, TheRelayTravelsOnlyOverHttpsWithItsDeviceSecret)
{
    const struct {
        QMap<QString, QString> env;
        std::optional<ChargeAppairage::AppeauAppairage> appeau;
        bool urlSeule;
        const char *note;
    } cas[] = {
        {{{"APPEAU_URL", " \thttps://relais.example/v1 \t"}, {"APPEAU_APPAREIL_SECRET", "s3cret "}},
         ChargeAppairage::AppeauAppairage{QStringLiteral("https://relais.example/v1"), QStringLiteral("s3cret")}, false,
         "L'Appeau (notifications) part aussi dans le QR."},
        {{{"APPEAU_URL", "http://relais.example"}, {"APPEAU_APPAREIL_SECRET", "s3cret"}}, std::nullopt, false, ""},
        {{{"APPEAU_URL", "https://relais.example"}}, std::nullopt, true,
         "L'Appeau ne part pas : ajoutez APPEAU_APPAREIL_SECRET dans .env (le secret d'appareil du Worker) pour "
         "l'emporter."},
        {{}, std::nullopt, false, ""},
    };
    for (const auto &c : cas) {
        wxtest::poserEnv(c.env);
        EXPECT_EQ(modele.appeau(), c.appeau) << c.note;
        EXPECT_EQ(modele.appeauURLSeule(), c.urlSeule) << c.note;
        EXPECT_EQ(modele.property("noteAppeau").toString(), QString::fromUtf8(c.note));
    }
    wxtest::poserEnv(cas[0].env);
    ASSERT_TRUE(preparer());
    EXPECT_EQ(modele.charge()->appeau, cas[0].appeau);
}

TEST(AppairageTextes, TheAddressLineNamesWhatThePhoneCanReach)
{
    wxtest::EnFrancais francais;
    const struct {
        std::optional<QString> lan, tailscale;
        const char *ligne;
    } cas[] = {
        {QStringLiteral("192.168.1.20"), QStringLiteral("100.101.102.103"),
         "Wi-Fi / Ethernet : 192.168.1.20  ·  Tailscale : 100.101.102.103"},
        {QStringLiteral("192.168.1.20"), std::nullopt,
         "Wi-Fi / Ethernet : 192.168.1.20  ·  Hors du Wi-Fi de la maison, il faudra Tailscale des deux côtés."},
        {std::nullopt, QStringLiteral("100.101.102.103"), "Tailscale : 100.101.102.103"},
        {std::nullopt, std::nullopt, "Aucune adresse IPv4 — l'ordinateur n'est sur aucun réseau."},
    };
    for (const auto &c : cas)
        EXPECT_EQ(AppairageRavinelModel::texteAdresses({c.lan, c.tailscale}), QString::fromUtf8(c.ligne));
    const ChargeAppairage sansHote{.cle = QStringLiteral("k\n")};
    EXPECT_EQ(AppairageRavinelModel::resume(sansHote), QStringLiteral("Poids : %1 octets · ").arg(sansHote.octets()));
}

// Only loopback: nothing to reach, the pairing button waits.
TEST(AppairageTextes, AComputerOnNoNetworkCannotShowAQR)
{
    AppairageRavinelModel modele;
    modele.interfaces = [] { return QList<AdressesMac::Interface>{{QStringLiteral("lo"), QStringLiteral("127.0.0.1")}}; };
    modele.sonder();
    EXPECT_FALSE(modele.property("peutMontrer").toBool());
    EXPECT_FALSE(modele.property("lanPresente").toBool());
}

TEST(MachineMac, TheRemoteLoginProbeAnswersFromTheHandshake)
{
    QTcpServer ouvert;
    ASSERT_TRUE(ouvert.listen(QHostAddress::LocalHost, 0));
    QTcpServer ferme;
    ASSERT_TRUE(ferme.listen(QHostAddress::LocalHost, 0));
    const quint16 portFerme = ferme.serverPort();
    ferme.close();

    AppairageRavinelModel modele;
    modele.interfaces = {};
    EXPECT_FALSE(modele.property("remoteLogin").isValid()) << "unknown until the first answer";
    for (const auto &[port, attendu] : {std::pair{ouvert.serverPort(), true}, std::pair{portFerme, false}}) {
        modele.portSSH = port;
        modele.sonder();
        ASSERT_TRUE(wxtest::attendre([&] { return modele.remoteLogin() == attendu; }, 5000)) << port;
    }
}

// What the phone's camera reads is exactly the payload's bytes.
TEST(MachineMac, TheQRImageReadsBackAsTheTextItWasGiven)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    QTemporaryDir dossier;
    const QByteArray texte = R"({"cle":"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl\n","hotes":[{"destination":"ada@10.0.0.2","nom":"mac"}],"v":1})";
    const auto image = MachineMac::imageQR(texte);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(1200, 1200));
    ASSERT_TRUE(image->save(dossier.filePath(QStringLiteral("qr.png"))));
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"),
                         dossier.filePath(QStringLiteral("qr.png"))});
    ASSERT_TRUE(zbar.waitForFinished(20000));
    QByteArray lu = zbar.readAllStandardOutput();
    if (lu.endsWith('\n') && !texte.endsWith('\n'))
        lu.chop(1);
    EXPECT_EQ(lu, texte);
    EXPECT_EQ(MachineMac::imageQR(QByteArray(3000, 'x')), std::nullopt) << "beyond any QR code";
}

} // namespace
