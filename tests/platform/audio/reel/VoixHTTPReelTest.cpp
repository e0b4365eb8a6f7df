// The HTTP voice on real sound: a stand-in service on this machine streams 24 kHz PCM that the
// engine plays on the private server's speaker, and a stop silences it at once.

#include "voice/PCMStreamPlayer.h"
#include "voice/VoiceEngine.h"

#include "kit/temps/Horloge.h"
#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/CleEnv.h"
#include "support/EnFrancais.h"
#include "support/PulsePrive.h"
#include "support/ServeurOpenAIFactice.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray sinus24k(double secondes)
{
    QByteArray o;
    const int n = int(24000 * secondes);
    for (int i = 0; i < n; ++i) {
        const auto v = qint16(0.5 * 32767 * std::sin(2 * M_PI * 440.0 * i / 24000.0));
        o.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
    }
    return o;
}

double dureeSonore(const std::vector<qint16> &s)
{
    int fenetres = 0;
    for (size_t i = 0; i + 1600 <= s.size(); i += 1600)
        if (wxtest::niveau({s.begin() + qsizetype(i), s.begin() + qsizetype(i + 1600)}) > 0.1)
            ++fenetres;
    return fenetres * 0.1;
}

} // namespace

TEST(VoixHTTPReel, TheServiceAudioIsHeardAndAStopSilencesIt)
{
    const wxtest::EnFrancais enFrancais;
    wxtest::PulsePrive pulse;
    ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
    wxtest::poserEnv({{"XAI_API_KEY", "cle-secrete"}});
    wxtest::ServeurOpenAIFactice serveur;
    const QByteArray son = sinus24k(6.0);
    QList<QByteArray> morceaux;
    for (qsizetype i = 0; i < son.size(); i += 9600)
        morceaux << son.mid(i, 9600);
    serveur.toujours({200, {}, morceaux});

    VoiceEngine::Dependances d;
    d.sousTests = [] { return false; };
    d.lecteurPour = [](int frequence, SonsEvenements::Canal canal) -> std::unique_ptr<LecteurPCM> {
        return std::make_unique<PCMStreamPlayer>(frequence, canal);
    };
    d.fournisseurTTS = [&serveur]() -> std::optional<FournisseurTTSRepli> {
        FournisseurTTSRepli f = FournisseurTTSRepli::grok();
        f.endpoint = serveur.racine() + "/v1/tts";
        return f;
    };
    VoiceEngine e(std::move(d));
    e.setTtsBackend("grok");

    ASSERT_TRUE(pulse.ecouterHautParleur());
    QTest::qWait(300);
    e.speak("Bonjour");
    ASSERT_TRUE(wxtest::attendre([&] { return !serveur.requetes().isEmpty(); }, 5000));
    // Stopped a second into the sound, however long it takes to start on this machine.
    ASSERT_TRUE(wxtest::attendre([&] { return dureeSonore(pulse.entenduJusquIci()) >= 1.0; }, 15000));
    e.stopAllSpeech();
    EXPECT_FALSE(e.enTrainDeParler());
    // Long enough to hear the rest of the six seconds, had it been kept.
    QTest::qWait(4500);
    const auto enregistre = pulse.arreterEcoute();
    const double entendu = dureeSonore(enregistre);
    EXPECT_GT(entendu, 0.5);
    EXPECT_LT(entendu, 3.0);

    const wxtest::RequeteOpenAI &r = serveur.requetes().first();
    EXPECT_EQ(r.entetes.value("authorization"), "Bearer cle-secrete");
    EXPECT_EQ(r.json(), (QJsonObject{{"text", "Bonjour"},
                                     {"language", "fr"},
                                     {"voice_id", "eve"},
                                     {"output_format", QJsonObject{{"codec", "pcm"}, {"sample_rate", 24000}}}}));
    wxtest::poserEnv({});
    UserDefaults::ouvrir()->remove("ttsBackend");
}
