#include "platform/audio/MicroQt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

QAudioFormat format(int hz, int canaux, QAudioFormat::SampleFormat genre)
{
    QAudioFormat f;
    f.setSampleRate(hz);
    f.setChannelCount(canaux);
    f.setSampleFormat(genre);
    return f;
}

template <typename T>
QByteArray octets(const std::vector<T> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size() * sizeof(T)));
}

} // namespace

TEST(Conversion16k, SampleFormatsAndChannelsBecomeMonoFloats)
{
    struct Cas {
        const char *nom;
        QAudioFormat format;
        QByteArray entree;
        std::vector<float> attendu;
    };
    const std::vector<Cas> cas = {
        {"int16 mono", format(16000, 1, QAudioFormat::Int16), octets<qint16>({0, -32768, 16384}), {0.0f, -1.0f, 0.5f}},
        {"int16 stereo averaged", format(16000, 2, QAudioFormat::Int16), octets<qint16>({16384, 0, -16384, -16384}),
         {0.25f, -0.5f}},
        {"float stereo", format(16000, 2, QAudioFormat::Float), octets<float>({1.0f, 0.0f, 0.5f, 0.5f}), {0.5f, 0.5f}},
        {"uint8", format(16000, 1, QAudioFormat::UInt8), QByteArray::fromHex("8000c0"), {0.0f, -1.0f, 0.5f}},
        {"int32", format(16000, 1, QAudioFormat::Int32), octets<qint32>({1 << 30}), {0.5f}},
    };
    for (const Cas &c : cas) {
        Conversion16k conv(c.format);
        const auto sortie = conv.convertir(c.entree.constData(), c.entree.size());
        ASSERT_EQ(sortie.size(), c.attendu.size()) << c.nom;
        for (size_t i = 0; i < sortie.size(); ++i)
            EXPECT_NEAR(sortie[i], c.attendu[i], 1e-6) << c.nom << " #" << i;
    }
}

// A frame split between two reads must not shift the channels of everything after it.
TEST(Conversion16k, AFrameSplitAcrossReadsIsKeptWhole)
{
    Conversion16k conv(format(16000, 2, QAudioFormat::Int16));
    const QByteArray tout = octets<qint16>({16384, 16384, -16384, -16384, 8192, 8192});
    std::vector<float> sortie;
    qsizetype debut = 0;
    for (int coupe : {3, 5, 4}) {
        const auto morceau = conv.convertir(tout.constData() + debut, coupe);
        sortie.insert(sortie.end(), morceau.begin(), morceau.end());
        debut += coupe;
    }
    ASSERT_EQ(sortie.size(), 3u);
    EXPECT_NEAR(sortie[0], 0.5f, 1e-6);
    EXPECT_NEAR(sortie[1], -0.5f, 1e-6);
    EXPECT_NEAR(sortie[2], 0.25f, 1e-6);
}

// 48 kHz and 44.1 kHz sines come out at 16 kHz with the same pitch, the same length and no
// click where one read ends and the next begins; stereo reads cut through frames.
TEST(Conversion16k, RatesAreConvertedAcrossReads)
{
    for (int hz : {48000, 44100, 8000}) {
        Conversion16k conv(format(hz, 2, QAudioFormat::Float));
        std::vector<float> entree(static_cast<size_t>(hz) * 2); // one second, both channels alike
        for (size_t i = 0; i < entree.size(); ++i)
            entree[i] = float(std::sin(2 * M_PI * 440.0 * double(i / 2) / hz));
        const QByteArray tout = octets(entree);
        std::vector<float> sortie;
        for (qsizetype debut = 0; debut < tout.size(); debut += 3989) {
            const auto s = conv.convertir(tout.constData() + debut, std::min<qsizetype>(3989, tout.size() - debut));
            sortie.insert(sortie.end(), s.begin(), s.end());
        }
        const auto fin = conv.vider();
        sortie.insert(sortie.end(), fin.begin(), fin.end());
        EXPECT_NEAR(double(sortie.size()), 16000.0, 1.0) << hz;
        // Away from the first and last 10 ms, where the stream starts and stops.
        double ecartMax = 0;
        for (size_t i = 160; i + 160 < sortie.size(); ++i) {
            const double attendu = std::sin(2 * M_PI * 440.0 * double(i) / 16000.0);
            ecartMax = std::max(ecartMax, std::abs(double(sortie[i]) - attendu));
        }
        EXPECT_LT(ecartMax, 1e-3) << hz;
    }
}

// The realtime tap takes channel 0 alone, at the device's rate, whatever the sample format;
// a frame split between reads stays whole.
TEST(Canal0, TakesTheFirstChannelOfAnyFormatAcrossReads)
{
    struct Cas {
        const char *nom;
        QAudioFormat format;
        QByteArray entree;
        std::vector<float> attendu;
    };
    const std::vector<Cas> cas = {
        {"int16 stereo", format(48000, 2, QAudioFormat::Int16), octets<qint16>({16384, -32768, -16384, 32767}),
         {0.5f, -0.5f}},
        {"float three channels", format(44100, 3, QAudioFormat::Float),
         octets<float>({0.25f, 1.0f, 1.0f, -0.75f, 0.0f, 0.0f}), {0.25f, -0.75f}},
        {"uint8 mono", format(8000, 1, QAudioFormat::UInt8), QByteArray::fromHex("8000c0"), {0.0f, -1.0f, 0.5f}},
        {"int32 stereo", format(96000, 2, QAudioFormat::Int32), octets<qint32>({1 << 30, 0}), {0.5f}},
    };
    for (const Cas &c : cas) {
        Canal0 canal(c.format);
        std::vector<float> sortie;
        // Three bytes at a time cut through samples and frames alike.
        for (qsizetype debut = 0; debut < c.entree.size(); debut += 3) {
            const auto morceau = canal.lire(c.entree.constData() + debut, std::min<qsizetype>(3, c.entree.size() - debut));
            sortie.insert(sortie.end(), morceau.begin(), morceau.end());
        }
        ASSERT_EQ(sortie.size(), c.attendu.size()) << c.nom;
        for (size_t i = 0; i < sortie.size(); ++i)
            EXPECT_NEAR(sortie[i], c.attendu[i], 1e-6) << c.nom << " #" << i;
    }
}
