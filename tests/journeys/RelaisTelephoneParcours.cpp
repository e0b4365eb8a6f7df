#include "journeys/Parcours.h"

#include "support/CleEnv.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>

#include <memory>

// The push relay, a stand-in of this machine set up in the key file: in the day an agent that
// asks reaches no phone; once the cockpit has gone into its night watch (a minute without
// input, the test threshold), the same question is pushed to "/notify" with the relay's secret,
// and finished work with everything at rest rings the phone through "/appel".
namespace {

std::unique_ptr<wxtest::ServeurOpenAIFactice> s_relais;

class RelaisTelephone : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        s_relais = std::make_unique<wxtest::ServeurOpenAIFactice>();
        s_relais->toujours(wxtest::ServeurOpenAIFactice::statut(200, "{}"));
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.env.insert(QStringLiteral("WX_VEILLEUSE_FAST"), QStringLiteral("1"));
            ASSERT_TRUE(QDir().mkpath(k.maison + QStringLiteral("/brelvo")));
            QMap<QString, QString> reglages = wxtest::cerveauxSurCetteMachine();
            reglages.insert(QStringLiteral("APPEAU_ACTIF"), QStringLiteral("1"));
            reglages.insert(QStringLiteral("APPEAU_URL"), s_relais->racine() + u'/');
            reglages.insert(QStringLiteral("APPEAU_SECRET"), QStringLiteral("secret-du-relais"));
            QByteArray env;
            for (auto it = reglages.cbegin(); it != reglages.cend(); ++it)
                env += (it.key() + u'=' + it.value() + u'\n').toUtf8();
            wxtest::ecrireFichier(k.maison + QStringLiteral("/brelvo/.env"), env);
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_relais.reset();
    }
    void envoyer(const QString &session, const QString &texte)
    {
        c().tmux({QStringLiteral("send-keys"), QStringLiteral("-t"), session, texte, QStringLiteral("Enter")});
    }
    QList<wxtest::RequeteOpenAI> vers(const QByteArray &chemin)
    {
        QList<wxtest::RequeteOpenAI> r;
        for (const auto &q : s_relais->requetes())
            if (q.chemin == chemin)
                r << q;
        return r;
    }
};

TEST_F(RelaisTelephone, OnlyDuringTheNightWatchDoesTheRelayReachThePhone)
{
    passerAccueil();
    etape(QStringLiteral("a claude agent opened through the door"));
    const auto sortie = c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")});
    ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    const QString nom = premierAgentPret(QStringLiteral("the claude agent ready"));
    ASSERT_FALSE(nom.isEmpty());
    const QString session = tmuxDe(nom);

    etape(QStringLiteral("the agent asks in the day"));
    envoyer(session, QStringLiteral("question"));
    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == u"besoin"; }, QStringLiteral("the agent seen asking")));
    envoyer(session, QStringLiteral("y"));
    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) != u"besoin"; }, QStringLiteral("the question answered")));

    etape(QStringLiteral("nobody touches anything for a minute"));
    ASSERT_TRUE(attendreQue(
        [&] {
            return c().historique().contains(QStringLiteral("☾ La volerie passe en veilleuse — elle prépare, rien ne part."));
        },
        QStringLiteral("night watch entered"), 180000));
    EXPECT_TRUE(s_relais->requetes().isEmpty()) << "the day's question reached no phone";

    etape(QStringLiteral("the agent asks during the night"));
    envoyer(session, QStringLiteral("question"));
    ASSERT_TRUE(attendreQue([&] { return !vers("/notify").isEmpty(); }, QStringLiteral("the relay's /notify")));
    const wxtest::RequeteOpenAI notify = vers("/notify").first();
    EXPECT_EQ(notify.methode, "POST");
    EXPECT_EQ(notify.entetes.value("authorization"), "Bearer secret-du-relais");
    EXPECT_EQ(notify.entetes.value("content-type"), "application/json");
    EXPECT_EQ(QString::fromUtf8(notify.corps),
              QStringLiteral(R"({"corps":"Claude Code attend une réponse dans sa fenêtre.","etat":"besoin","session":"%1",)"
                             R"("titre":"%2 a besoin de vous","urgence":true})")
                  .arg(session, nom));
    photo(QStringLiteral("RelaisTelephone-nuit"));

    etape(QStringLiteral("the agent works, then finishes, alone in the night"));
    envoyer(session, QStringLiteral("y"));
    envoyer(session, QStringLiteral("travaille"));
    ASSERT_TRUE(attendreQue([&] { return activiteDe(nom) == u"travaille"; }, QStringLiteral("the agent seen working")));
    envoyer(session, QStringLiteral("fini"));
    ASSERT_TRUE(attendreQue([&] { return !vers("/appel").isEmpty(); }, QStringLiteral("the relay's /appel"), 60000));
    const QJsonObject appel = vers("/appel").first().json();
    const QString motif = appel.value(QStringLiteral("motif")).toString();
    EXPECT_EQ(appel.keys(), QStringList{QStringLiteral("motif")});
    EXPECT_TRUE(motif.contains(nom)) << motif.toStdString();
    EXPECT_LE(motif.size(), 64);
    EXPECT_EQ(vers("/appel").first().entetes.value("authorization"), "Bearer secret-du-relais");
    EXPECT_EQ(vers("/notify").size(), 1) << "one question, one push";
}

} // namespace
