#include "journeys/ParcoursSurHote.h"

#include "kit/companions/ChargeAppairage.h"
#include "kit/companions/ClesHotesConnues.h"
#include "kit/companions/ComposeurAppairage.h"
#include "kit/companions/PorteDistante.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>

// A user pairs the companion phone from the settings' Ravinel page. This computer's remote login
// is the throw-away OpenSSH server on 127.0.0.1, which also reads the cockpit home's
// ~/.ssh/authorized_keys and whose host key stands in /etc/ssh's place. The phone is played by
// the test: it scans the QR code off the screen, installs the key and host keys it carries, and
// logs in with them.
namespace {

class AppairerUnTelephone : public wxtest::ParcoursSurHote {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            s_serveur = std::make_unique<wxtest::ServeurSSH>(k.maison + QStringLiteral("/.ssh/authorized_keys"));
            if (!s_serveur->pret())
                return;
            const QString cles = k.racine.path() + QStringLiteral("/cles-hote");
            QDir().mkpath(cles);
            QFile::copy(s_serveur->racine() + QStringLiteral("/cle_hote.pub"), cles + QStringLiteral("/ssh_host_ed25519_key.pub"));
            k.env.insert(QStringLiteral("WX_PORT_SESSION_DISTANTE"), QString::number(s_serveur->port()));
            k.env.insert(QStringLiteral("WX_DOSSIER_CLES_HOTE"), cles);
            declarerHotes(k);
        });
    }

    // banc, and « muet »: the same server under a key it was never given (a configuration of
    // its own, as ssh adds identity files up).
    static void declarerHotes(wxtest::CockpitReel &k)
    {
        const QString inconnue = k.racine.path() + QStringLiteral("/cle-inconnue");
        QProcess::execute(QStringLiteral("/usr/bin/ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"),
                                                                  QStringLiteral("ed25519"), QStringLiteral("-N"),
                                                                  QString(), QStringLiteral("-f"), inconnue});
        const QString config = k.racine.path() + QStringLiteral("/config-muet");
        wxtest::ecrireFichier(config, QStringLiteral("Host *\n  Port %1\n  User %2\n  IdentityFile %3\n"
                                                     "  IdentitiesOnly yes\n  IdentityAgent none\n"
                                                     "  UserKnownHostsFile /dev/null\n  StrictHostKeyChecking no\n")
                                          .arg(s_serveur->port())
                                          .arg(s_serveur->utilisateur(), inconnue)
                                          .toUtf8());
        const QJsonArray hotes{
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("banc")},
                        {QStringLiteral("destination"), s_serveur->alias()},
                        {QStringLiteral("options"), QJsonArray::fromStringList(s_serveur->optionsClient())}},
            QJsonObject{{QStringLiteral("nom"), QStringLiteral("muet")},
                        {QStringLiteral("destination"), QStringLiteral("127.0.0.1")},
                        {QStringLiteral("options"), QJsonArray{QStringLiteral("-F"), config}}}};
        wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/harlune/hotes.json"),
                              QJsonDocument(QJsonObject{{QStringLiteral("hotes"), hotes}}).toJson());
    }

    QString fenetreReglages(const QString &quoi)
    {
        QString id;
        attendreQue(
            [&] {
                id = fenetreVisible(titreReglages);
                return !id.isEmpty();
            },
            quoi);
        return id;
    }
    // What a camera reads on the screen now: the QR code's bytes, empty when none shows.
    QByteArray scanner(const QString &nom = QStringLiteral("AppairerUnTelephone-scan"))
    {
        // Written at each look: the reader reads the file.
        const QString chemin = dossierArtefacts() + u'/' + nom + QStringLiteral(".png");
        wxtest::CockpitReel::ecrirePhoto(chemin, c().ecran());
        QProcess zbar;
        zbar.start(QStandardPaths::findExecutable(QStringLiteral("zbarimg")),
                   {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), chemin});
        zbar.waitForFinished(20000);
        QByteArray lu = zbar.readAllStandardOutput();
        if (lu.endsWith('\n'))
            lu.chop(1);
        return lu;
    }
    QString autorisees() const { return c().maison + QStringLiteral("/.ssh/authorized_keys"); }
    void escape(const QString &id)
    {
        c().xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"), QStringLiteral("Escape")});
    }

    static inline QString s_id;
    static inline QRect s_cadre;
    static inline QPoint s_bouton;
};

TEST_F(AppairerUnTelephone, TheRavinelPageSeesTheRemoteLoginOpen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is not installed";
    passerAccueil();
    etape(QStringLiteral("Ctrl+, then the Ravinel row of the sidebar"));
    touches(QStringLiteral("ctrl+comma"));
    s_id = fenetreReglages(QStringLiteral("the settings window shown"));
    ASSERT_FALSE(s_id.isEmpty());
    s_cadre = cadreFenetre(s_id);
    cliquer(s_cadre.x() + 100, s_cadre.y() + 62 + 36 * 2);
    // The remote login row's dot, left of its title, turns to the accent once sshd answers.
    const auto ouverte = [&] {
        const QRgb point = photo(QStringLiteral("attente")).pixel(s_cadre.x() + 211, s_cadre.y() + 126);
        return qGreen(point) > qRed(point) + 40 && qBlue(point) > qRed(point) + 40;
    };
    EXPECT_TRUE(attendreQue(ouverte, QStringLiteral("the remote login dot in the accent colour")));
    ASSERT_TRUE(attendreImmobile(s_cadre, QStringLiteral("the Ravinel page drawn")));
    photo(QStringLiteral("AppairerUnTelephone-page"));
}

TEST_F(AppairerUnTelephone, ThePhoneScansTheQRCodeAndLogsInWithWhatItCarries)
{
    ASSERT_FALSE(s_id.isEmpty());
    etape(QStringLiteral("« Montrer le QR d'appairage… »"));
    const QPoint bouton(s_cadre.x() + 300, s_cadre.y() + 359);
    cliquer(bouton.x(), bouton.y());
    QByteArray lu;
    ASSERT_TRUE(attendreQue(
        [&] {
            lu = scanner(QStringLiteral("AppairerUnTelephone-feuille"));
            return !lu.isEmpty();
        },
        QStringLiteral("a QR code on the screen")));
    const auto charge = ChargeAppairage::decoder(QString::fromUtf8(lu));
    ASSERT_TRUE(charge) << lu.toStdString();
    EXPECT_EQ(charge->encoder().value_or(QString()).toUtf8(), lu) << "the bytes are the writer's own, sorted and compact";
    const QByteArray privee = wxtest::lireFichier(c().maison + QStringLiteral("/.config/harlune/ravinel_ed25519"));
    ASSERT_FALSE(privee.isEmpty());
    EXPECT_EQ(charge->cle.value_or(QString()).toUtf8(), privee);
    ASSERT_TRUE(charge->hotes && !charge->hotes->isEmpty());
    const ChargeAppairage::HoteAppairage mac = charge->hotes->first();
    EXPECT_EQ(mac.nom, QStringLiteral("mac"));
    const auto cleServeur = ComposeurAppairage::clePubliqueCourte(
        QString::fromUtf8(wxtest::lireFichier(s_serveur->racine() + QStringLiteral("/cle_hote.pub"))));
    EXPECT_EQ(mac.clesHote, std::optional(QStringList{cleServeur.value_or(QString())}));

    etape(QStringLiteral("the phone logs in with the key and host key the QR carried"));
    QTemporaryDir telephone;
    const QString cle = telephone.filePath(QStringLiteral("cle"));
    wxtest::ecrireFichier(cle, charge->cle->toUtf8());
    QFile::setPermissions(cle, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString connus = telephone.filePath(QStringLiteral("known_hosts"));
    wxtest::ecrireFichier(connus, QStringLiteral("[127.0.0.1]:%1 %2\n").arg(s_serveur->port()).arg(mac.clesHote->first()).toUtf8());
    // The payload names this computer's LAN address; the phone test reaches it on loopback.
    const QString utilisateur = mac.destination.section(u'@', 0, 0);
    QProcess ssh;
    ssh.start(QStringLiteral("/usr/bin/ssh"),
              {QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
               QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=yes"), QStringLiteral("-o"),
               QStringLiteral("UserKnownHostsFile=") + connus, QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"),
               QStringLiteral("-o"), QStringLiteral("IdentityAgent=none"), QStringLiteral("-i"), cle, QStringLiteral("-p"),
               QString::number(s_serveur->port()), utilisateur + QStringLiteral("@127.0.0.1"), QStringLiteral("true")});
    ASSERT_TRUE(ssh.waitForFinished(20000));
    EXPECT_EQ(ssh.exitCode(), 0) << ssh.readAllStandardError().toStdString();

    etape(QStringLiteral("the key the server presents is, read off the wire, one the QR carried"));
    QProcess scan;
    scan.start(QStringLiteral("/usr/bin/ssh-keyscan"),
               {QStringLiteral("-p"), QString::number(s_serveur->port()), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(scan.waitForFinished(20000));
    const ClesHotesConnues connues({{QStringLiteral("mac"), *mac.clesHote}});
    int jugees = 0;
    for (const QString &l : QString::fromLatin1(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList champs = l.split(u' ', Qt::SkipEmptyParts);
        if (l.startsWith(u'#') || champs.size() < 3)
            continue;
        const auto ligne = ClesHotesConnues::ligneDepuisBlob(QByteArray::fromBase64(champs[2].toLatin1()));
        ASSERT_TRUE(ligne) << l.toStdString();
        EXPECT_EQ(connues.verdict(QStringLiteral("mac"), *ligne), ClesHotesConnues::Verdict::connue) << l.toStdString();
        ++jugees;
    }
    EXPECT_GT(jugees, 0) << scan.readAllStandardError().toStdString();

    etape(QStringLiteral("Escape hides the sheet"));
    escape(s_id);
    ASSERT_TRUE(attendreQue([&] { return scanner().isEmpty(); }, QStringLiteral("the QR code gone")));
    EXPECT_FALSE(fenetreVisible(titreReglages).isEmpty()) << "Escape on the sheet closed the window too";
    photo(QStringLiteral("AppairerUnTelephone-masquee"));

    etape(QStringLiteral("a second pairing"));
    const QByteArray avant = wxtest::lireFichier(autorisees());
    const QDateTime date = QFileInfo(autorisees()).lastModified();
    cliquer(bouton.x(), bouton.y());
    ASSERT_TRUE(attendreQue([&] { return !scanner().isEmpty(); },
                            QStringLiteral("the QR code again")));
    EXPECT_EQ(wxtest::lireFichier(autorisees()), avant);
    EXPECT_EQ(QFileInfo(autorisees()).lastModified(), date);
    photo(QStringLiteral("AppairerUnTelephone-seconde"));
    escape(s_id);
    ASSERT_TRUE(attendreQue([&] { return scanner().isEmpty(); }, QStringLiteral("the QR code gone again")));
}

// The palette probes the hosts as its suggestions show; the host whose key sshd refuses is greyed.
TEST_F(AppairerUnTelephone, ThePaletteGreysTheHostThatRefusesTheKey)
{
    ASSERT_FALSE(s_id.isEmpty());
    if (!fenetreVisible(titreReglages).isEmpty())
        escape(s_id);
    ASSERT_TRUE(attendreQue([&] { return fenetreVisible(titreReglages).isEmpty(); }, QStringLiteral("the settings hidden")));
    etape(QStringLiteral("« Nouvelle scene sur » typed in the console"));
    cliquer(560, 860);
    taper(QStringLiteral("Nouvelle scene sur"));
    const QRect suggestions(240, 600, 760, 220);
    ASSERT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), suggestions) > 150; },
                            QStringLiteral("the hosts' rows among the suggestions")));
    // Two rows above the field, banc's then muet's: muet's turns grey once its probe failed.
    const QRect banc(270, 744, 620, 35), muet(270, 786, 620, 35);
    const auto grisee = [&] {
        const QImage ecran = photo(QStringLiteral("attente"));
        return clairs(ecran, banc, 150) > 300 && clairs(ecran, muet, 150) * 3 < clairs(ecran, banc, 150);
    };
    EXPECT_TRUE(attendreQue(grisee, QStringLiteral("muet's row greyed, banc's not")));
    ASSERT_TRUE(attendreImmobile(suggestions, QStringLiteral("the suggestions at rest")));
    photo(QStringLiteral("AppairerUnTelephone-palette"));
}

// The phone's road to the door, over ssh to this computer: the endpoint file read there, the
// board asked for and an order carried out by the real cockpit.
TEST_F(AppairerUnTelephone, ThePhoneReadsTheBoardAndActsThroughTheDoorOverSSH)
{
    etape(QStringLiteral("claude opened with harlunectl"));
    ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
    const QString nom = premierAgentPret(QStringLiteral("claude's prompt"));
    ASSERT_FALSE(nom.isEmpty());
    // The account ssh reaches has the cockpit's endpoint file where the door writes it.
    const QString lien = s_serveur->home() + u'/' + PorteDistante::cheminRelatif;
    QDir().mkpath(QFileInfo(lien).absolutePath());
    QFile::remove(lien);
    ASSERT_TRUE(QFile::link(c().maison + QStringLiteral("/.local/share/Harlune/porte-commande.json"), lien));
    const auto distant = [](const QString &commande) {
        return QString::fromUtf8(wxtest::ServeurSSH::ssh(s_serveur->optionsClient() +
                                                         QStringList{s_serveur->alias(), QStringLiteral("--"), commande})
                                     .sortie);
    };

    etape(QStringLiteral("the phone reads the endpoint, then the board"));
    const auto endpoint = PorteDistante::analyserEndpoint(distant(PorteDistante::commandeLecture()));
    ASSERT_TRUE(endpoint);
    const auto etat = PorteDistante::analyserReponse(
        distant(PorteDistante::commandeAction(*endpoint, *PorteDistante::corpsAction(CommandeControle{CommandeControle::Etat{}}))));
    ASSERT_TRUE(etat);
    const auto plateau = PorteDistante::plateau(*etat);
    ASSERT_TRUE(plateau);
    ASSERT_EQ(plateau->agents.size(), 1);
    EXPECT_EQ(plateau->agents.first().nom, nom);
    EXPECT_TRUE(plateau->recit().contains(QStringLiteral("Agents ouverts là-bas : ") + nom)) << plateau->recit().toStdString();

    etape(QStringLiteral("the phone asks the door to focus the agent"));
    const auto focus = PorteDistante::analyserReponse(distant(
        PorteDistante::commandeAction(*endpoint, *PorteDistante::corpsAction(CommandeControle{CommandeControle::Focus{nom}}))));
    ASSERT_TRUE(focus);
    EXPECT_TRUE(focus->ok) << ComptesRendusVoix::porteDit(*focus).toStdString();
    photo(QStringLiteral("AppairerUnTelephone-porte"));
}

} // namespace
