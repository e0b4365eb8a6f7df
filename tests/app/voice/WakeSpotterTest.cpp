#include "voice/WakeSpotter.h"

#include "app/voice/FauxMotAppel.h"
#include "support/EnFrancais.h"
#include "support/HorlogeSimulee.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

using wxtest::BackendScripte;
using wxtest::MicroScripte;

class WakeSpotterTest : public ::testing::Test {
protected:
    WakeSpotterTest()
    {
        spotter = std::make_unique<WakeSpotter>(std::make_unique<BackendScripte>(backend),
                                                std::make_unique<MicroScripte>(micro), horloge);
        spotter->onWake = [this] { ++reveils; };
        spotter->onListeningChange = [this](bool b) { ecoutes << b; };
        spotter->onError = [this](const QString &m) { erreurs << m; };
    }

    // `ms` of microphone audio in 1024-sample buffers, the clock moving with it.
    void entendre(int ms)
    {
        for (int fait = 0; fait < ms; fait += 64) {
            if (micro->tap)
                micro->tap(std::vector<float>(1024, 0.1f));
            horloge.avancer(64ms);
        }
    }

    // Buffers of 1024 samples numbered 1, 2, 3… in the order heard.
    void entendreNumerotes(int tampons)
    {
        for (int i = 0; i < tampons; ++i) {
            std::vector<float> tampon(1024);
            for (float &x : tampon)
                x = suivant++;
            micro->tap(tampon);
        }
    }

    void pret()
    {
        backend->pret = true;
        spotter->start();
        ASSERT_TRUE(spotter->listening());
    }

    wxtest::EnFrancais enFrancais;
    wxtest::HorlogeSimulee horloge;
    std::shared_ptr<BackendScripte::Etat> backend = std::make_shared<BackendScripte::Etat>();
    std::shared_ptr<MicroScripte::Etat> micro = std::make_shared<MicroScripte::Etat>();
    std::unique_ptr<WakeSpotter> spotter;
    float suivant = 1;
    int reveils = 0;
    QList<bool> ecoutes;
    QStringList erreurs;
};

} // namespace

TEST(WakeWordDetect, MatchesTheWakeWordAndItsFormsOnly)
{
    struct Cas {
        QStringList termes;
        bool attendu;
    };
    const Cas cas[] = {
        {{"harlune"}, true},         {{"Harlener"}, true}, {{"harlyne"}, true},      {{"HÀRLUNE"}, true},
        {{"open", "harlune"}, true}, {{"harlu"}, false},   {{"harlune!"}, false},    {{}, false},
        {{"har'lune"}, false},       {{"horlune"}, true},  {{"herlune", "x"}, true}, {{"terminal"}, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(WakeWordDetect::match(c.termes), c.attendu) << c.termes.join('|').toStdString();
}

TEST_F(WakeSpotterTest, LoadsOnceThenListensAndRetriesAfterAFailure)
{
    spotter->start();
    spotter->start(); // while loading: nothing more
    EXPECT_TRUE(spotter->loading());
    EXPECT_EQ(backend->chargements, 1);

    backend->finChargement(QStringLiteral("modèle absent"));
    EXPECT_FALSE(spotter->loading());
    EXPECT_FALSE(spotter->listening());
    EXPECT_EQ(erreurs, QStringList{"modèle absent"});

    // A load that ends without an error but leaves nothing usable.
    spotter->start();
    EXPECT_EQ(backend->chargements, 2);
    backend->finChargement(std::nullopt);
    EXPECT_EQ(erreurs.last(), "modèles du mot d'appel indisponibles");

    spotter->start();
    backend->pret = true;
    backend->finChargement(std::nullopt);
    EXPECT_TRUE(spotter->listening());
    EXPECT_TRUE(micro->enMarche);
    EXPECT_EQ(ecoutes, QList<bool>{true});

    spotter->start(); // already listening
    EXPECT_EQ(backend->chargements, 3);
    EXPECT_EQ(ecoutes, QList<bool>{true});

    spotter->stop();
    spotter->stop();
    EXPECT_EQ(ecoutes, (QList<bool>{true, false}));
    EXPECT_FALSE(micro->enMarche);
    EXPECT_FALSE(micro->tap);
}

TEST_F(WakeSpotterTest, AStopDuringTheLoadKeepsTheTapFromStartingLater)
{
    spotter->start();
    spotter->stop();
    backend->pret = true;
    backend->finChargement(std::nullopt);
    EXPECT_FALSE(spotter->listening());
    EXPECT_FALSE(micro->enMarche);
    EXPECT_TRUE(ecoutes.isEmpty());
    EXPECT_TRUE(erreurs.isEmpty());
}

TEST_F(WakeSpotterTest, NoUsableMicrophoneIsAnErrorAndNoListening)
{
    for (bool existe : {false, true}) {
        micro->existe = existe;
        micro->echec = existe ? std::optional<QString>("busy") : std::nullopt;
        erreurs.clear();
        backend->pret = true;
        spotter->start();
        EXPECT_FALSE(spotter->listening());
        EXPECT_EQ(erreurs, QStringList{"micro indisponible pour l'écoute — vérifiez l'autorisation micro"});
        EXPECT_FALSE(micro->tap);
    }
}

TEST_F(WakeSpotterTest, EvaluatesAHalfSecondOrMoreOfTheLastWindowEveryEightTenths)
{
    pret();
    entendre(400); // fewer than 8000 samples at the first look
    horloge.avancer(400ms);
    EXPECT_TRUE(backend->fenetres.isEmpty());
    entendre(200);
    horloge.avancer(800ms);
    ASSERT_EQ(backend->fenetres.size(), 1);
    EXPECT_GE(backend->fenetres[0], size_t(WakeSpotter::minSamples));

    // No second call while one is in flight; one that took longer than 0.8 s is followed at
    // once, and so on while 0.8 s of audio or more waits to be read; a quicker one 0.8 s after
    // it began.
    entendre(3000);
    EXPECT_EQ(backend->fenetres.size(), 1);
    backend->finSpot({"terminal"});
    EXPECT_EQ(backend->fenetres.size(), 1);
    horloge.avancer(0ms);
    ASSERT_EQ(backend->fenetres.size(), 2);
    for (int n = 3; n <= 4; ++n) {
        backend->finSpot({"terminal"});
        horloge.avancer(0ms);
        ASSERT_EQ(backend->fenetres.size(), n);
        EXPECT_EQ(backend->fenetres.back(), size_t(WakeSpotter::windowSamples));
    }
    horloge.avancer(300ms);
    backend->finSpot({"terminal"});
    horloge.avancer(499ms);
    EXPECT_EQ(backend->fenetres.size(), 4);
    horloge.avancer(1ms);
    EXPECT_EQ(backend->fenetres.size(), 5);
    EXPECT_EQ(reveils, 0);
}

// A backend that reads the audio just before the window gets it ahead of the window, in order:
// quiet while listening has just begun, then what the window dropped. After a wake both start
// empty.
TEST_F(WakeSpotterTest, HandsTheBackendTheAudioBeforeTheWindowItAsksFor)
{
    backend->avant = 4800;
    pret();
    entendreNumerotes(10);
    horloge.avancer(800ms);
    ASSERT_EQ(backend->fenetres.size(), 1);
    ASSERT_EQ(backend->derniere.size(), size_t(4800 + 10240));
    EXPECT_EQ(std::count(backend->derniere.begin(), backend->derniere.begin() + 4800, 0.0f), 4800);
    EXPECT_EQ(backend->derniere[4800], 1.0f);

    // The second window still starts where listening began; the third reads what precedes it.
    entendreNumerotes(30);
    backend->finSpot({"terminal"});
    horloge.avancer(0ms);
    ASSERT_EQ(backend->fenetres.size(), 2);
    backend->finSpot({"terminal"});
    horloge.avancer(0ms);
    ASSERT_EQ(backend->fenetres.size(), 3);
    ASSERT_EQ(backend->derniere.size(), size_t(4800 + WakeSpotter::windowSamples));
    const float fin = 10240 + 2 * 12800;
    for (size_t i = 0; i < backend->derniere.size(); ++i)
        ASSERT_EQ(backend->derniere[i], fin - float(backend->derniere.size() - 1 - i)) << i;

    backend->finSpot({"harlune"});
    EXPECT_EQ(reveils, 1);
    EXPECT_EQ(spotter->samplesKept(), 0u);
}

// On a starved machine a spotting takes longer than the audio it reads. What is heard meanwhile
// is read afterwards, window after window, each 0.8 s of audio after the one before, so that a
// wake word said then is heard; and the capture a late wake word opens gets all that was said
// after the word, not only the last window's worth.
TEST_F(WakeSpotterTest, ASpottingSlowerThanTheMicrophoneLosesNothingHeardMeanwhile)
{
    backend->avant = 4800;
    pret();
    entendreNumerotes(12);
    horloge.avancer(800ms);
    ASSERT_EQ(backend->fenetres.size(), 1);
    entendreNumerotes(63); // 4 s while the first window is spotted
    const size_t entendus = 75 * 1024;
    EXPECT_EQ(spotter->samplesKept(), entendus);

    std::vector<bool> lu(entendus + 1, false);
    const auto marquer = [&] {
        for (float x : backend->derniere)
            if (x > 0)
                lu[size_t(x)] = true;
    };
    marquer();
    float finPrecedente = 12 * 1024;
    while (backend->finSpot) {
        std::exchange(backend->finSpot, nullptr)({"terminal"});
        horloge.avancer(0ms);
        if (!backend->finSpot)
            break;
        // The last one, within a buffer of the end, ends with it.
        ASSERT_EQ(backend->derniere.back(),
                  float(entendus) - finPrecedente > 12800 + 1024 ? finPrecedente + 12800 : float(entendus));
        finPrecedente = backend->derniere.back();
        marquer();
    }
    EXPECT_GT(finPrecedente, float(entendus - 12800)) << "read up at once to the last 0.8 s";
    EXPECT_EQ(std::count(lu.begin() + 1, lu.begin() + qsizetype(finPrecedente) + 1, false), 0)
        << "every sample up to there was in a window";

    // A wake word in the window being spotted while 2.5 s more are said.
    backend->finReperage = nullptr;
    horloge.avancer(800ms);
    ASSERT_TRUE(backend->finReperage);
    const float debutLu = backend->derniere.front();
    const qsizetype n = qsizetype(backend->derniere.size());
    entendreNumerotes(40);
    std::exchange(backend->finReperage, nullptr)({"harlune"}, n - 1024);
    ASSERT_EQ(reveils, 1);
    spotter->passerLaMain();
    std::vector<float> capture;
    spotter->relayer([&](const std::vector<float> &t) { capture.insert(capture.end(), t.begin(), t.end()); });
    ASSERT_EQ(capture.size(), size_t(1024 + 40 * 1024));
    EXPECT_EQ(capture.front(), debutLu + float(n - 1024));
    EXPECT_EQ(capture.back(), suivant - 1);

    // Ever further behind, what is kept stays bounded.
    spotter->reprendre();
    backend->finReperage = nullptr;
    entendreNumerotes(12);
    horloge.avancer(WakeSpotter::cooldown + 800ms);
    ASSERT_TRUE(backend->finReperage);
    entendreNumerotes(300);
    EXPECT_LE(spotter->samplesKept(), size_t(WakeSpotter::retardMax));
}

TEST_F(WakeSpotterTest, TwoWakeWordsTwoSecondsApartWakeOnce)
{
    pret();
    entendre(800);
    ASSERT_EQ(backend->fenetres.size(), 1);
    backend->finSpot({"harlune"});
    EXPECT_EQ(reveils, 1);
    EXPECT_EQ(spotter->samplesKept(), 0u);

    // Muted for 3 s: the window fills again but nothing is spotted.
    entendre(2000);
    EXPECT_EQ(backend->fenetres.size(), 1);
    entendre(1100);
    ASSERT_EQ(backend->fenetres.size(), 2);
    backend->finSpot({"harlune"});
    EXPECT_EQ(reveils, 2);
}

TEST_F(WakeSpotterTest, AResultThatArrivesAfterAStopIsDropped)
{
    pret();
    entendre(800);
    ASSERT_EQ(backend->fenetres.size(), 1);
    auto fin = backend->finSpot;
    spotter->stop();
    spotter->start(); // listening again before the old call ends
    fin({"harlune"});
    EXPECT_EQ(reveils, 0);
}
