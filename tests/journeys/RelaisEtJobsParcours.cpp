#include "journeys/Parcours.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// A user schedules a recurring job and dictates a relay by orders through the door: the jobs
// card lists the job, the relay card the armed rule; once Merlin says it has finished, the
// relay types into Arthur's pane and its card shows it done.
namespace {

class RelaisEtJobs : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            for (const char *v : {"WX_JOBS_FAST", "WX_RELAIS_FAST", "WX_VEILLEUSE_FAST"})
                k.env.insert(QString::fromLatin1(v), QStringLiteral("1"));
        });
    }

    // One list of the saved session ("jobs", "relais"), as the cockpit last wrote it.
    QJsonArray enregistres(const QString &cle)
    {
        QFile f(c().support() + QStringLiteral("/session.json"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value(cle).toArray();
    }
    void commande(const QString &texte)
    {
        etape(QStringLiteral("harlunectl commande « %1 »").arg(texte));
        const auto sortie = c().appel({QStringLiteral("commande"), texte});
        ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    }
};

TEST_F(RelaisEtJobs, AJobIsListedAndARelayTypesIntoArthurOnceMerlinHasFinished)
{
    passerAccueil();
    etape(QStringLiteral("the agents to come are called Merlin and Arthur"));
    ASSERT_EQ(c().appel({QStringLiteral("nommage"), QStringLiteral("Merlin, Arthur")}).code, 0);
    QStringList connus;
    for (int i = 0; i < 2; ++i) {
        etape(QStringLiteral("harlunectl ouvrir_agent --cli claude"));
        ASSERT_EQ(c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")}).code, 0);
        const QString nom = nouvelAgent(connus);
        ASSERT_FALSE(nom.isEmpty());
        connus << nom;
    }
    ASSERT_EQ(connus, (QStringList{QStringLiteral("Merlin"), QStringLiteral("Arthur")}));

    commande(QStringLiteral("crée un job de revue toutes les 2 heures"));
    ASSERT_TRUE(attendreQue([&] { return enregistres(QStringLiteral("jobs")).size() == 1; },
                            QStringLiteral("the job saved")));
    const QJsonObject job = enregistres(QStringLiteral("jobs")).first().toObject();
    EXPECT_EQ(job.value(QStringLiteral("intervalle")).toDouble(), 7200);
    EXPECT_EQ(job.value(QStringLiteral("tirs")).toInt(), 0);
    photo(QStringLiteral("RelaisEtJobs-job"));

    etape(QStringLiteral("Merlin waits on the user: harlunectl bloque --agent Merlin"));
    ASSERT_EQ(c().appel({QStringLiteral("bloque"), QStringLiteral("--agent"), QStringLiteral("Merlin"),
                         QStringLiteral("--raison"), QStringLiteral("quel schéma ?")})
                  .code,
              0);
    commande(QStringLiteral("quand Merlin a fini, dis à Arthur de relancer les tests"));
    const auto etatRelais = [&] {
        const QJsonArray r = enregistres(QStringLiteral("relais"));
        return r.size() == 1 ? r.first().toObject().value(QStringLiteral("etat")).toString() : QString();
    };
    ASSERT_TRUE(attendreQue([&] { return etatRelais() == u"arme"; }, QStringLiteral("the relay armed and saved")));
    EXPECT_FALSE(ecranDe(QStringLiteral("Arthur")).contains(QStringLiteral("relancer les tests")));
    photo(QStringLiteral("RelaisEtJobs-relais-arme"));

    etape(QStringLiteral("Merlin declares it has finished: harlunectl fini --agent Merlin"));
    ASSERT_EQ(c().appel({QStringLiteral("fini"), QStringLiteral("--agent"), QStringLiteral("Merlin")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return ecranDe(QStringLiteral("Arthur")).contains(QStringLiteral("relancer les tests")); },
                            QStringLiteral("Arthur's pane showing « relancer les tests »")));
    EXPECT_TRUE(attendreQue([&] { return etatRelais() == u"fait"; }, QStringLiteral("the relay done")));
    EXPECT_FALSE(ecranDe(QStringLiteral("Merlin")).contains(QStringLiteral("relancer les tests")));
    photo(QStringLiteral("RelaisEtJobs-relais-fait"));
}

} // namespace
