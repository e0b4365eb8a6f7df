#include "platform/audio/MotAppelPocketsphinx.h"

#include "support/Attente.h"
#include "support/PulsePrive.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// espeak-ng's voice at its pace, at 16 kHz mono with quiet before and after. No dither: sox's is
// random, and each window must be the same samples at each run.
std::vector<qint16> direSansDither(const QTemporaryDir &dossier, const char *voix, int motsParMinute,
                                   const QString &texte, const char *avant, const char *apres)
{
    const QString brut = dossier.filePath("brut.wav"), wav = dossier.filePath("dit.wav");
    if (QProcess::execute("espeak-ng",
                          {"-v", voix, "-s", QString::number(motsParMinute), "-w", brut, texte}) != 0 ||
        QProcess::execute("sox",
                          {"-D", brut, "-r", "16000", "-c", "1", "-b", "16", wav, "pad", avant, apres}) != 0)
        return {};
    return wxtest::echantillonsWav(wav);
}

// Whether the backend hears the wake word in samples [debut, fin) of `pcm`.
bool entend(MotAppelPocketsphinx &backend, const std::vector<qint16> &pcm, size_t debut, size_t fin)
{
    std::vector<float> fenetre;
    for (size_t i = debut; i < std::min(fin, pcm.size()); ++i)
        fenetre.push_back(float(pcm[i]) / 32768.0f);
    std::optional<QStringList> termes;
    backend.spot(fenetre, [&](QStringList t) { termes = t; });
    return wxtest::attendre([&] { return termes.has_value(); }, 20000) && WakeWordDetect::match(*termes);
}

// The models loaded, or the test stops.
#define CHARGER(backend)                                                                                     \
    do {                                                                                                     \
        std::optional<std::optional<QString>> charge;                                                        \
        (backend).load([&](std::optional<QString> e) { charge = e; });                                       \
        ASSERT_TRUE(wxtest::attendre([&] { return charge.has_value(); }, 20000));                            \
        ASSERT_EQ(*charge, std::nullopt);                                                                    \
    } while (false)

} // namespace

// Real speech from espeak-ng, spotted window by window as the spotter does it.
TEST(MotAppelPocketsphinx, HearsTheWakeWordInBothLanguagesAndNothingElse)
{
    QTemporaryDir dossier;
    MotAppelPocketsphinx backend;
    CHARGER(backend);
    ASSERT_TRUE(backend.pret());

    struct Cas {
        const char *voix;
        const char *texte;
        bool reveil;
    };
    const Cas cas[] = {
        {"fr", "Harlune, ouvre un terminal", true},
        {"en-us", "harlune open a terminal", true},
        {"en-us", "open a terminal", false},
        {"en-us", "close the window and open a terminal", false},
        {"fr", "ouvre un terminal et ferme tout", false},
        // Its sounds inside other words.
        {"en-us", "The parliament voted on the new law this morning.", false},
        {"en", "Our launch is planned for the end of the month, after the holidays.", false},
        {"en-us", "I had lunch with Carl and we talked about the hard line on the budget.", false},
        {"en", "The server in Harlem went down twice this week.", false},
    };
    int n = 0;
    for (const Cas &c : cas) {
        const QString wav =
            wxtest::phraseWav(dossier.path(), QString::number(++n), c.voix, QString::fromUtf8(c.texte));
        ASSERT_FALSE(wav.isEmpty());
        const std::vector<qint16> pcm = wxtest::echantillonsWav(wav);
        int reveils = 0;
        // As the spotter hands them: the window and what the backend reads before it.
        const size_t lus = size_t(backend.echantillonsAvant()) + 25600;
        for (size_t debut = 0; debut == 0 || debut + 12800 < pcm.size(); debut += 12800) {
            std::vector<float> fenetre;
            for (size_t i = debut; i < std::min(pcm.size(), debut + lus); ++i)
                fenetre.push_back(float(pcm[i]) / 32768.0f);
            std::optional<QStringList> termes;
            backend.spot(fenetre, [&](QStringList t) { termes = t; });
            ASSERT_TRUE(wxtest::attendre([&] { return termes.has_value(); }, 20000));
            reveils += WakeWordDetect::match(*termes) ? 1 : 0;
        }
        EXPECT_EQ(reveils > 0, c.reveil) << c.texte;
    }

    // Silence holds no word.
    std::optional<QStringList> termes;
    backend.spot(std::vector<float>(25600, 0.0f), [&](QStringList t) { termes = t; });
    ASSERT_TRUE(wxtest::attendre([&] { return termes.has_value(); }, 20000));
    EXPECT_TRUE(termes->isEmpty());
}

// The live microphone's window falls anywhere around the wake word: each window that holds the
// whole word and the quiet before it must hear it, at espeak-ng's quick pace of its British voice
// and at the slow pace of its American one. The words come after 1.3 s of silence.
TEST(MotAppelPocketsphinx, HearsTheWakeWordWhereverTheWindowFallsAroundIt)
{
    QTemporaryDir dossier;
    MotAppelPocketsphinx backend;
    CHARGER(backend);

    struct Cas {
        const char *voix;
        int motsParMinute;
    };
    for (const Cas c : {Cas{"en", 175}, Cas{"en-us", 130}}) {
        const std::vector<qint16> pcm =
            direSansDither(dossier, c.voix, c.motsParMinute, "Harlune, open a terminal", "1.3", "0.6");
        ASSERT_GT(pcm.size(), size_t(16000 * 3));
        // Windows from 0.9 s to 0.2 s before the words, 0.1 s apart.
        for (int dixiemes = 4; dixiemes <= 11; ++dixiemes) {
            const size_t debut = size_t(dixiemes) * 1600;
            EXPECT_TRUE(entend(backend, pcm, debut, debut + 25600))
                << c.voix << " at " << c.motsParMinute << " words/min, window from " << dixiemes / 10 << "."
                << dixiemes % 10 << " s";
        }
    }
}

// Wherever the spotter's 0.8 s pauses fall (plus the time a spotting takes, 0.1 s here), one of
// the windows it hands over hears the wake word said alone, at espeak-ng's slow American pace (as
// the live test says it) and at the quick British one. Each window comes with the 0.3 s the
// backend reads before it.
TEST(MotAppelPocketsphinx, OneWindowHearsTheWakeWordWhereverTheHopFalls)
{
    QTemporaryDir dossier;
    MotAppelPocketsphinx backend;
    CHARGER(backend);

    struct Cas {
        const char *voix;
        int motsParMinute;
        const char *texte;
    };
    const size_t lus = size_t(backend.echantillonsAvant()) + 25600, pas = 14400;
    for (const Cas c :
         {Cas{"en-us", 130, "harlune open a terminal"}, Cas{"en", 175, "Harlune, open a terminal"},
          Cas{"en-us", 130, "Harlune, open a terminal"}}) {
        const std::vector<qint16> pcm =
            direSansDither(dossier, c.voix, c.motsParMinute, QString::fromUtf8(c.texte), "2.5", "2.5");
        size_t mot = 0;
        while (mot < pcm.size() && std::abs(pcm[mot]) < 1000)
            ++mot;
        ASSERT_LT(mot, pcm.size());
        // The first window of each series ends within the word's first 0.9 s.
        for (int dixiemes = 0; dixiemes < 9; ++dixiemes) {
            bool entendu = false;
            for (size_t fin = mot + size_t(dixiemes) * 1600;
                 !entendu && fin <= mot + 3 * pas && fin <= pcm.size(); fin += pas)
                entendu = entend(backend, pcm, fin > lus ? fin - lus : 0, fin);
            EXPECT_TRUE(entendu) << c.texte << " (" << c.voix << " at " << c.motsParMinute
                                 << " words/min): no window heard it when the first ended " << dixiemes / 10
                                 << "." << dixiemes % 10 << " s into the word";
        }
    }
}

// "Harlune, open claude" in one breath, as the hands-free journey says it: the order follows the
// name 0.3 s after it. The spotter's windows end every 0.8 s wherever the user happens to speak, so
// for every timing of them one must hear the name: window ends 512 samples apart, taken 0.8 s apart
// from each starting point, must each meet one that hears it.
TEST(MotAppelPocketsphinx, TheNameFollowedAtOnceByTheOrderIsHeardWhateverTheTimingOfTheWindows)
{
    QTemporaryDir dossier;
    MotAppelPocketsphinx backend;
    CHARGER(backend);

    const QString brutNom = dossier.filePath("nom-brut.wav"), nom = dossier.filePath("nom.wav"),
                  brutOrdre = dossier.filePath("ordre-brut.wav"), ordre = dossier.filePath("ordre.wav"),
                  souffle = dossier.filePath("souffle.wav");
    const auto sox = [](const QStringList &args) { return QProcess::execute("sox", args) == 0; };
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-v", "en-us", "-w", brutNom, "Harlune,"}), 0);
    ASSERT_EQ(QProcess::execute("espeak-ng", {"-v", "en-us+klatt", "-w", brutOrdre, "open claude"}), 0);
    // The name with 0.3 s before it and the quiet after it cut, then the order after its own 0.3 s.
    ASSERT_TRUE(sox({"-D", brutNom, "-r", "16000", "-c", "1", "-b", "16", nom, "pad", "0.3", "0.8", "reverse",
                     "silence", "1", "0.01", "1%", "reverse"}));
    ASSERT_TRUE(sox({"-D", brutOrdre, "-r", "16000", "-c", "1", "-b", "16", ordre, "pad", "0.3", "0.8"}));
    ASSERT_TRUE(sox({"-D", nom, ordre, souffle, "pad", "2.5", "2.5"}));
    const std::vector<qint16> pcm = wxtest::echantillonsWav(souffle);
    ASSERT_GT(pcm.size(), size_t(16000 * 6));

    constexpr size_t pas = 512, hop = 12800;
    const size_t lus = size_t(backend.echantillonsAvant()) + 25600;
    // Window ends from 2 s of quiet to the end: the windows before the words and after them too.
    std::vector<size_t> fins;
    for (size_t fin = 32000; fin <= pcm.size(); fin += pas)
        fins.push_back(fin);
    std::vector<bool> entendu(fins.size());
    QString carte;
    for (size_t i = 0; i < fins.size(); ++i) {
        entendu[i] = entend(backend, pcm, fins[i] - lus, fins[i]);
        carte += entendu[i] ? QLatin1Char('#') : QLatin1Char('.');
    }
    for (size_t depart = 0; depart < hop / pas; ++depart) {
        bool un = false;
        for (size_t i = depart; i < fins.size() && !un; i += hop / pas)
            un = entendu[i];
        EXPECT_TRUE(un) << "no window heard the name when they end " << (fins[depart] * 1000 / 16000)
                        << " ms into the sound, then every 0.8 s; window ends 32 ms apart from 2 s: "
                        << carte.toStdString();
    }
}

TEST(MotAppelPocketsphinx, AMissingModelIsAnErrorAndSpotsNothing)
{
    MotAppelPocketsphinx backend(QStringLiteral("/nonexistent/model"));
    std::optional<std::optional<QString>> charge;
    backend.load([&](std::optional<QString> e) { charge = e; });
    ASSERT_TRUE(wxtest::attendre([&] { return charge.has_value(); }, 20000));
    ASSERT_TRUE(charge->has_value());
    EXPECT_TRUE(charge->value().contains("/nonexistent/model"));
    EXPECT_FALSE(backend.pret());
}
