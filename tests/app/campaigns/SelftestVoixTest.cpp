#include "campaigns/MesureSpectre.h"
#include "campaigns/SelftestVoix.h"
#include "campaigns/SelftestVoixCollecte.h"
#include "campaigns/SelftestVoixMoniteur.h"

#include "support/HorlogeSimulee.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace std::chrono_literals;

namespace {

std::vector<float> ton(int n, double hz = 1125, double amplitude = 0.5, int frequence = 24000)
{
    auto x = std::vector<float>(size_t(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(amplitude * std::sin(2 * std::numbers::pi * hz * i / frequence));
    return x;
}

QByteArray octets(const std::vector<float> &x)
{
    return QByteArray(reinterpret_cast<const char *>(x.data()), qsizetype(x.size() * sizeof(float)));
}

} // namespace

TEST(CollecteurEchantillons, KeepsTheFirstRateAndStopsGrowingPastTheLimit)
{
    CollecteurEchantillons c;
    c.ajouter(std::vector<float>{}, 8000);
    int frequence = -1;
    EXPECT_TRUE(c.echantillons(&frequence).empty());
    EXPECT_EQ(frequence, 0) << "an empty buffer sets no rate";

    c.ajouter(TamponAudio{TamponAudio::Format::int16, 1, 48000, QByteArray("\x00\x40", 2)});
    c.ajouter(std::vector<float>(4096, 0.1f), 24000);
    EXPECT_EQ(c.echantillons(&frequence).front(), 0.5f);
    EXPECT_EQ(frequence, 48000);

    // The buffer that crosses the limit goes in whole; the next ones are dropped.
    while (c.compte() < CollecteurEchantillons::capacite)
        c.ajouter(std::vector<float>(4096, 0.1f), 24000);
    const qsizetype plein = c.compte();
    EXPECT_LT(plein, CollecteurEchantillons::capacite + 4096);
    c.ajouter(std::vector<float>(4096, 0.1f), 24000);
    EXPECT_EQ(c.compte(), plein);
}

TEST(AttenteCollecte, EndsAtTheDeadlineOrOnceTheSoundStopped)
{
    // Looks every 150 ms from 0; `compte` gives the samples collected at each look.
    struct Cas {
        const char *nom;
        double secondes;
        std::function<qsizetype(qint64)> compte;
        qint64 finMs;
    };
    const auto jamais = [](qint64) { return qsizetype(0); };
    const std::vector<Cas> cas = {
        {"no sound: the whole deadline", 1.0, jamais, 1050},
        {"a very short wait is 0.2 s", 0.05, jamais, 300},
        {"a number that never ends is the default", std::numeric_limits<double>::infinity(), jamais, 12000},
        {"sound from 0.15 s to 0.6 s: 0.6 s of calm after", 12.0, [](qint64 t) { return qsizetype(std::min<qint64>(t, 600)); }, 1200},
        {"sound flowing past the deadline", 0.5, [](qint64 t) { return qsizetype(t); }, 600},
        {"a pause shorter than 0.6 s goes on",
         12.0, [](qint64 t) { return qsizetype(t <= 450 ? t : t < 900 ? 450 : std::min<qint64>(t, 1200)); }, 1800},
    };
    for (const Cas &c : cas) {
        AttenteCollecte a(0, c.secondes);
        qint64 t = 0;
        do
            t += AttenteCollecte::pasMs;
        while (!a.finie(t, c.compte(t)) && t < 60000);
        EXPECT_EQ(t, c.finMs) << c.nom;
    }
}

TEST(EcouteMoniteur, OnlyWholeBuffersWithSoundReachTheCollector)
{
    auto c = std::make_shared<CollecteurEchantillons>();
    EcouteMoniteur e(c);
    const int n = EcouteMoniteur::trames;
    std::vector<float> flux(size_t(n), 0.0f);        // silence
    const std::vector<float> son = ton(n);
    flux.insert(flux.end(), son.begin(), son.end()); // sound
    flux.insert(flux.end(), size_t(n), 0.00005f);    // below the silence threshold
    flux.insert(flux.end(), son.begin(), son.begin() + n / 2); // half a buffer, not yet whole
    const QByteArray b = octets(flux);
    // Cut where the recorder cuts: anywhere, even inside a sample.
    for (qsizetype i = 0; i < b.size(); i += 4099)
        e.recevoir(b.mid(i, 4099));
    int frequence = 0;
    EXPECT_EQ(c->echantillons(&frequence), son);
    EXPECT_EQ(frequence, EcouteMoniteur::frequence);
    e.recevoir(octets(std::vector<float>(son.begin() + n / 2, son.end())));
    EXPECT_EQ(c->compte(), 2 * n);
}

namespace {

// The self-test with every outside piece scripted.
struct Banc {
    wxtest::HorlogeSimulee horloge;
    CanalSpeakBack canal = CanalSpeakBack::systeme;
    QStringList dits;
    QStringList lignes;
    std::shared_ptr<CollecteurEchantillons> collecteur;
    std::function<void()> pret;
    bool lecteur = true;
    PCMStreamPlayer::Tap tap;
    int taps = 0;

    std::unique_ptr<VoixSelftest> test()
    {
        VoixSelftest::Dependances d;
        d.canal = [this] { return canal; };
        d.direSysteme = [this](const QString &t) { dits << QStringLiteral("systeme:") + t; };
        d.ecouterSortie = [this](std::shared_ptr<CollecteurEchantillons> c, std::function<void()> p) {
            collecteur = std::move(c);
            pret = std::move(p);
            return std::make_unique<QObject>();
        };
        d.direParGrok = [this](const QString &t) { dits << QStringLiteral("grok:") + t; };
        d.taperLecteur = [this](PCMStreamPlayer::Tap t) {
            if (!lecteur)
                return false;
            ++taps;
            tap = std::move(t);
            return true;
        };
        d.imprimer = [this](const QString &l) { lignes << l; };
        d.horloge = &horloge;
        return std::make_unique<VoixSelftest>(std::move(d));
    }
    void avancer(std::chrono::milliseconds duree)
    {
        horloge.avancer(duree);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(VoixSelftest, TheHTTPVoiceWithNoPlayerSaysSoAtOnce)
{
    Banc b;
    b.canal = CanalSpeakBack::grok;
    b.lecteur = false;
    const auto t = b.test();
    t->jouer(12);
    EXPECT_EQ(b.dits, QStringList{QStringLiteral("grok:Banc vocal du cockpit. Un, deux, trois.")});
    EXPECT_EQ(b.lignes, QStringList{MesureSpectre::lignePasDeLecteur()});
    EXPECT_EQ(b.horloge.enAttente(), 0);
}

TEST(VoixSelftest, TheHTTPVoiceIsMeasuredAtThePlayersTapUntilItStops)
{
    Banc b;
    b.canal = CanalSpeakBack::grok;
    const auto t = b.test();
    t->jouer(12);
    ASSERT_TRUE(b.tap);
    for (int i = 0; i < 8; ++i) {
        b.tap(ton(2400), 24000);
        b.avancer(100ms);
    }
    EXPECT_TRUE(b.lignes.isEmpty());
    b.avancer(500ms);
    EXPECT_TRUE(b.lignes.isEmpty()) << "less than 0.6 s after the last sound";
    b.avancer(400ms);
    ASSERT_EQ(b.lignes.size(), 1);
    EXPECT_EQ(b.lignes.first(), QStringLiteral("voix-selftest result canal=grok max=0.5000 bandes=1 ok=true"));
    EXPECT_FALSE(b.tap) << "the tap is taken off";
    EXPECT_EQ(b.taps, 2);
}

TEST(VoixSelftest, TheSystemVoiceSpeaksOnceTheOutputIsHeardAndSilenceWaitsTheDeadline)
{
    Banc b;
    const auto t = b.test();
    t->jouer(3.5);
    ASSERT_TRUE(b.pret);
    b.avancer(1s);
    EXPECT_TRUE(b.dits.isEmpty()) << "nothing said before the recording runs";
    b.pret();
    b.avancer(0ms);
    EXPECT_EQ(b.dits, QStringList{QStringLiteral("systeme:Banc vocal du cockpit. Un, deux, trois.")});
    b.avancer(3400ms);
    EXPECT_TRUE(b.lignes.isEmpty());
    b.avancer(200ms);
    EXPECT_EQ(b.lignes, QStringList{QStringLiteral("voix-selftest result canal=systeme max=0.0000 bandes=0 ok=false")});
}

TEST(VoixSelftest, TheSystemVoiceIsMeasuredOnWhatTheOutputPlayed)
{
    Banc b;
    const auto t = b.test();
    t->jouer(12);
    b.pret();
    b.avancer(0ms);
    ASSERT_TRUE(b.collecteur);
    std::vector<float> parole = ton(4800, 375, 0.3);
    const std::vector<float> aigu = ton(4800, 4875, 0.3);
    parole.insert(parole.end(), aigu.begin(), aigu.end());
    b.collecteur->ajouter(parole, 24000);
    b.avancer(2s);
    EXPECT_EQ(b.lignes, QStringList{QStringLiteral("voix-selftest result canal=systeme max=0.3000 bandes=2 ok=true")});
}
