#include "journeys/ParcoursMicroAnglais.h"

#include <QElapsedTimer>

// A user whose sound server has stopped answering (it takes the connection and says nothing,
// as on a swamped machine) opens the cockpit and types « ecoute » in the console. The cockpit
// says why it cannot listen, keeps answering all along, and quits when it is told to.
namespace {

class SonMuet : public wxtest::ParcoursMicroAnglais {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>(wxtest::PulsePrive::Micro::moniteur48k);
        s_sonPret = s_pulse->demarrer() && s_pulse->figer(true);
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            s_pulse->brancher(k.env);
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        });
    }
    static void TearDownTestSuite()
    {
        if (s_pulse)
            s_pulse->figer(false);
        ParcoursMicroAnglais::TearDownTestSuite();
    }

    // How long the door took to answer, at worst, over `ms` of asking.
    qint64 pireReponse(int ms)
    {
        QElapsedTimer duree, une;
        duree.start();
        qint64 pire = 0;
        while (duree.elapsed() < ms) {
            une.start();
            EXPECT_FALSE(etat().isEmpty());
            pire = std::max(pire, une.elapsed());
        }
        return pire;
    }
};

TEST_F(SonMuet, EcouteOnAMuteSoundServerSaysWhyAndTheCockpitStillAnswersAndQuits)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    passerAccueil();

    etape(QStringLiteral("« ecoute » typed in the console"));
    commander(QStringLiteral("ecoute"));
    const auto pourquoi = [&] {
        for (const QString &h : c().historique())
            if (h.startsWith(QStringLiteral("✕")) && h.contains(QStringLiteral("le serveur de son ne répond pas")))
                return true;
        return false;
    };
    EXPECT_TRUE(attendreQue(pourquoi, QStringLiteral("the history saying the sound server does not answer")))
        << c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString();

    etape(QStringLiteral("the door asked over five seconds"));
    EXPECT_LT(pireReponse(5000), 3000);

    etape(QStringLiteral("the cockpit told to quit"));
    c().cockpit.terminate();
    EXPECT_TRUE(c().cockpit.waitForFinished(10000)) << "still running after SIGTERM";
}

} // namespace
