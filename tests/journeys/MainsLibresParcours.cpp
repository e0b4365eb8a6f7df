#include "journeys/ParcoursMicroAnglais.h"

#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// A user with an English cockpit types « ecoute » in the console, which turns wake-word
// listening on, then says "Harlune, open a terminal" into the microphone as a desktop has it:
// espeak-ng played into a 48 kHz stereo PulseAudio null sink whose monitor is itself the
// default input. The cockpit hears its name, opens a capture, hears the order and opens the
// terminal.
namespace {

class MainsLibres : public wxtest::ParcoursMicroAnglais {
protected:
    static void SetUpTestSuite() { ouvrirAvecMicro(); }

    // espeak-ng's words at 48 kHz stereo, as the sound server plays them, with some silence around.
    static QString dire(const QTemporaryDir &dossier, const QString &nom, const QString &voix,
                        const QString &texte)
    {
        const QString brut = dossier.filePath(nom + QStringLiteral("-brut.wav")),
                      wav = dossier.filePath(nom + QStringLiteral(".wav"));
        if (QProcess::execute(QStringLiteral("espeak-ng"),
                              {QStringLiteral("-v"), voix, QStringLiteral("-w"), brut, texte}) != 0 ||
            QProcess::execute(QStringLiteral("sox"),
                              {brut, QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-c"),
                               QStringLiteral("2"), wav, QStringLiteral("pad"), QStringLiteral("0.3"),
                               QStringLiteral("0.8")}) != 0)
            return {};
        return wav;
    }
};

TEST_F(MainsLibres, TypingEcouteInTheConsoleTurnsWakeWordListeningOn)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    passerAccueil();
    ASSERT_FALSE(c().reglage(QStringLiteral("handsFreeEnabled")).toBool());
    ASSERT_FALSE(s_pulse->microEcoute());

    etape(QStringLiteral("« ecoute » typed in the console"));
    // Typed as on the screen's US keyboard, which has no « é » (xdotool's key code lent for it on
    // the fly reaches the window only now and then): the order is read without its accents.
    commander(QStringLiteral("ecoute"));
    const auto ecouteDansLHistorique = [&] {
        for (const QString &h : c().historique())
            if (h.startsWith(QStringLiteral("👂")))
                return true;
        return false;
    };
    ASSERT_TRUE(attendreQue(ecouteDansLHistorique, QStringLiteral("the hands-free line in the history")))
        << c().historique().mid(0, 4).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(c().reglage(QStringLiteral("handsFreeEnabled")).toBool());
    for (const QString &h : c().historique())
        EXPECT_FALSE(h.startsWith(QStringLiteral("✕"))) << h.toStdString();

    etape(QStringLiteral("the cockpit listening for its name on the microphone"));
    EXPECT_TRUE(attendreQue([&] { return s_pulse->microEcoute(); },
                            QStringLiteral("a recording stream on the microphone"), 60000));
}

TEST_F(MainsLibres, SayingHarluneOpenATerminalOpensATerminal)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    ASSERT_TRUE(c().reglage(QStringLiteral("handsFreeEnabled")).toBool())
        << "the case before turns listening on";
    QTemporaryDir sons;
    // The name in espeak-ng's own American voice (the one the cockpit did not hear), the order in
    // its Klatt voice: the order's recogniser hears the formant voice's "open a terminal" as
    // other words.
    const QString appel =
        dire(sons, QStringLiteral("appel"), QStringLiteral("en-us"), QStringLiteral("Harlune,"));
    const QString ordre =
        dire(sons, QStringLiteral("ordre"), QStringLiteral("en-us+klatt"), QStringLiteral("open a terminal"));
    ASSERT_FALSE(appel.isEmpty() || ordre.isEmpty()) << "espeak-ng and sox make the spoken words";
    // The capture after the wake word hears the order only once the recogniser's models are in.
    ASSERT_TRUE(reconnaisseurAnglaisPret());
    const int avant = int(agents().size());
    const int captures = capturesVoix();

    etape(QStringLiteral("\"Harlune\" said into the microphone"));
    ASSERT_TRUE(s_pulse->direDansMicro(appel)) << s_pulse->erreur().toStdString();
    // The capture opens once the cockpit has heard its name: the user says the order then, as
    // the bar turns to listening.
    ASSERT_TRUE(attendreQue([&] { return capturesVoix() > captures; },
                            QStringLiteral("a capture opened by the wake word")));
    etape(QStringLiteral("\"open a terminal\" said into the microphone"));
    ASSERT_TRUE(s_pulse->direDansMicro(ordre)) << s_pulse->erreur().toStdString();

    etape(QStringLiteral("a terminal opened by the spoken order"));
    ASSERT_TRUE(attendreQue([&] { return int(agents().size()) > avant; },
                            QStringLiteral("a new terminal in the door's list"), 30000))
        << "history: " << c().historique().mid(0, 6).join(QStringLiteral(" | ")).toStdString()
        << "\nvoice journal: " << journalVoixLocale().right(800).constData();
}

// "Harlune, open claude" in one breath, as a person says it: the order begins while the cockpit
// is still making sure it heard its name. The capture hears it all the same.
TEST_F(MainsLibres, TheWakeWordAndTheOrderInOneBreathOpenAClaude)
{
    ASSERT_TRUE(s_sonPret) << s_pulse->erreur().toStdString();
    ASSERT_TRUE(c().reglage(QStringLiteral("handsFreeEnabled")).toBool())
        << "the first case turns listening on";
    QTemporaryDir sons;
    const QString appel =
        dire(sons, QStringLiteral("appel"), QStringLiteral("en-us"), QStringLiteral("Harlune,"));
    const QString ordre =
        dire(sons, QStringLiteral("ordre"), QStringLiteral("en-us+klatt"), QStringLiteral("open claude"));
    const QString nom = sons.filePath(QStringLiteral("nom.wav")),
                  souffle = sons.filePath(QStringLiteral("souffle.wav"));
    ASSERT_FALSE(appel.isEmpty() || ordre.isEmpty()) << "espeak-ng and sox make the spoken words";
    // The order 0.3 s after the name: the silence after the name is cut.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"),
                                {appel, nom, QStringLiteral("reverse"), QStringLiteral("silence"),
                                 QStringLiteral("1"), QStringLiteral("0.01"), QStringLiteral("1%"),
                                 QStringLiteral("reverse")}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {nom, ordre, souffle}), 0);
    ASSERT_TRUE(reconnaisseurAnglaisPret());
    ASSERT_TRUE(attendreQue([&] { return s_pulse->microEcoute(); },
                            QStringLiteral("the cockpit listening for its name again"), 30000));
    const int avant = int(agents().size());

    etape(QStringLiteral("\"Harlune, open claude\" said in one breath"));
    ASSERT_TRUE(s_pulse->jouerDansMicro(souffle)) << s_pulse->erreur().toStdString();

    etape(QStringLiteral("a claude opened by the spoken order"));
    EXPECT_TRUE(attendreQue([&] { return int(agents().size()) > avant; },
                            QStringLiteral("a new claude in the door's list"), 30000))
        << "history: " << c().historique().mid(0, 6).join(QStringLiteral(" | ")).toStdString()
        << "\nvoice journal: " << journalVoixLocale().right(1200).constData();
}

} // namespace
