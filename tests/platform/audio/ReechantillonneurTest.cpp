#include "platform/audio/Reechantillonneur.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<float> sinus(double frequence, double hz, size_t n, double amplitude = 0.5)
{
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = float(amplitude * std::sin(2 * M_PI * frequence * double(i) / hz));
    return s;
}

double puissance(const std::vector<float> &s, size_t debut, size_t fin)
{
    double p = 0;
    for (size_t i = debut; i < fin; ++i)
        p += double(s[i]) * double(s[i]);
    return p / double(fin - debut);
}

double dB(double rapport)
{
    return 10 * std::log10(std::max(rapport, 1e-30));
}

// What is left of `s` over [debut, fin) once the best sine at `frequence` is taken out, as a
// share of its power: the stray energy a converter adds to a clean tone.
double resteHorsTon(const std::vector<float> &s, double frequence, double hz, size_t debut, size_t fin)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t i = debut; i < fin; ++i) {
        const double w = 2 * M_PI * frequence * double(i) / hz;
        const double a = std::sin(w), b = std::cos(w), y = s[i];
        ss += a * a, cc += b * b, sc += a * b, ys += y * a, yc += y * b;
    }
    const double det = ss * cc - sc * sc;
    const double A = (ys * cc - yc * sc) / det, B = (yc * ss - ys * sc) / det;
    double reste = 0, total = 0;
    for (size_t i = debut; i < fin; ++i) {
        const double w = 2 * M_PI * frequence * double(i) / hz;
        const double r = s[i] - (A * std::sin(w) + B * std::cos(w));
        reste += r * r;
        total += double(s[i]) * double(s[i]);
    }
    return reste / total;
}

} // namespace

// Tones through the converter in microphone-sized buffers: a tone above the lower Nyquist
// frequency must vanish instead of folding into the speech band, a tone below it must come out
// clean and at its level, and the count of samples must follow the ratio buffer after buffer
// with nothing lost at the end.
TEST(Reechantillonneur, TonesAcrossManyBuffers)
{
    struct Cas {
        const char *nom;
        double de, vers, ton;
        size_t tampon;
        bool garde; // the tone is below the output's Nyquist frequency
    };
    const Cas cas[] = {
        {"15 kHz from 48 kHz to the recognisers' 16 kHz", 48000, 16000, 15000, 1024, false},
        {"15 kHz from 48 kHz to the realtime wire's 24 kHz", 48000, 24000, 15000, 1024, false},
        {"10 kHz from 44.1 kHz to 16 kHz", 44100, 16000, 10000, 1024, false},
        {"1 kHz from 44.1 kHz to 16 kHz", 44100, 16000, 1000, 1024, true},
        {"1 kHz from 44.1 kHz to 24 kHz", 44100, 24000, 1000, 1024, true},
        {"5 kHz from 48 kHz to 16 kHz, odd buffers", 48000, 16000, 5000, 997, true},
        {"3 kHz from 8 kHz up to 16 kHz", 8000, 16000, 3000, 256, true},
        {"1 kHz from 16 kHz to 24 kHz", 16000, 24000, 1000, 1024, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Reechantillonneur r(c.de, c.vers);
        ASSERT_TRUE(r.valide());
        const size_t tampons = 86;
        const std::vector<float> entree = sinus(c.ton, c.de, tampons * c.tampon);
        const double ratio = c.vers / c.de;
        std::vector<float> sortie;
        // The filter holds back a few milliseconds, never more, and never gives more than the
        // ratio allows: no drift over the buffers.
        long retardMax = 0;
        for (size_t t = 0; t < tampons; ++t) {
            const auto s = r.convertir(entree.data() + t * c.tampon, c.tampon);
            sortie.insert(sortie.end(), s.begin(), s.end());
            const double ideal = double((t + 1) * c.tampon) * ratio;
            EXPECT_LE(double(sortie.size()), ideal + 1) << "after buffer " << t;
            retardMax = std::max(retardMax, long(std::lround(ideal - double(sortie.size()))));
        }
        EXPECT_LE(double(retardMax) / c.vers, 0.01) << "held back " << retardMax << " samples";
        const auto reste = r.vider();
        sortie.insert(sortie.end(), reste.begin(), reste.end());
        EXPECT_NEAR(double(sortie.size()), double(entree.size()) * ratio, 1.0);

        // Away from the stream's two ends, where the filter starts and stops.
        const size_t debut = size_t(c.vers * 0.05), fin = sortie.size() - size_t(c.vers * 0.05);
        const double niveau = dB(puissance(sortie, debut, fin) / puissance(entree, 0, entree.size()));
        if (c.garde) {
            EXPECT_NEAR(niveau, 0.0, 0.1);
            EXPECT_LT(dB(resteHorsTon(sortie, c.ton, c.vers, debut, fin)), -70.0);
        } else {
            EXPECT_LT(niveau, -70.0);
        }
    }
}

TEST(Reechantillonneur, EqualRatesPassAndImpossibleRatesGiveNothing)
{
    const std::vector<float> s{0.1f, -0.2f, 0.3f};
    Reechantillonneur meme(24000.3, 24000);
    EXPECT_EQ(meme.convertir(s), s);
    EXPECT_TRUE(meme.vider().empty());
    for (const auto &[de, vers] : {std::pair{0.0, 24000.0}, {24000.0, -1.0}, {48000.0, 1.0}}) {
        Reechantillonneur r(de, vers);
        EXPECT_FALSE(r.valide()) << de << " → " << vers;
        EXPECT_TRUE(r.convertir(s).empty());
    }
}

// After `vider` the same object starts a fresh stream: a second capture gets as many samples as
// the first, none of the first's tail.
TEST(Reechantillonneur, EmptyingStartsAFreshStream)
{
    Reechantillonneur r(48000, 16000);
    const std::vector<float> un = sinus(440, 48000, 4800), silence(4800, 0.0f);
    auto premier = r.convertir(un);
    const auto finPremier = r.vider();
    premier.insert(premier.end(), finPremier.begin(), finPremier.end());
    auto second = r.convertir(silence);
    const auto finSecond = r.vider();
    second.insert(second.end(), finSecond.begin(), finSecond.end());
    EXPECT_EQ(premier.size(), 1600u);
    ASSERT_EQ(second.size(), 1600u);
    EXPECT_LT(puissance(second, 0, second.size()), 1e-12);
}
