// Hands-free mode on real sound: the wake word spoken into a private PulseAudio microphone,
// and another program recording from it.

#include "platform/audio/MicroQt.h"
#include "platform/audio/MotAppelPocketsphinx.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "platform/audio/SondeMicroPulse.h"
#include "voice/VoiceEngine.h"
#include "voice/WakeSpotter.h"

#include "kit/temps/Horloge.h"
#include "platform/UserDefaults.h"
#include "shell/AppLanguage.h"
#include "support/Attente.h"
#include "support/PulsePrive.h"

#include <QProcess>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MainsLibresReel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
        avant = Langue::override();
    }
    void TearDown() override
    {
        engine.reset();
        UserDefaults::ouvrir()->remove("handsFreeEnabled");
        Langue::setOverride(avant);
    }

    void demarrer(AppLanguage langue, bool attendreEcoute = true)
    {
        Langue::setOverride(langue);
        VoiceEngine::Dependances d;
        d.micro = std::make_unique<MicroQt>();
        d.reconnaisseurPour = [](const QString &locale) { return reconnaisseurSystemePour(locale); };
        d.motAppel = [] { return std::make_unique<MotAppelPocketsphinx>(); };
        d.microMotAppel = [] { return std::make_unique<MicroQt>(); };
        d.microPrisParAutrui = [] { return microPrisParAutrui(); };
        engine = std::make_unique<VoiceEngine>(std::move(d));
        engine->onBargeIn = [this](Interruption::Source s) {
            if (s == Interruption::Source::motAppel)
                ++reveils;
        };
        engine->onFinalTranscript = [this](const QString &t) { finals << t; };
        engine->onWakeError = [this](const QString &m) { erreurs << m; };
        engine->onMicCourtesy = [this](bool b) { courtoisie << b; };
        engine->setHandsFreeEnabled(true);
        if (attendreEcoute) {
            ASSERT_TRUE(wxtest::attendre([&] { return engine->spotterListening(); }, 20000))
                << erreurs.join('|').toStdString();
        }
    }

    QString phrase(const char *voix, const char *texte)
    {
        return wxtest::phraseWav(dossier.path(), QString::number(++n), voix, QString::fromUtf8(texte));
    }

    wxtest::PulsePrive pulse;
    QTemporaryDir dossier;
    std::optional<AppLanguage> avant;
    std::unique_ptr<VoiceEngine> engine;
    int reveils = 0, n = 0;
    QStringList finals, erreurs;
    QList<bool> courtoisie;
};

} // namespace

// The English wake word opens a capture; the pause after the order ends it and the spotter
// listens again.
TEST_F(MainsLibresReel, TheEnglishWakeWordOpensACaptureThatEndsByItself)
{
    const QString wav = phrase("en-us", "harlune open a terminal");
    ASSERT_FALSE(wav.isEmpty());
    demarrer(AppLanguage::En);
    ASSERT_TRUE(pulse.direDansMicro(wav));
    ASSERT_TRUE(wxtest::attendre([&] { return reveils > 0; }, 10000));
    ASSERT_TRUE(wxtest::attendre([&] { return !engine->isRecording() && engine->spotterListening(); }, 15000));
    EXPECT_EQ(reveils, 1);
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join('|').toStdString();
}

// French has no system recogniser here: the wake word is still heard once, the capture says
// why it cannot start, and the spotter goes back to listening.
TEST_F(MainsLibresReel, TheFrenchWakeWordIsHeardOnce)
{
    const QString wav = phrase("fr", "Harlune, ouvre un terminal");
    ASSERT_FALSE(wav.isEmpty());
    demarrer(AppLanguage::Fr);
    ASSERT_TRUE(pulse.direDansMicro(wav));
    ASSERT_TRUE(wxtest::attendre([&] { return reveils > 0; }, 10000));
    EXPECT_EQ(engine->statusMessage(), "Reconnaissance vocale indisponible : modèle français absent — voir Réglages › Voix");
    ASSERT_TRUE(wxtest::attendre([&] { return engine->spotterListening(); }, 5000));
    QTest::qWait(2500);
    EXPECT_EQ(reveils, 1);
}

// Another program records from the microphone: listening stops within one poll and comes back
// once it lets go.
TEST_F(MainsLibresReel, AnotherProgramOnTheMicrophoneSuspendsListening)
{
    QProcess parec;
    parec.setProcessEnvironment(pulse.environnement());
    parec.setStandardOutputFile(QProcess::nullDevice());
    parec.start("parec", {"-d", "micro"});
    ASSERT_TRUE(parec.waitForStarted());
    ASSERT_TRUE(wxtest::attendre([] { return microPrisParAutrui() == true; }, 10000));

    demarrer(AppLanguage::En, false);
    ASSERT_TRUE(wxtest::attendre([&] { return !courtoisie.isEmpty(); }, 12000));
    EXPECT_EQ(courtoisie, QList<bool>{true});
    EXPECT_FALSE(engine->spotterListening());

    parec.terminate();
    parec.waitForFinished();
    ASSERT_TRUE(wxtest::attendre([&] { return courtoisie.size() == 2; }, 12000));
    EXPECT_EQ(courtoisie, (QList<bool>{true, false}));
    ASSERT_TRUE(wxtest::attendre([&] { return engine->spotterListening(); }, 10000));
    // The spotter's own stream is not another program.
    EXPECT_EQ(microPrisParAutrui(), false);
}
