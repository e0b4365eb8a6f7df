#include "journeys/ParcoursMicroAnglais.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>

// A user with an English cockpit and two agents side by side holds the push-to-talk key and says
// an order that starts with the name of one of them: while the key is held that window wears a
// thin outline in the cockpit's accent, seen where the two windows meet. The microphone is a desktop's:
// espeak-ng played into a PulseAudio null sink whose monitor is the default input.
namespace {

class PreAdressage : public wxtest::ParcoursMicroAnglais {
protected:
    static void SetUpTestSuite()
    {
        s_pulse = std::make_unique<wxtest::PulsePrive>(wxtest::PulsePrive::Micro::moniteur48k);
        s_sonPret = s_pulse->demarrer();
        ouvrirCockpit({"claude"}, [](wxtest::CockpitReel &k) {
            s_pulse->brancher(k.env);
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
            // The agents' names, which the English recogniser then knows.
            wxtest::ecrireFichier(k.maison + QStringLiteral("/.config/Wexmoor/Wexmoor.json"),
                                  "{\"nommage.roster\": [\"Rocket\", \"Comet\"]}\n");
        });
    }

    // The middle of the canvas, where the two windows' facing edges stand, far from the voice's
    // glow along the screen's edges and from the console's line.
    static QRect milieu() { return QRect(560, 160, 320, 480); }

    bool ouvrir(const QString &nom)
    {
        etape(QStringLiteral("an agent called %1 on the canvas").arg(nom));
        if (c().appel({QStringLiteral("nommage"), nom}).code != 0 ||
            c().appel({QStringLiteral("ouvrir_agent"), QStringLiteral("--cli"), QStringLiteral("claude")})
                    .code != 0)
            return false;
        return attendreQue([&] { return ecranDe(nom).contains(QStringLiteral("Faux agent pret")); },
                           QStringLiteral("%1's prompt in its pane").arg(nom));
    }
};

TEST_F(PreAdressage, SayingAWindowsNameLightsItsOutlineWhileTheKeyIsHeld)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    QTemporaryDir sons;
    const QString nomDit =
        wxtest::phraseWav(sons.path(), QStringLiteral("nom"), QStringLiteral("en-us+klatt"),
                          QStringLiteral("rocket, run the tests"));
    ASSERT_FALSE(nomDit.isEmpty()) << "espeak-ng and sox make the spoken order";
    passerAccueil();
    ASSERT_TRUE(ouvrir(QStringLiteral("Rocket")));
    ASSERT_TRUE(ouvrir(QStringLiteral("Comet")));
    ASSERT_EQ(agents().size(), 2);

    etape(QStringLiteral("the English recogniser ready"));
    ASSERT_TRUE(reconnaisseurAnglaisPret());

    etape(QStringLiteral("the push-to-talk key (right Alt) held down"));
    const int sessions = capturesVoix();
    c().xdo({QStringLiteral("keydown"), QStringLiteral("Alt_R")});
    int ecoute = 0;
    ASSERT_TRUE(attendreQue([&] { return capturesVoix() > sessions; },
                            QStringLiteral("the voice journal's new capture")));
    ASSERT_TRUE(attendreQue(
        [&] { return (ecoute = rougeDeLaConsole(QStringLiteral("PreAdressage-ligne")).pixels) > 20; },
        QStringLiteral("the listening status in the console's line")));
    ASSERT_TRUE(attendreImmobile(milieu(), QStringLiteral("the two windows at rest")));
    const QImage avant = photo(QStringLiteral("PreAdressage-avant"));

    etape(QStringLiteral("« rocket, run the tests » said into the microphone, the key still held"));
    ASSERT_TRUE(s_pulse->direDansMicro(nomDit));
    ASSERT_TRUE(attendreOrdreEntendu(QStringLiteral("PreAdressage-ligne"), ecoute,
                                     QStringLiteral("Rocket, run the tests")));
    QImage nomme;
    const bool allume =
        attendreQue([&] { return pixelsChanges(avant, nomme = c().ecran(), milieu()) > 200; },
                    QStringLiteral("the outline along Rocket's window, where it meets Comet's"));
    nomme = photo(QStringLiteral("PreAdressage-nomme"));
    etape(QStringLiteral("the push-to-talk key let go"));
    c().xdo({QStringLiteral("keyup"), QStringLiteral("Alt_R")});
    ASSERT_TRUE(allume) << "pixels changed in the middle: " << pixelsChanges(avant, nomme, milieu());
    // The order over, the outline no longer stands where it stood.
    EXPECT_TRUE(attendreQue([&] { return pixelsChanges(nomme, c().ecran(), milieu()) > 100; },
                            QStringLiteral("the outline gone with the key")));
    photo(QStringLiteral("PreAdressage-apres"));
}

} // namespace
