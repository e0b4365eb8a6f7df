#include "kit/companions/PorteDistante.h"

#include "support/Attente.h"
#include "support/PorteFactice.h"
#include "support/SurServeurSSH.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using C = CommandeControle;

TEST(PorteDistante, ReadsTheEndpointFileItPrints)
{
    EXPECT_EQ(PorteDistante::commandeLecture(),
              QStringLiteral("sh -c 'PATH=\"$PATH:$HOME/.local/bin:/opt/homebrew/bin:/usr/local/bin\" cat \"$HOME\"/'\\''"
                             ".local/share/Harlune/porte-commande.json'\\'' 2>/dev/null'"));
    const struct {
        const char *texte;
        std::optional<EndpointPorte> endpoint;
    } cas[] = {
        {R"( {"host":"127.0.0.1","pid":4,"port":8123,"token":"abc"}
)",
         EndpointPorte{QStringLiteral("127.0.0.1"), 4, 8123, QStringLiteral("abc")}},
        {R"({"host":"  ","pid":4,"port":1,"token":" a b "})", EndpointPorte{QStringLiteral("127.0.0.1"), 4, 1, QStringLiteral(" a b ")}},
        {R"({"host":"h","pid":4,"port":65535,"token":"t"})", EndpointPorte{QStringLiteral("h"), 4, 65535, QStringLiteral("t")}},
        {R"({"host":"h","pid":4,"port":0,"token":"t"})", std::nullopt},
        {R"({"host":"h","pid":4,"port":65536,"token":"t"})", std::nullopt},
        {R"({"host":"h","pid":4,"port":80,"token":"  "})", std::nullopt},
        {R"({"host":"h","port":80,"token":"t"})", std::nullopt},
        {" \n\r\n ", std::nullopt},
        {"<html>", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PorteDistante::analyserEndpoint(QString::fromUtf8(c.texte)), c.endpoint) << c.texte;
}

TEST(PorteDistante, BuildsTheBodiesOfTheFiveVerbsOnly)
{
    const struct {
        C commande;
        std::optional<QString> corps;
    } cas[] = {
        {C{C::Etat{}}, QStringLiteral(R"({"action":"etat","format":"json"})")},
        {C{C::Focus{QStringLiteral("Ada")}}, QStringLiteral(R"({"action":"focus","cible":"Ada"})")},
        {C{C::AllerScene{QStringLiteral("l'atelier")}}, QStringLiteral(R"({"action":"aller_scene","nom":"l'atelier"})")},
        {C{C::OuvrirAgent{QStringLiteral("claude"), QString(), QStringLiteral("banc")}},
         QStringLiteral(R"({"action":"ouvrir_agent","cli":"claude","dossier":"","hote":"banc"})")},
        {C{C::OuvrirWeb{QStringLiteral("https://a.b/c"), true}},
         QStringLiteral(R"({"action":"ouvrir_web","cible":"https://a.b/c","externe":true})")},
        {C{C::Taches{}}, std::nullopt},
        {C{C::Fermer{QStringLiteral("Ada")}}, std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PorteDistante::corpsAction(c.commande), c.corps) << c.corps.value_or(QStringLiteral("-")).toStdString();
}

TEST(PorteDistante, TheBoardComesFromTheAnswerToEtat)
{
    const auto reponse = ReponsePorte::depuisJSON(QByteArray(R"({"ok":true,"data":{
        "scene":"Principale","dossier":"/srv/p","theme":"nuit",
        "agents":[{"nom":"Ada","etat":"travaille","activite":"x","tmux":"harlune-claude","hote":""},
                  {"nom":""},{"etat":"idle"},7,{"nom":"Bob","etat":"idle"}],
        "ailleurs":[{"nom":"Cy","scene":"Atelier","tmux":"t","hote":"banc"},{"nom":"Di"},"x"],
        "autres_scenes":["Atelier",3,"Nuit"],"crew":["Scribe"]}})"));
    ASSERT_TRUE(reponse);
    const auto p = PorteDistante::plateau(*reponse);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (PlateauMac{
                      .scene = QStringLiteral("Principale"),
                      .autresScenes = {QStringLiteral("Atelier"), QStringLiteral("Nuit")},
                      .agents = {{QStringLiteral("Ada"), QStringLiteral("travaille")},
                                 {QStringLiteral("Bob"), QStringLiteral("idle")},
                                 {QStringLiteral("Cy"), QStringLiteral("sur « Atelier »")},
                                 {QStringLiteral("Di"), QStringLiteral("ailleurs")}},
                      .crew = {QStringLiteral("Scribe")},
                      .theme = QStringLiteral("nuit"),
                      .ancrages = {{QStringLiteral("Ada"), QStringLiteral("Principale"), QStringLiteral("harlune-claude"), {}},
                                   {QStringLiteral("Bob"), QStringLiteral("Principale"), {}, {}},
                                   {QStringLiteral("Cy"), QStringLiteral("Atelier"), QStringLiteral("t"), QStringLiteral("banc")},
                                   {QStringLiteral("Di"), {}, {}, {}}},
                      .dossier = QStringLiteral("/srv/p"),
                  }));
    const struct {
        const char *reponse;
        bool plateau;
        const char *recit;
    } cas[] = {
        {R"({"ok":false,"data":{"scene":"S"}})", false, ""},
        {R"({"ok":true,"data":["S"]})", false, ""},
        {R"({"ok":true})", false, ""},
        {R"({"ok":true,"data":{}})", false, ""},
        {R"({"ok":true,"data":{"theme":"nuit"}})", true, ""},
        {R"({"ok":true,"data":{"scene":4,"crew":"Scribe","autres_scenes":["A"]}})", true, "Autres scènes : « A »."},
    };
    for (const auto &c : cas) {
        const auto b = PorteDistante::plateau(*ReponsePorte::depuisJSON(QByteArray(c.reponse)));
        EXPECT_EQ(b.has_value(), c.plateau) << c.reponse;
        if (b) {
            EXPECT_EQ(b->recit(), QString::fromUtf8(c.recit)) << c.reponse;
        }
    }
}

TEST(PorteDistante, SaysWhatTheDoorAnsweredAndWhenToReadTheEndpointAgain)
{
    const struct {
        const char *reponse, *dit;
    } cas[] = {
        {R"({"ok":true,"spoken_text":"  Focus sur Ada.\n"})", "Focus sur Ada."},
        {R"({"ok":true,"spoken_text":" "})", "C'est fait sur le Mac."},
        {R"({"ok":true})", "C'est fait sur le Mac."},
        {R"({"ok":false,"error":" personne \n"})", "Le Mac a refusé : personne"},
        {R"({"ok":false})", "Harlune ne répond pas là-bas."},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ComptesRendusVoix::porteDit(*PorteDistante::analyserReponse(QString::fromUtf8(c.reponse))),
                  QString::fromUtf8(c.dit));
    EXPECT_EQ(PorteDistante::analyserReponse(QStringLiteral(" \n")), std::nullopt);
    EXPECT_EQ(PorteDistante::analyserReponse(QStringLiteral("curl: (7)")), std::nullopt);
    EXPECT_EQ(PorteDistante::analyserReponse(QStringLiteral(R"({"spoken_text":"x"})")), std::nullopt);

    const EndpointPorte e{QStringLiteral("127.0.0.1"), 1, 80, QStringLiteral("t")};
    const struct {
        std::optional<EndpointPorte> cache;
        std::optional<double> age;
        bool echec;
        bool relire;
    } regles[] = {
        {e, 10, false, false}, {e, 10.5, false, true}, {e, std::nullopt, false, true},
        {e, 1, true, true},    {std::nullopt, 1, false, true},
    };
    for (const auto &r : regles)
        EXPECT_EQ(PorteDistante::doitDecouvrir(r.cache, r.age, r.echec, 10), r.relire) << r.age.value_or(-1);
}

// The phone's side against a door on the host: the endpoint file read over ssh, a request
// posted through it, and the token in no process's arguments while curl waits.
class PorteParSSH : public wxtest::SurServeurSSH {
protected:
    // Runs one remote command over ssh, the event loop turning meanwhile (the door is here).
    QByteArray distant(const QString &commande, const std::function<void()> &pendant = {})
    {
        QProcess ssh;
        ssh.start(QStringLiteral("/usr/bin/ssh"),
                  serveur.optionsClient() + QStringList{serveur.alias(), QStringLiteral("--"), commande});
        EXPECT_TRUE(ssh.waitForStarted(5000));
        EXPECT_TRUE(wxtest::attendre(
            [&] {
                if (pendant)
                    pendant();
                return ssh.state() == QProcess::NotRunning;
            },
            30000));
        return ssh.readAllStandardOutput();
    }
};

TEST_F(PorteParSSH, ThePhoneReachesTheDoorWithTheTokenInNoArgument)
{
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
        GTEST_SKIP() << "curl is not installed";
    wxtest::PorteFactice porte;
    const QString jeton = QStringLiteral("k+/q7Zx'Wv3Rt9=");
    const EndpointPorte ecrit{QStringLiteral("127.0.0.1"), 42, porte.port(), jeton};
    const QString fichier = serveur.home() + QStringLiteral("/") + PorteDistante::cheminRelatif;
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ecrit.versJSON());
    }
    const auto endpoint = PorteDistante::analyserEndpoint(QString::fromUtf8(distant(PorteDistante::commandeLecture())));
    ASSERT_EQ(endpoint, ecrit);

    porte.repondre(200, R"({"ok":true,"spoken_text":"Focus sur l'agent d'Ada."})");
    porte.mode(wxtest::PorteFactice::Mode::Tardive, 1500);
    const QString corps = *PorteDistante::corpsAction(C{C::Focus{QStringLiteral("l'agent d'Ada")}});
    QStringList vus;
    const auto sortie = distant(PorteDistante::commandeAction(*endpoint, corps), [&] {
        if (porte.requetes().isEmpty())
            return;
        QProcess ps;
        ps.start(QStringLiteral("ps"), {QStringLiteral("-eo"), QStringLiteral("args")});
        ps.waitForFinished(5000);
        vus << QString::fromUtf8(ps.readAllStandardOutput());
    });
    const auto reponse = PorteDistante::analyserReponse(QString::fromUtf8(sortie));
    ASSERT_TRUE(reponse) << sortie.toStdString();
    EXPECT_EQ(ComptesRendusVoix::porteDit(*reponse), QStringLiteral("Focus sur l'agent d'Ada."));
    ASSERT_EQ(porte.requetes().size(), 1);
    const auto &r = porte.requetes().first();
    EXPECT_EQ(r.chemin, "/action");
    EXPECT_EQ(r.entetes.value("authorization"), "Bearer " + jeton.toUtf8());
    EXPECT_EQ(r.entetes.value("content-type"), "application/json");
    EXPECT_EQ(r.corps, corps.toUtf8()) << "the quote survives both shells";
    ASSERT_FALSE(vus.isEmpty()) << "no sample while curl waited";
    EXPECT_TRUE(std::any_of(vus.cbegin(), vus.cend(), [](const QString &v) { return v.contains(QLatin1String("curl -s")); }))
        << "curl was not seen running";
    for (const QString &v : vus)
        for (const QString &ligne : v.split(u'\n'))
            EXPECT_FALSE(ligne.contains(QStringLiteral("q7Zx"))) << ligne.toStdString();

    // A door that is gone prints nothing, which reads as no answer.
    porte.mode(wxtest::PorteFactice::Mode::Immediate);
    EndpointPorte ferme = *endpoint;
    ferme.port = 1;
    EXPECT_EQ(PorteDistante::analyserReponse(QString::fromUtf8(distant(PorteDistante::commandeAction(ferme, corps)))),
              std::nullopt);
}

} // namespace
