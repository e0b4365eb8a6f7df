// Real sound through a PulseAudio server of the test's own: the speaker is a null sink whose
// monitor is recorded, the microphone a null sink that plays what the test says into it.

#include "platform/audio/CapturePulse.h"
#include "platform/audio/MicroQt.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "voice/PCMStreamPlayer.h"
#include "voice/VoiceEngine.h"
#include "voicesettings/AudioEntrees.h"

#include "kit/temps/Horloge.h"
#include "platform/StateDirectory.h"
#include "shell/AppLanguage.h"
#include "support/Attente.h"
#include "support/PulsePrive.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SonReel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString(); }

    // Lets the event loop run for `ms`.
    static void laisserPasser(int ms)
    {
        bool passe = false;
        QTimer::singleShot(ms, [&] { passe = true; });
        ASSERT_TRUE(wxtest::attendre([&] { return passe; }, ms + 5000));
    }

    // The highest level over 100 ms windows.
    static double crete(const std::vector<qint16> &s, size_t debut, size_t fin)
    {
        double meilleur = 0;
        for (size_t i = debut; i + 1600 <= std::min(fin, s.size()); i += 1600)
            meilleur = std::max(meilleur,
                                wxtest::niveau({s.begin() + qsizetype(i), s.begin() + qsizetype(i + 1600)}));
        return meilleur;
    }

    // Seconds of the recording, in 100 ms windows, that were clearly sounding.
    static double dureeSonore(const std::vector<qint16> &s)
    {
        int fenetres = 0;
        for (size_t i = 0; i + 1600 <= s.size(); i += 1600)
            if (wxtest::niveau({s.begin() + qsizetype(i), s.begin() + qsizetype(i + 1600)}) > 0.1)
                ++fenetres;
        return fenetres * 0.1;
    }

    wxtest::PulsePrive pulse;
    QTemporaryDir dossier;
};

std::vector<float> sinus(int hz, double secondes, double amplitude)
{
    std::vector<float> s(static_cast<size_t>(hz * secondes));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(amplitude * std::sin(2 * M_PI * 440.0 * double(i) / hz));
    return s;
}

} // namespace

// Chunks are heard as they are queued; stopping drops what was still queued.
TEST_F(SonReel, ThePlayerIsHeardAndStopSilencesAtOnce)
{
    ASSERT_TRUE(pulse.ecouterHautParleur());
    laisserPasser(300);
    PCMStreamPlayer lecteur(24000, SonsEvenements::Canal::reponses);
    lecteur.planifier(sinus(24000, 0.1, 0.5)); // not started: dropped
    ASSERT_EQ(lecteur.demarrer(), std::nullopt);
    ASSERT_TRUE(lecteur.enMarche());
    const auto son = sinus(24000, 6.0, 0.5);
    for (size_t debut = 0; debut < son.size(); debut += 2400)
        lecteur.planifier(
            {son.begin() + qsizetype(debut), son.begin() + qsizetype(std::min(son.size(), debut + 2400))});
    // Stopped a second into the sound: the null sink of the test server takes a while before
    // the first one, longer on a loaded machine.
    ASSERT_TRUE(wxtest::attendre([&] { return dureeSonore(pulse.entenduJusquIci()) >= 1.0; }, 15000));
    lecteur.arreter();
    EXPECT_FALSE(lecteur.enMarche());
    // Long enough to hear the rest of the six seconds queued, had it been kept.
    laisserPasser(4500);
    const auto enregistre = pulse.arreterEcoute();
    // Heard while playing (a 0.5 sine is 0.35 RMS at full volume), and not for the six
    // seconds queued.
    EXPECT_GT(crete(enregistre, 0, enregistre.size()), 0.25);
    const double entendu = dureeSonore(enregistre);
    EXPECT_GT(entendu, 0.5);
    EXPECT_LT(entendu, 3.0);
}

TEST_F(SonReel, TheMicrophoneHands16kHzBuffersOf1024)
{
    const QString wav = dossier.filePath(QStringLiteral("la.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"),
                                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                                 QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                 QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("1"),
                                 QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                                 QStringLiteral("0.5")}),
              0);
    MicroQt micro;
    ASSERT_TRUE(micro.existe());
    EXPECT_EQ(micro.hz(), 16000);
    EXPECT_EQ(micro.canaux(), 1);
    std::vector<std::vector<float>> tampons;
    micro.poserTap([&](const std::vector<float> &t) { tampons.push_back(t); });
    ASSERT_EQ(micro.demarrer(), std::nullopt);
    ASSERT_TRUE(pulse.direDansMicro(wav));
    laisserPasser(300);
    micro.arreter();
    ASSERT_FALSE(tampons.empty());
    double meilleur = 0;
    size_t total = 0;
    for (const auto &t : tampons) {
        EXPECT_EQ(t.size(), 1024u);
        total += t.size();
        double somme = 0;
        for (float v : t)
            somme += double(v) * v;
        meilleur = std::max(meilleur, std::sqrt(somme / double(t.size())));
    }
    EXPECT_GE(total, 16000u * 8 / 10);
    EXPECT_NEAR(meilleur, 0.35, 0.1);
}

// A sound server that stops answering as the microphone connects (stopped here; swamped on a
// loaded machine): the connection, waited for on the caller's thread, gives up at its deadline
// and says why in French, instead of the library's half-minute per step; once the server goes on,
// the microphone opens again.
TEST(SonReelServeurFige, AMicrophoneOnAServerThatDoesNotAnswerGivesUpAndSaysWhy)
{
    wxtest::PulsePrive pulse(wxtest::PulsePrive::Micro::moniteur48k);
    ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
    CapturePulse capture(QByteArrayLiteral("entree.monitor"), 48000, 2);
    ASSERT_TRUE(pulse.figer(true));
    const std::optional<QString> echec = capture.demarrer();
    ASSERT_TRUE(pulse.figer(false));
    ASSERT_TRUE(echec);
    EXPECT_EQ(*echec, QStringLiteral("le serveur de son ne répond pas (rien en 5 s)"));
    EXPECT_EQ(capture.demarrer(), std::nullopt);
    capture.arreter();
}

// A desktop's road: the default source is a 48 kHz stereo sink's monitor, which QtMultimedia
// does not list. The microphone records from it all the same and converts it to 16 kHz: a tone
// in the speech band comes through at its level, one above 8 kHz is filtered out instead of
// folding back into the speech band.
TEST(SonReelMoniteur, AMonitorAt48kHzIsHeardConvertedWithoutAliasing)
{
    wxtest::PulsePrive pulse(wxtest::PulsePrive::Micro::moniteur48k);
    ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
    QTemporaryDir dossier;
    // The voice page offers the monitors too, two described alike told apart by their names.
    const QList<Micro> entrees = AudioEntrees::disponibles();
    QStringList uids, noms;
    for (const Micro &m : entrees)
        uids << m.uid, noms << m.nom;
    EXPECT_TRUE(uids.contains("entree.monitor") && uids.contains("hautparleur.monitor"))
        << uids.join(", ").toStdString();
    EXPECT_EQ(QSet<QString>(noms.begin(), noms.end()).size(), noms.size()) << noms.join(", ").toStdString();
    MicroQt micro;
    ASSERT_TRUE(micro.existe());
    EXPECT_EQ(micro.hz(), 48000);
    EXPECT_EQ(micro.canaux(), 2);
    const struct {
        int frequence;
        double min, max; // the loudest 1024-sample buffer's level
    } cas[] = {{1000, 0.3, 0.4}, {15000, 0.0, 0.003}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.frequence);
        const QString wav = dossier.filePath(QStringLiteral("ton-%1.wav").arg(c.frequence));
        ASSERT_EQ(QProcess::execute(QStringLiteral("sox"),
                                    {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                                     QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                     QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("1"),
                                     QStringLiteral("sine"), QString::number(c.frequence),
                                     QStringLiteral("vol"), QStringLiteral("0.5")}),
                  0);
        std::vector<std::vector<float>> tampons;
        micro.poserTap([&](const std::vector<float> &t) { tampons.push_back(t); });
        ASSERT_EQ(micro.demarrer(), std::nullopt);
        ASSERT_TRUE(pulse.direDansMicro(wav)) << pulse.erreur().toStdString();
        // A second of tone and what came before it: at least 20 buffers of 16 kHz.
        ASSERT_TRUE(wxtest::attendre([&] { return tampons.size() >= 20; }, 10000)) << tampons.size();
        micro.arreter();
        micro.poserTap({});
        double meilleur = 0;
        for (const auto &t : tampons) {
            ASSERT_EQ(t.size(), 1024u);
            double somme = 0;
            for (float v : t)
                somme += double(v) * v;
            meilleur = std::max(meilleur, std::sqrt(somme / double(t.size())));
        }
        EXPECT_GE(meilleur, c.min);
        EXPECT_LE(meilleur, c.max);
    }
}

namespace {

struct Moteur {
    std::unique_ptr<VoiceEngine> engine;
    FXVocalBus bus;
    QStringList finals;

    Moteur()
    {
        VoiceEngine::Dependances d;
        d.micro = std::make_unique<MicroQt>();
        d.reconnaisseurPour = [](const QString &locale) { return reconnaisseurSystemePour(locale); };
        engine = std::make_unique<VoiceEngine>(std::move(d));
        engine->fxVocal = &bus;
        engine->onFinalTranscript = [this](const QString &t) { finals.append(t); };
    }
};

QList<QJsonObject> journal()
{
    QFile f(StateDirectory::url() + QStringLiteral("/voix-locale.jsonl"));
    QList<QJsonObject> lignes;
    if (!f.open(QIODevice::ReadOnly))
        return lignes;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (!l.trimmed().isEmpty())
            lignes.append(QJsonDocument::fromJson(l).object());
    return lignes;
}

} // namespace

// Hold the key, say the order, release: one request with the words on screen at release.
TEST_F(SonReel, AnEnglishOrderHeldAndReleasedIsDeliveredOnce)
{
    const std::optional<AppLanguage> avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    const QString wav = wxtest::phraseWav(dossier.path(), QStringLiteral("ordre"),
                                          QStringLiteral("en-us+klatt"), QStringLiteral("open a terminal"));
    ASSERT_FALSE(wav.isEmpty());
    {
        Moteur m;
        ASSERT_TRUE(m.engine->presser(GesteVoix::commande));
        ASSERT_TRUE(m.engine->isRecording()) << m.engine->statusMessage().toStdString();
        ASSERT_TRUE(pulse.direDansMicro(wav));
        ASSERT_TRUE(wxtest::attendre(
            [&] { return m.engine->partialTranscript().contains(QStringLiteral("terminal")); }, 10000))
            << m.engine->partialTranscript().toStdString();
        m.engine->terminer(GesteVoix::commande);
        EXPECT_FALSE(m.engine->isRecording());
        // Delivered once the recogniser has decoded all it was given.
        ASSERT_TRUE(wxtest::attendre([&] { return !m.engine->commandeEnDecodage(); }, 10000));
        ASSERT_EQ(m.finals.size(), 1);
        EXPECT_TRUE(m.finals.first().contains(QStringLiteral("terminal")));
        laisserPasser(500);
        EXPECT_EQ(m.finals.size(), 1); // a late result of the recogniser is not delivered again

        QStringList evenements;
        for (const QJsonObject &l : journal())
            evenements.append(l.value("evt").toString());
        EXPECT_TRUE(evenements.contains("session") && evenements.contains("fin"))
            << evenements.join(',').toStdString();

        // Silence: nothing is submitted and the edge says it did not understand.
        ASSERT_TRUE(m.engine->presser(GesteVoix::commande));
        laisserPasser(1200);
        m.engine->terminer(GesteVoix::commande);
        ASSERT_TRUE(wxtest::attendre([&] { return !m.engine->commandeEnDecodage(); }, 10000));
        EXPECT_EQ(m.finals.size(), 1);
        EXPECT_EQ(m.bus.etatBord(), FXVocalBus::EtatBord::nonCompris);
    }
    Langue::setOverride(avant);
}

// French has no system recogniser here: with no model downloaded the press is refused, saying
// the French model is missing.
TEST(SonSansServeur, FrenchWithTheSystemRecogniserIsUnavailable)
{
    const std::optional<AppLanguage> avant = Langue::override();
    Langue::setOverride(AppLanguage::Fr);
    {
        Moteur m;
        EXPECT_FALSE(m.engine->available());
        m.engine->presser(GesteVoix::commande);
        EXPECT_FALSE(m.engine->isRecording());
        EXPECT_EQ(m.engine->statusMessage(),
                  QStringLiteral(
                      "Reconnaissance vocale indisponible : modèle français absent — voir Réglages › Voix"));
    }
    Langue::setOverride(avant);
}
