// The microphone level probe on a PulseAudio server of the test's own.

#include "voicesettings/SondeMicro.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/PulsePrive.h"

#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SondeMicroReel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString(); }

    QString tonalite(const QString &nom, double secondes)
    {
        const QString wav = dossier.filePath(nom);
        EXPECT_EQ(QProcess::execute("sox", {"-n", "-r", "16000", "-c", "1", "-b", "16", wav, "synth",
                                            QString::number(secondes), "sine", "440", "vol", "0.04"}),
                  0);
        return wav;
    }

    wxtest::PulsePrive pulse;
    QTemporaryDir dossier;
    const wxtest::EnFrancais francais;
};

TEST_F(SondeMicroReel, aToneReadsAsAGoodLevelAndSilenceAsSilence)
{
    SondeMicro sonde;
    double crete = 0;
    int mesures = 0;
    QObject::connect(&sonde, &SondeMicro::mesure, [&](double n) {
        crete = std::max(crete, n);
        ++mesures;
    });
    sonde.demarrer({});
    ASSERT_TRUE(sonde.enCours()) << sonde.erreur().toStdString();
    // Nothing played: some buffers, all silent.
    ASSERT_TRUE(wxtest::attendre([&] { return mesures >= 8; }, 10000));
    EXPECT_LT(crete, 0.02);
    EXPECT_EQ(sonde.verdict(), "silence — le micro n'entend rien");

    ASSERT_TRUE(pulse.direDansMicro(tonalite("la.wav", 1.0)));
    ASSERT_TRUE(wxtest::attendre([&] { return crete >= 0.12; }, 10000)) << crete;
    // A 0.04 sine is 0.028 RMS, 0.34 once × 12.
    EXPECT_LT(crete, 0.75) << crete;
    sonde.arreter();
    EXPECT_FALSE(sonde.enCours());
    EXPECT_EQ(sonde.niveau(), 0);
}

TEST_F(SondeMicroReel, aDeviceThatIsGoneIsSaidRatherThanTestingTheDefault)
{
    SondeMicro sonde;
    sonde.demarrer("alsa_input.parti");
    EXPECT_FALSE(sonde.enCours());
    EXPECT_EQ(sonde.erreur(), "« alsa_input.parti » : périphérique indisponible.");
    sonde.demarrer({});
    EXPECT_TRUE(sonde.enCours());
    EXPECT_EQ(sonde.erreur(), "") << "a new start clears the last failure";
}

TEST_F(SondeMicroReel, theTestEndsByItself)
{
    SondeMicro sonde;
    sonde.dureeMs = 1500;
    sonde.demarrer({});
    ASSERT_TRUE(sonde.enCours());
    QElapsedTimer depuis;
    depuis.start();
    ASSERT_TRUE(wxtest::attendre([&] { return !sonde.enCours(); }, 10000));
    EXPECT_GE(depuis.elapsed(), 1400);
}

// A desktop's road: the default source is a sink's monitor, which Qt does not list. The test
// hears what the voice records, by default or when that monitor is chosen by name.
TEST(SondeMicroMoniteur, TheTestHearsTheSourceTheVoiceRecordsEvenAMonitor)
{
    wxtest::PulsePrive pulse(wxtest::PulsePrive::Micro::moniteur48k);
    ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
    const wxtest::EnFrancais francais;
    QTemporaryDir dossier;
    const QString wav = dossier.filePath("la48k.wav");
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "1.5", "sine",
                                        "440", "vol", "0.04"}),
              0);
    for (const char *uid : {"", "entree.monitor"}) {
        SCOPED_TRACE(uid);
        SondeMicro sonde;
        double crete = 0;
        QObject::connect(&sonde, &SondeMicro::mesure, [&](double n) { crete = std::max(crete, n); });
        sonde.demarrer(QString::fromLatin1(uid));
        ASSERT_TRUE(sonde.enCours()) << sonde.erreur().toStdString();
        ASSERT_TRUE(pulse.direDansMicro(wav)) << pulse.erreur().toStdString();
        EXPECT_TRUE(wxtest::attendre([&] { return crete >= 0.12; }, 10000)) << crete;
        sonde.arreter();
    }
}

} // namespace
