#include "kit/companions/AdressesMac.h"
#include "kit/companions/ChargeAppairage.h"
#include "kit/companions/ComposeurAppairage.h"

#include <gtest/gtest.h>

namespace {

using Hote = ChargeAppairage::HoteAppairage;
using Appeau = ChargeAppairage::AppeauAppairage;

const QString edCourt = QStringLiteral("ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIJ6bJyqxYvD0dEzbcq==");

HoteSSH declare(const QString &nom, const QString &destination, QStringList options = {})
{
    return HoteSSH{nom, destination, options, HoteSSH::Origine::fichier};
}

std::vector<QString> noms(const ChargeAppairage &c)
{
    std::vector<QString> n;
    for (const Hote &h : c.hotes.value_or(QList<Hote>()))
        n.push_back(h.nom);
    return n;
}

// The phone reads these bytes: member order, no whitespace, slashes as they are.
TEST(ChargeAppairage, WritesSortedCompactTextTheDecoderReadsBack)
{
    const ChargeAppairage charge{
        .hotes = QList<Hote>{{QStringLiteral("mac"), QStringLiteral("ada@192.168.1.20"), std::nullopt,
                              QStringList{edCourt}},
                             {QStringLiteral("build"), QStringLiteral("ci@build.lan"),
                              QStringList{QStringLiteral("-p"), QStringLiteral("2222")}, std::nullopt}},
        .cle = QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n-----END OPENSSH PRIVATE KEY-----\n"),
        .appeau = Appeau{QStringLiteral("https://relais.example/v1/"), QStringLiteral("sécret")},
    };
    const QString attendu = QStringLiteral(
        R"({"appeau":{"secret":"sécret","url":"https://relais.example/v1/"},)"
        R"("cle":"-----BEGIN OPENSSH PRIVATE KEY-----\nabc\n-----END OPENSSH PRIVATE KEY-----\n",)"
        R"("hotes":[{"clesHote":["%1"],"destination":"ada@192.168.1.20","nom":"mac"},)"
        R"({"destination":"ci@build.lan","nom":"build","options":["-p","2222"]}],"v":1})").arg(edCourt);
    ASSERT_EQ(charge.encoder(), attendu);
    EXPECT_EQ(charge.octets(), attendu.toUtf8().size());
    EXPECT_EQ(ChargeAppairage::decoder(attendu), charge);
    EXPECT_FALSE(charge.vide());

    EXPECT_EQ(ChargeAppairage{}.encoder(), QStringLiteral(R"({"v":1})"));
    EXPECT_TRUE(ChargeAppairage{}.vide());
    EXPECT_FALSE((ChargeAppairage{.appeau = Appeau{QStringLiteral("https://r"), QStringLiteral("s")}}.vide()));
    EXPECT_TRUE((ChargeAppairage{.hotes = QList<Hote>{}, .cle = QString()}.vide()));
}

TEST(ChargeAppairage, DecodesOnlyVersionOneOfItsShape)
{
    const struct {
        const char *texte;
        bool lu;
    } cas[] = {
        {R"({"v":1})", true},
        {R"({"v":1,"autre":[1,2],"hotes":[{"nom":"a","destination":"b","plus":0}]})", true},
        {R"({"v":2})", false},
        {R"({"v":1.0})", false},
        {R"({"v":"1"})", false},
        {R"({"hotes":[]})", false},
        {R"({"v":1,"hotes":[{"nom":"a"}]})", false},
        {R"({"v":1,"hotes":[{"nom":"a","destination":"b","options":"-p"}]})", false},
        {R"({"v":1,"appeau":{"url":"https://r"}})", false},
        {R"({"v":1,"cle":7})", false},
        {R"([{"v":1}])", false},
        {"pas du json", false},
        {"", false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ChargeAppairage::decoder(QString::fromUtf8(c.texte)).has_value(), c.lu) << c.texte;
}

TEST(ComposeurAppairage, ComposesThisComputerThenTheDeclaredHosts)
{
    const QList<HoteSSH> declares{declare(QStringLiteral("mac"), QStringLiteral("x@y")),
                                  declare(QStringLiteral("Mac"), QStringLiteral("moi@mac.lan")),
                                  declare(QStringLiteral("build"), QStringLiteral("ci@build"),
                                          {QStringLiteral("-p"), QStringLiteral("2222")})};
    const auto c = ComposeurAppairage::composer(QStringLiteral(" \tada\u00a0"), QStringLiteral("192.168.1.20"),
                                                QStringLiteral("100.101.102.103"), {edCourt}, declares,
                                                QStringLiteral("CLE"), std::nullopt);
    ASSERT_TRUE(c.hotes);
    EXPECT_EQ(*c.hotes, (QList<Hote>{
                            {QStringLiteral("mac"), QStringLiteral("ada@192.168.1.20"), std::nullopt, QStringList{edCourt}},
                            {QStringLiteral("mac-tailscale"), QStringLiteral("ada@100.101.102.103"), std::nullopt,
                             QStringList{edCourt}},
                            {QStringLiteral("Mac"), QStringLiteral("moi@mac.lan"), std::nullopt, std::nullopt},
                            {QStringLiteral("build"), QStringLiteral("ci@build"),
                             QStringList{QStringLiteral("-p"), QStringLiteral("2222")}, std::nullopt},
                        }));
    EXPECT_EQ(c.cle, QStringLiteral("CLE\n"));

    const struct {
        QString utilisateur;
        std::optional<QString> lan, tailscale, cle;
        std::vector<QString> noms;
        std::optional<QString> cleEcrite;
    } cas[] = {
        {QStringLiteral("   "), QStringLiteral("10.0.0.2"), QStringLiteral("100.64.0.1"), std::nullopt, {}, std::nullopt},
        {QStringLiteral("ada"), QString(), QStringLiteral("100.64.0.1"), QStringLiteral(" \n\t "),
         {QStringLiteral("mac-tailscale")}, std::nullopt},
        {QStringLiteral("ada"), std::nullopt, std::nullopt, QStringLiteral("k\n\n\r\n"), {}, QStringLiteral("k\n")},
    };
    for (const auto &k : cas) {
        const auto r = ComposeurAppairage::composer(k.utilisateur, k.lan, k.tailscale, {}, {}, k.cle, std::nullopt);
        EXPECT_EQ(noms(r), k.noms) << k.utilisateur.toStdString();
        EXPECT_EQ(r.cle, k.cleEcrite);
        EXPECT_EQ(r.hotes.has_value(), !k.noms.empty()) << "no empty host list is written";
    }
}

// The host keys ride only while the payload fits its budget; the ed25519 one always stays.
TEST(ComposeurAppairage, DropsTheLastHostKeysUntilThePayloadFits)
{
    const QString blob(40, u'A');
    const QString e = QStringLiteral("ssh-ed25519 ") + blob + QStringLiteral(" root@ici");
    const QString ec = QStringLiteral("ecdsa-sha2-nistp256 ") + blob;
    const QString r = QStringLiteral("ssh-rsa ") + blob;
    const auto avecCle = [](qsizetype longueur) {
        return ComposeurAppairage::composer(QStringLiteral("ada"), QStringLiteral("10.0.0.2"), std::nullopt, {}, {},
                                            QString(longueur, u'k'), std::nullopt);
    };
    const auto octets = [&](qsizetype longueur, int nombreCles) {
        QStringList cles{QStringLiteral("ssh-ed25519 ") + blob, QStringLiteral("ecdsa-sha2-nistp256 ") + blob,
                         QStringLiteral("ssh-rsa ") + blob};
        return ComposeurAppairage::composer(QStringLiteral("ada"), QStringLiteral("10.0.0.2"), std::nullopt,
                                            cles.mid(0, nombreCles), {}, QString(longueur, u'k'), std::nullopt)
            .octets();
    };
    // Key lengths at which three, two or one key fit exactly.
    const qsizetype trois = ChargeAppairage::octetsMax - octets(1, 3) + 1;
    const qsizetype deux = ChargeAppairage::octetsMax - octets(1, 2) + 1;
    const struct {
        std::optional<QString> ed25519, ecdsa, rsa;
        qsizetype cle;
        QStringList gardees;
    } cas[] = {
        {e, ec, r, trois, {QStringLiteral("ssh-ed25519 ") + blob, ec, r}},
        {e, ec, r, trois + 1, {QStringLiteral("ssh-ed25519 ") + blob, ec}},
        {e, ec, r, deux + 1, {QStringLiteral("ssh-ed25519 ") + blob}},
        {std::nullopt, ec, r, deux + 10, {ec}}, // ecdsa and rsa are a few bytes shorter than ed25519 and ecdsa
        {e, QStringLiteral("ecdsa-sha2-nistp256"), QStringLiteral("ssh-rsa @@"), 5000, {QStringLiteral("ssh-ed25519 ") + blob}},
        {std::nullopt, std::nullopt, std::nullopt, 0, {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ComposeurAppairage::clesHoteAEmporter(c.ed25519, c.ecdsa, c.rsa, avecCle(c.cle)), c.gardees)
            << c.cle;
}

TEST(AuthorizedKeys, AddsTheCompanionKeyOnce)
{
    const QString ligne = QStringLiteral("ssh-ed25519 AAAA telephone@ici");
    const QString nouvelle = QStringLiteral("ssh-ed25519 AAAA ravinel@harlune\n");
    const struct {
        QString avant;
        std::optional<QString> apres;
    } cas[] = {
        {QString(), nouvelle},
        {QStringLiteral("ssh-rsa BBBB ada"), QStringLiteral("ssh-rsa BBBB ada\n") + nouvelle},
        {QStringLiteral("ssh-rsa BBBB ada\n"), QStringLiteral("ssh-rsa BBBB ada\n") + nouvelle},
        {QStringLiteral("ssh-rsa BBBB ada\r\nssh-ed25519  AAAA autre-commentaire\r\n"), std::nullopt},
        {QStringLiteral("ssh-rsa BBBB\u2028ssh-ed25519 AAAA"), std::nullopt},
        {QStringLiteral("from=\"10.0.0.1\" ssh-ed25519 AAAA x\n"),
         QStringLiteral("from=\"10.0.0.1\" ssh-ed25519 AAAA x\n") + nouvelle},
    };
    for (const auto &c : cas)
        EXPECT_EQ(AuthorizedKeys::ajouter(ligne, c.avant), c.apres) << c.avant.toStdString();
    EXPECT_EQ(AuthorizedKeys::ajouter(QStringLiteral("ssh-ed25519"), QString()), std::nullopt);
}

TEST(AdressesMac, ChoosesTheLocalAndTailscaleAddresses)
{
    using I = AdressesMac::Interface;
    using C = AdressesMac::Choix;
    const struct {
        QList<I> interfaces;
        C choix;
    } cas[] = {
        {{{"lo0", "127.0.0.1"}}, {}},
        {{{"en0", "192.168.1.20"}, {"en1", "10.0.0.3"}}, {QStringLiteral("192.168.1.20"), {}}},
        {{{"bridge100", "192.168.2.1"}, {"en5", "10.0.0.8"}}, {QStringLiteral("10.0.0.8"), {}}},
        {{{"utun4", "100.101.102.103"}, {"en0", "192.168.1.4"}},
         {QStringLiteral("192.168.1.4"), QStringLiteral("100.101.102.103")}},
        {{{"tailscale0", "100.101.102.103"}}, {std::nullopt, QStringLiteral("100.101.102.103")}},
        {{{"en0", "81.2.3.4"}, {"utun3", "192.168.5.1"}}, {QStringLiteral("192.168.5.1"), {}}},
        {{{"en0", "81.2.3.4"}}, {QStringLiteral("81.2.3.4"), {}}},
        {{{"en0", "169.254.3.3"}, {"en0", "fe80::1"}, {"en0", "1.2.3"}}, {}},
        // This computer's own names: a container bridge listed first never wins over the wire.
        {{{"docker0", "172.17.0.1"}, {"br-1a2b", "172.18.0.1"}, {"virbr0", "192.168.122.1"},
          {"veth9", "10.1.1.1"}, {"wlp2s0", "192.168.1.33"}},
         {QStringLiteral("192.168.1.33"), {}}},
        {{{"docker0", "172.17.0.1"}, {"tun0", "10.8.0.2"}, {"eth0", "192.168.0.10"}},
         {QStringLiteral("192.168.0.10"), {}}},
        {{{"docker0", "172.17.0.1"}, {"tun0", "10.8.0.2"}}, {QStringLiteral("10.8.0.2"), {}}},
        {{{"enp3s0", "010.1.1.1"}}, {QStringLiteral("010.1.1.1"), {}}},
    };
    for (const auto &c : cas) {
        const auto choix = AdressesMac::choisir(c.interfaces);
        EXPECT_EQ(choix, c.choix) << (c.interfaces.isEmpty() ? "" : c.interfaces.first().nom.toStdString());
    }
}

} // namespace
