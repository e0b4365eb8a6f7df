#include "journeys/Parcours.h"

#include <QRegularExpression>

// A new user starts the tutorial, earns a feather, skips a mission by typing « passer », then
// quits and starts the cockpit again: a fresh tour opens, and its first feather starts its
// clock again. The agent found again answers a wait as `etat` sees it, and the door's small
// sentences read as French.
namespace {

class PremierVolRelance : public wxtest::Parcours {
protected:
    static void SetUpTestSuite()
    {
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            // The first launch, which the tests otherwise skip.
            k.env.remove(QStringLiteral("WX_BREVET"));
            k.env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
            k.env.insert(QStringLiteral("WX_TRACE_BREVET"), QStringLiteral("1"));
        });
    }

    bool attendreTrace(qint64 depuis, const QString &motif, const QString &quoi)
    {
        return attendreLigneErreur(depuis, QStringLiteral("^\\[brevet\\] ") + motif, quoi);
    }
    // The flight time the last « ouvert » line written since `depuis` gives, in seconds; -1 when none.
    static int dureeOuverture(qint64 depuis)
    {
        static const QRegularExpression motif(QStringLiteral("^\\[brevet\\] ouvert .* duree=(\\d+):(\\d\\d)$"),
                                              QRegularExpression::MultilineOption);
        int secondes = -1;
        for (auto it = motif.globalMatch(erreursDepuis(depuis)); it.hasNext();) {
            const auto m = it.next();
            secondes = m.captured(1).toInt() * 60 + m.captured(2).toInt();
        }
        return secondes;
    }
    static QString trace(qint64 depuis)
    {
        QStringList l;
        for (const QString &ligne : erreursDepuis(depuis).split(u'\n'))
            if (ligne.startsWith(QStringLiteral("[brevet]")))
                l << ligne;
        return l.join(u'\n');
    }
    // The panel's dial, at the top right: the flight time inside its ring.
    static QRect cadran() { return QRect(1360, 4, 66, 72); }
    // The dial is redrawn as its clock ticks.
    bool horlogeTourne(const QString &quoi)
    {
        const QImage avant = photo(QStringLiteral("attente"));
        return attendreDessin(avant, cadran(), quoi, 5000);
    }

    static inline QString s_agent;
};

TEST_F(PremierVolRelance, TheFirstFeatherStartsTheClock)
{
    etape(QStringLiteral("the first launch opens the tutorial"));
    ASSERT_TRUE(attendreTrace(0, QStringLiteral("ouvert neuf=1"), QStringLiteral("the tutorial opened")));
    const qint64 depuis = marqueErreurs();
    etape(QStringLiteral("« ouvre un agent claude » earns the first feather"));
    commander(QStringLiteral("ouvre un agent claude"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste agentOuvert plumes=1 serie=1 courante=2"),
                              QStringLiteral("mission 1 done")));
    s_agent = premierAgentPret(QStringLiteral("the claude agent's prompt"));
    ASSERT_FALSE(s_agent.isEmpty());
    ASSERT_TRUE(horlogeTourne(QStringLiteral("the dial's clock ticking")));
    photo(QStringLiteral("PremierVolRelance-en-vol"));
}

TEST_F(PremierVolRelance, PasserTypedInTheConsoleSkipsAMission)
{
    const qint64 depuis = marqueErreurs();
    etape(QStringLiteral("« passer » typed in the console"));
    commander(QStringLiteral("passer"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("passe plumes=1 serie=0 courante=3"),
                              QStringLiteral("mission 2 skipped, mission 3 current")));
    for (const QString &ligne : c().historique())
        EXPECT_FALSE(ligne.contains(QStringLiteral("passer"))) << "sent as a request: " << ligne.toStdString();
}

TEST_F(PremierVolRelance, ARestartOpensAFreshTourWhoseFirstFeatherStartsItsClock)
{
    etape(QStringLiteral("the cockpit quits and starts again"));
    // Each start writes its standard error afresh: the new launch's trace is read from its start.
    ASSERT_TRUE(c().arreter());
    c().demarrer();
    c().fenetre();
    ASSERT_TRUE(attendreTrace(0, QStringLiteral("ouvert neuf=1 plumes=0 serie=0 courante=1"),
                              QStringLiteral("a fresh tour on mission 1")))
        << trace(0).toStdString();
    EXPECT_EQ(dureeOuverture(0), 0) << trace(0).toStdString();
    // The menu bar's names, light on the dark bar, once the new window has drawn.
    EXPECT_TRUE(attendreQue([&] { return clairs(photo(QStringLiteral("attente")), QRect(0, 0, 400, 24)) > 50; },
                            QStringLiteral("the new window drawn")));
    photo(QStringLiteral("PremierVolRelance-neuf"));

    etape(QStringLiteral("« ouvre un agent claude » earns the fresh tour's first feather, and its clock runs"));
    const qint64 depuis = marqueErreurs();
    commander(QStringLiteral("ouvre un agent claude"));
    ASSERT_TRUE(attendreTrace(depuis, QStringLiteral("geste agentOuvert plumes=1 serie=1 courante=2"),
                              QStringLiteral("mission 1 done again")))
        << trace(0).toStdString();
    ASSERT_TRUE(horlogeTourne(QStringLiteral("the dial's clock ticking after the restart")));
    photo(QStringLiteral("PremierVolRelance-relance"));
}

TEST_F(PremierVolRelance, TheAgentFoundAgainAnswersAsEtatSeesIt)
{
    etape(QStringLiteral("the agent came back with the scene, quiet"));
    ASSERT_TRUE(attendreQue([&] { return activiteDe(s_agent) == u"idle"; },
                            QStringLiteral("« etat » calling %1 idle").arg(s_agent)));
    etape(QStringLiteral("harlunectl attendre %1 --jusqu-a idle --timeout-s 3").arg(s_agent));
    const auto attente = c().appel({QStringLiteral("attendre"), s_agent, QStringLiteral("--jusqu-a"),
                                    QStringLiteral("idle"), QStringLiteral("--timeout-s"), QStringLiteral("3")});
    EXPECT_EQ(attente.code, 0);
    EXPECT_EQ(attente.texte.trimmed(), s_agent + QStringLiteral(" s'est calmé."));

    etape(QStringLiteral("a word that is no verb: the door says so"));
    const auto inconnu = c().appel({QStringLiteral("attendez"), s_agent});
    EXPECT_EQ(inconnu.code, 1) << inconnu.texte.toStdString();
    EXPECT_EQ(inconnu.texte.trimmed(), QStringLiteral("Verbe inconnu : attendez"));

    etape(QStringLiteral("the door closes the agent in a sentence that agrees"));
    const auto ferme = c().appel({QStringLiteral("fermer"), s_agent});
    EXPECT_EQ(ferme.code, 0);
    EXPECT_EQ(ferme.texte.trimmed(), QStringLiteral("J'ai fermé ") + s_agent + u'.');
}

} // namespace
