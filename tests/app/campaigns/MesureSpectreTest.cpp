#include "campaigns/MesureSpectre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>

namespace {

constexpr double rate = 24000;

// Centre of band i of 16 at 24 kHz.
double centre(int i) { return (i + 0.5) * rate / 32; }

std::vector<float> signal(int n, const std::function<double(int)> &f)
{
    auto x = std::vector<float>(size_t(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(f(i));
    return x;
}

double sinus(double hz, int i) { return std::sin(2 * std::numbers::pi * hz * i / rate); }

std::vector<float> bruitBlanc(int n)
{
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    return signal(n, [&](int) { return u(g); });
}

} // namespace

TEST(MesureSpectre, LevelAndSpreadOfSyntheticSignals)
{
    struct Cas {
        const char *nom;
        std::vector<float> x;
        double frequence;
        float max;
        int bandesMin, bandesMax;
        bool ok;
    };
    const int n = 24000; // one second: whole cycles at every band centre
    const std::vector<Cas> cas = {
        {"nothing", {}, rate, 0, 0, 0, false},
        {"no rate", signal(n, [](int i) { return 0.5 * sinus(440, i); }), 0, 0, 0, 0, false},
        {"negative rate", signal(n, [](int i) { return 0.5 * sinus(440, i); }), -24000, 0, 0, 0, false},
        {"silence", std::vector<float>(size_t(n), 0.0f), rate, 0, 0, 0, false},
        {"below the silence threshold", signal(n, [](int i) { return 0.00009 * sinus(centre(2), i); }), rate, 0.00009f, 0, 0, false},
        {"a single loud sample", {0.9f}, rate, 0.9f, 0, 0, false},
        {"tone at a band centre", signal(n, [](int i) { return 0.5 * sinus(centre(3), i); }), rate, 0.5f, 1, 1, true},
        {"two tones, two bands", signal(n, [](int i) { return 0.3 * sinus(centre(1), i) + 0.3 * sinus(centre(10), i); }), rate, 0.5543f, 2, 2, true},
        {"440 Hz", signal(n, [](int i) { return 0.5 * sinus(440, i); }), rate, 0.5f, 1, 16, true},
        {"negative peak counts", signal(n, [](int i) { return i == 100 ? -0.8 : 0.2 * sinus(centre(5), i); }), rate, 0.8f, 1, 16, true},
        // Odd harmonics of band 0's centre fall on the centres of bands 1, 2, 3…
        {"clipped tone", signal(n, [](int i) { return std::clamp(sinus(centre(0), i), -0.3, 0.3); }), rate, 0.3f, 3, 6, true},
        {"white noise", bruitBlanc(n), rate, 0.5f, 12, 16, true},
    };
    for (const Cas &c : cas) {
        const SpectreVoix s = MesureSpectre::mesurer(c.x, c.frequence);
        EXPECT_NEAR(s.max, c.max, 0.001) << c.nom;
        EXPECT_GE(s.bandes, c.bandesMin) << c.nom;
        EXPECT_LE(s.bandes, c.bandesMax) << c.nom;
        EXPECT_EQ(s.ok, c.ok) << c.nom;
        EXPECT_EQ(s.ok, s.bandes >= 1) << c.nom;
    }
}

TEST(MesureSpectre, SamplesOfTheFirstChannel)
{
    auto octets = [](const auto &valeurs) {
        return QByteArray(reinterpret_cast<const char *>(valeurs.data()), qsizetype(valeurs.size() * sizeof(valeurs[0])));
    };
    using F = TamponAudio::Format;
    struct Cas {
        const char *nom;
        TamponAudio tampon;
        std::vector<float> attendu;
    };
    const std::vector<Cas> cas = {
        {"floats as they are", {F::float32, 1, 24000, octets(std::vector<float>{0.25f, -1.5f, 0.0f})}, {0.25f, -1.5f, 0.0f}},
        {"16-bit scaled by 1/32768", {F::int16, 1, 16000, octets(std::vector<qint16>{16384, -32768, 32767})},
         {0.5f, -1.0f, 32767.0f / 32768.0f}},
        {"first of two channels", {F::float32, 2, 48000, octets(std::vector<float>{0.1f, 0.9f, 0.2f, 0.8f})}, {0.1f, 0.2f}},
        {"16-bit, first of two", {F::int16, 2, 48000, octets(std::vector<qint16>{8192, 1, -8192, 1})}, {0.25f, -0.25f}},
        {"a part frame is dropped", {F::float32, 2, 48000, octets(std::vector<float>{0.1f, 0.9f, 0.3f})}, {0.1f}},
        {"no frames", {F::float32, 1, 24000, {}}, {}},
        {"another format", {F::autre, 1, 24000, QByteArray(8, '\x7f')}, {}},
        {"no channels", {F::float32, 0, 24000, octets(std::vector<float>{0.5f})}, {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MesureSpectre::echantillons(c.tampon), c.attendu) << c.nom;
}

TEST(MesureSpectre, ResultLines)
{
    EXPECT_EQ(MesureSpectre::ligne(QStringLiteral("systeme"), {0.41237f, 7, true}),
              QStringLiteral("voix-selftest result canal=systeme max=0.4124 bandes=7 ok=true"));
    EXPECT_EQ(MesureSpectre::ligne(QStringLiteral("grok"), {0.00004f, 0, false}),
              QStringLiteral("voix-selftest result canal=grok max=0.0000 bandes=0 ok=false"));
    EXPECT_EQ(MesureSpectre::ligne(QStringLiteral("systeme"), {1.0f, 16, true}),
              QStringLiteral("voix-selftest result canal=systeme max=1.0000 bandes=16 ok=true"));
    EXPECT_EQ(MesureSpectre::lignePasDeLecteur(),
              QStringLiteral("voix-selftest result canal=grok max=0.0000 bandes=0 ok=false raison=pas-de-lecteur"));
}
