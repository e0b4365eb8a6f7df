#include "journeys/Parcours.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// A user schedules a recurring job and dictates a relay by orders through the door: the jobs
// card lists the job, the relay card the armed rule; once Merlin says it has finished, the
// relay types into Arthur's pane and its card shows it done. The session it starts from was
// damaged by hand: what can be read of it is kept. A relay whose target has been closed fails
// with the reason on its card. A relay whose action is « va dormir » puts the cockpit to sleep.
namespace {

class RelaisEtJobs : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            k.enregistrerLaVoix();
            for (const char *v : {"WX_JOBS_FAST", "WX_RELAIS_FAST", "WX_VEILLEUSE_FAST"})
                k.env.insert(QString::fromLatin1(v), QStringLiteral("1"));
            // A job that is no object, a good one with absurd hours and unknown words, and a
            // relay in an unknown state on a session that is not there.
            QDir().mkpath(k.support());
            QFile f(k.support() + QStringLiteral("/session.json"));
            if (f.open(QIODevice::WriteOnly))
                f.write(R"({"history":[],"jobs":[42,{"id":"J-1","titre":"sauvegarde","actif":true,)"
                        R"("planningType":"quotidien","heure":99,"minute":-5,"origine":"Humain","executeur":"claude"}],)"
                        R"("relais":[{"id":"R-1","etat":"perdu","sourceValeur":"Lyre","actionType":"exploser"}]})");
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
    void bloquerMerlin()
    {
        etape(QStringLiteral("Merlin waits on the user: harlunectl bloque --agent Merlin"));
        const auto sortie = c().appel({QStringLiteral("bloque"), QStringLiteral("--agent"), QStringLiteral("Merlin"),
                                       QStringLiteral("--raison"), QStringLiteral("quel schéma ?")});
        ASSERT_EQ(sortie.code, 0) << sortie.texte.toStdString();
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
    ASSERT_TRUE(attendreQue([&] { return enregistres(QStringLiteral("jobs")).size() == 2; },
                            QStringLiteral("the job saved beside the one read back")));
    const QJsonObject lu = enregistres(QStringLiteral("jobs")).first().toObject();
    EXPECT_EQ(lu.value(QStringLiteral("titre")).toString(), QStringLiteral("sauvegarde"));
    EXPECT_EQ(lu.value(QStringLiteral("heure")).toInt(), 23);
    EXPECT_EQ(lu.value(QStringLiteral("minute")).toInt(), 0);
    EXPECT_EQ(lu.value(QStringLiteral("origine")).toString(), QStringLiteral("agent"));
    EXPECT_EQ(lu.value(QStringLiteral("executeur")).toString(), QStringLiteral("auto"));
    const QJsonObject job = enregistres(QStringLiteral("jobs")).last().toObject();
    EXPECT_EQ(job.value(QStringLiteral("intervalle")).toDouble(), 7200);
    EXPECT_EQ(job.value(QStringLiteral("tirs")).toInt(), 0);
    EXPECT_TRUE(attendreQue(
        [&] { return c().historique().contains(QStringLiteral("✓ Job « revue » créé (toutes les 2 h).")); },
        QStringLiteral("the history's line of the new job")));
    EXPECT_TRUE(attendreQue(
        [&] { return c().ditsParLaVoix().contains(QStringLiteral("Job « revue » créé, toutes les 2 h.")); },
        QStringLiteral("the spoken sentence of the new job")))
        << c().ditsParLaVoix().join(QStringLiteral(" | ")).toStdString();
    photo(QStringLiteral("RelaisEtJobs-job"));

    bloquerMerlin();
    commande(QStringLiteral("quand Merlin a fini, dis à Arthur de relancer les tests"));
    const auto etatRelais = [&] {
        const QJsonArray r = enregistres(QStringLiteral("relais"));
        return r.size() == 2 ? r.last().toObject().value(QStringLiteral("etat")).toString() : QString();
    };
    ASSERT_TRUE(attendreQue([&] { return etatRelais() == u"arme"; }, QStringLiteral("the relay armed and saved")));
    EXPECT_FALSE(ecranDe(QStringLiteral("Arthur")).contains(QStringLiteral("relancer les tests")));
    etape(QStringLiteral("the relay card stands whole in the cards' column, left of the windows"));
    attendreImmobile(QRect(0, 40, 1440, 760), QStringLiteral("the canvas at rest"));
    const QImage arme = photo(QStringLiteral("RelaisEtJobs-relais-arme"));
    // Its amber frame and glyph, below the Jobs card's amber « crew » tag.
    const QList<QRect> ambre = taches(
        arme, QRect(0, 125, 720, 600),
        [](QRgb p) { return qRed(p) > 150 && qGreen(p) > 90 && qGreen(p) < 190 && qBlue(p) < 90; }, 20);
    ASSERT_FALSE(ambre.isEmpty()) << "no relay card on the canvas";
    // The relay card's frame and glyph begin left of the windows; a claude window's own orange
    // mark, in its header past x = 346, is not the card's.
    QRect carte;
    for (const QRect &r : ambre)
        if (r.left() < 346)
            carte |= r;
    EXPECT_GE(carte.left(), 8) << "the card runs past the window's left edge";
    EXPECT_LE(carte.right(), 346) << "the card reaches under the windows, which begin at x = 346";

    etape(QStringLiteral("Merlin declares it has finished: harlunectl fini --agent Merlin"));
    ASSERT_EQ(c().appel({QStringLiteral("fini"), QStringLiteral("--agent"), QStringLiteral("Merlin")}).code, 0);
    ASSERT_TRUE(attendreQue([&] { return ecranDe(QStringLiteral("Arthur")).contains(QStringLiteral("relancer les tests")); },
                            QStringLiteral("Arthur's pane showing « relancer les tests »")));
    EXPECT_TRUE(attendreQue([&] { return etatRelais() == u"fait"; }, QStringLiteral("the relay done")));
    EXPECT_FALSE(ecranDe(QStringLiteral("Merlin")).contains(QStringLiteral("relancer les tests")));
    photo(QStringLiteral("RelaisEtJobs-relais-fait"));
    const QJsonObject lyre = enregistres(QStringLiteral("relais")).first().toObject();
    EXPECT_EQ(lyre.value(QStringLiteral("etat")).toString(), QStringLiteral("arme")) << "Lyre is not open";
    EXPECT_EQ(lyre.value(QStringLiteral("actionType")).toString(), QStringLiteral("prevenir"));
}

TEST_F(RelaisEtJobs, ARelayWhoseTargetWasClosedFailsWithItsReason)
{
    // Merlin said it had finished: until it waits again, a relay on it would fire at once.
    bloquerMerlin();
    commande(QStringLiteral("quand Merlin a fini, dis à Arthur de compiler"));
    etape(QStringLiteral("Arthur's window closed: harlunectl fermer Arthur"));
    ASSERT_EQ(c().appel({QStringLiteral("fermer"), QStringLiteral("Arthur")}).code, 0);
    etape(QStringLiteral("Merlin declares it has finished again"));
    ASSERT_EQ(c().appel({QStringLiteral("fini"), QStringLiteral("--agent"), QStringLiteral("Merlin")}).code, 0);
    const auto dernier = [&] {
        const QJsonArray r = enregistres(QStringLiteral("relais"));
        return r.size() == 3 ? r.last().toObject() : QJsonObject();
    };
    ASSERT_TRUE(attendreQue([&] { return dernier().value(QStringLiteral("etat")).toString() == u"echoue"; },
                            QStringLiteral("the relay failed")));
    EXPECT_EQ(dernier().value(QStringLiteral("raison")).toString(),
              QStringLiteral("« arthur » n'est pas une session ouverte."));
    EXPECT_TRUE(c().historique().contains(
        QStringLiteral("✕ Relais sans effet : Merlin quand il finit → envoyer à arthur : compiler — « arthur » n'est pas "
                       "une session ouverte.")))
        << c().historique().mid(0, 5).join(u'\n').toStdString();
    photo(QStringLiteral("RelaisEtJobs-relais-echoue"));
}

// The relay's action as the spoken order does it: the night watch forced, the cockpit asleep.
TEST_F(RelaisEtJobs, ARelayPutsTheCockpitToSleepOnceMerlinHasFinished)
{
    bloquerMerlin();
    commande(QStringLiteral("quand Merlin a fini, va dormir"));
    const auto dodo = [&] {
        const QJsonArray r = enregistres(QStringLiteral("relais"));
        for (qsizetype i = r.size() - 1; i >= 0; --i)
            if (r[i].toObject().value(QStringLiteral("actionType")).toString() == u"dormir")
                return r[i].toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(attendreQue([&] { return dodo().value(QStringLiteral("etat")).toString() == u"arme"; },
                            QStringLiteral("the sleep relay armed and saved")));
    const QString endormi = QStringLiteral("☾ La volerie passe en veilleuse — elle prépare, rien ne part.");
    EXPECT_FALSE(c().historique().contains(endormi));
    photo(QStringLiteral("RelaisEtJobs-relais-dormir-arme"));

    etape(QStringLiteral("Merlin declares it has finished: harlunectl fini --agent Merlin"));
    ASSERT_EQ(c().appel({QStringLiteral("fini"), QStringLiteral("--agent"), QStringLiteral("Merlin")}).code,
              0);
    ASSERT_TRUE(
        attendreQue([&] { return c().historique().contains(endormi); }, QStringLiteral("the cockpit asleep")))
        << c().historique().mid(0, 6).join(u'\n').toStdString();
    EXPECT_TRUE(
        c().historique().contains(QStringLiteral("• Veilleuse forcée (« reste éveillé » pour en sortir).")));
    EXPECT_TRUE(attendreQue([&] { return dodo().value(QStringLiteral("etat")).toString() == u"fait"; },
                            QStringLiteral("the sleep relay done")));
    photo(QStringLiteral("RelaisEtJobs-relais-dormir-fait"));
    commande(QStringLiteral("reste éveillé"));
}

} // namespace
