#include "kit/hermes/TunnelHermes.h"

#include <gtest/gtest.h>

namespace {

using namespace ReveilGateway;

HoteSSH hoteAvecOptions(QStringList options = {})
{
    return HoteSSH{"banc", "u@machine", options, HoteSSH::Origine::fichier};
}

} // namespace

TEST(TunnelHermes, EachHostStartsAtItsOwnSlotOfTheWholeRange)
{
    const QList<int> abc = PortLocalHermes::candidats("abc");
    ASSERT_EQ(abc.size(), 64);
    EXPECT_EQ(abc.mid(0, 3), (QList<int>{48653, 48654, 48655}));
    EXPECT_EQ(abc.at(52), 48705);
    EXPECT_EQ(abc.at(53), 48642);
    EXPECT_EQ(abc.last(), 48652);
    EXPECT_EQ(PortLocalHermes::candidats("").first(), 48647);
    EXPECT_TRUE(PortLocalHermes::candidats("abc", 48642, 0).isEmpty());
    EXPECT_EQ(PortLocalHermes::empreinte(""), 2166136261u);
    // Multi-byte names hash their UTF-8 bytes, never sign-extended.
    EXPECT_EQ(PortLocalHermes::empreinte(QString::fromUtf8("é")), 0x1e9de8c1u);
}

TEST(TunnelHermes, ControlSocketsAreNamedByCleanedPrefixAndFingerprint)
{
    EXPECT_EQ(TunnelSSH::cheminControle("abc", "/Users/u"), "/Users/u/.harlune/t-abc-7aigaz.sock");
    EXPECT_EQ(TunnelSSH::dossierControle("/home/u/"), "/home/u/.harlune");

    const QString long1 = QString::fromUtf8("mon hôte/très long nom de machine A");
    const QString long2 = QString::fromUtf8("mon hôte/très long nom de machine B");
    const QString s1 = TunnelSSH::cheminControle(long1, "/h");
    const QString s2 = TunnelSSH::cheminControle(long2, "/h");
    EXPECT_TRUE(s1.startsWith(QString::fromUtf8("/h/.harlune/t-mon-hôte-très-long-n-"))) << s1.toStdString();
    EXPECT_NE(s1, s2);
}

TEST(TunnelHermes, ArgumentListsPutTheHostOptionsBeforeTheDestination)
{
    const TunnelSSH::Reglage r{.portLocal = 48650, .portDistant = 9000, .cheminControle = "/h/s.sock"};
    const QStringList fixes{"-N",
                            "-o", "BatchMode=yes",
                            "-o", "StrictHostKeyChecking=accept-new",
                            "-o", "ConnectTimeout=10",
                            "-o", "ControlMaster=auto",
                            "-o", "ControlPath=/h/s.sock",
                            "-o", "ControlPersist=no",
                            "-o", "ServerAliveInterval=15",
                            "-o", "ServerAliveCountMax=3",
                            "-o", "ExitOnForwardFailure=yes",
                            "-L", "127.0.0.1:48650:127.0.0.1:9000"};
    EXPECT_EQ(*TunnelSSH::arguments(hoteAvecOptions({"-p", "2222"}), r), QStringList(fixes) << "-p"
                                                                                            << "2222"
                                                                                            << "u@machine");
    EXPECT_EQ(*TunnelSSH::arguments(hoteAvecOptions(), r), QStringList(fixes) << "u@machine");

    EXPECT_EQ(*TunnelSSH::argumentsSurLeMaitre(hoteAvecOptions({"-4"}), "/s", "cmd"),
              (QStringList{"-S", "/s", "-o", "BatchMode=yes", "-4", "u@machine", "--", "cmd"}));
    EXPECT_EQ(*TunnelSSH::argumentsSortieDuMaitre(hoteAvecOptions(), "/s"),
              (QStringList{"-S", "/s", "-O", "exit", "-o", "BatchMode=yes", "u@machine"}));
    EXPECT_EQ(*TunnelSSH::argumentsHorsMaitre(hoteAvecOptions(), "cmd", 7),
              (QStringList{"-o", "BatchMode=yes", "-o", "ConnectTimeout=7", "-o",
                           "StrictHostKeyChecking=accept-new", "u@machine", "--", "cmd"}));

    // A destination ssh would take for an option never reaches it.
    HoteSSH piege = hoteAvecOptions();
    piege.destination = "-oProxyCommand=id";
    EXPECT_FALSE(TunnelSSH::arguments(piege, r).has_value());
    EXPECT_FALSE(TunnelSSH::argumentsHorsMaitre(piege, "cmd", 10).has_value());
}

TEST(TunnelHermes, HostSettingsAreReadLikeAShellEnvFile)
{
    using L = EnvHermesDistant::Lecture;
    struct Cas {
        const char *quoi;
        QString texte;
        L attendu;
    };
    const Cas cas[] = {
        {"four lines",
         "export API_SERVER_ENABLED=TRUE\nAPI_SERVER_KEY=''\nHERMES_SESSION_KEY=\"clé\"\nAPI_SERVER_PORT=  9000 \n",
         L{true, QString::fromUtf8("clé"), 9000, std::nullopt, true}},
        {"disabled, model, later key wins",
         "API_SERVER_ENABLED=0\nAPI_SERVER_MODEL_NAME=m\nAPI_SERVER_KEY=a\nAPI_SERVER_KEY=b\n",
         L{false, QString("b"), 8642, QString("m"), true}},
        {"no key before =, comments, bad ports", "=x\n# API_SERVER_ENABLED=1\nAPI_SERVER_PORT=70000\n",
         L{false, std::nullopt, 8642, std::nullopt, true}},
        {"letters as port, odd quotes kept", "API_SERVER_PORT=abc\nAPI_SERVER_KEY=\"\nAPI_SERVER_ENABLED=on",
         L{true, QString("\""), 8642, std::nullopt, true}},
        {"mixed quotes kept", "API_SERVER_KEY=\"k'\nAPI_SERVER_PORT=", L{false, QString("\"k'"), 8642, {}, true}},
        {"empty", " \n\t\n", L{}},
        {"comments only", "# rien\n", L{false, std::nullopt, 8642, std::nullopt, true}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(EnvHermesDistant::lire(c.texte), c.attendu) << c.quoi;
}

TEST(TunnelHermes, WakeUpGesturesNeverStartASecondGateway)
{
    using namespace ReveilGateway::Geste;
    using namespace ReveilGateway::Echec;
    EXPECT_EQ(apresEnv({.serveurActif = false}), EchecGateway(ServeurDesactive{}));
    EXPECT_EQ(apresEnv({.serveurActif = true, .cle = QString()}), EchecGateway(CleIntrouvable{}));
    EXPECT_EQ(apresEnv({.serveurActif = true, .cle = QString("k")}), std::nullopt);

    struct Cas {
        GesteReveil obtenu;
        GesteReveil attendu;
    };
    const Cas cas[] = {
        {apresSante(std::nullopt), SonderProcessus{}},
        {apresSante(401), Abandonner{Refusee{}}},
        {apresSante(403), Abandonner{Refusee{}}},
        {apresSante(204), RienAFaire{}},
        {apresSante(404), SonderProcessus{}},
        {apresSante(500), SonderProcessus{}},
        {apresPgrep(0, true, "h"), AttendreSante{6}},
        {apresPgrep(1, true, "h"), Lancer{}},
        {apresPgrep(1, false, "h"), Abandonner{Liaison{"h"}}},
        {apresPgrep(std::nullopt, true, "h"), Abandonner{Liaison{"h"}}},
        {apresPgrep(2, true, "h"), Abandonner{Liaison{"h"}}},
        {apresLancement(0, "", "h"), AttendreSante{6}},
        {apresLancement(127, " hermes introuvable sur x\n", "h"), Abandonner{BinaireAbsent{"hermes introuvable sur x"}}},
        {apresLancement(127, "\n\n", "h"), Abandonner{BinaireAbsent{"h"}}},
        {apresLancement(std::nullopt, "", "h"), Abandonner{Liaison{"h"}}},
        {apresLancement(3, "", "h"), Abandonner{Liaison{"h"}}},
    };
    for (size_t i = 0; i < std::size(cas); ++i)
        EXPECT_EQ(cas[i].obtenu, cas[i].attendu) << "cas " << i;

    const AdresseGateway a = AdresseGateway::pour(48650, QString("k"), std::nullopt);
    EXPECT_EQ(a.base.toString(), "http://127.0.0.1:48650/v1");
    EXPECT_EQ(a.sante().toString(), "http://127.0.0.1:48650/health");
    EXPECT_EQ(CommandeGateway::sante(8642),
              "curl -s -o /dev/null -w '%{http_code}' --max-time 3 http://127.0.0.1:8642/health");
}
