#include "campaigns/AudioCampagneVoix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/campaigns/WavMonoFactice.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Cas = AudioCampagneVoix::Erreur::Cas;

// A WAV made by sox: `synth` seconds of a sine at `frequence` Hz.
QString sinus(const QTemporaryDir &tmp, const QString &nom, int taux, int canaux, double secondes, int frequence = 440)
{
    const QString chemin = tmp.filePath(nom);
    const int rc = QProcess::execute("sox", {"-n", "-r", QString::number(taux), "-c", QString::number(canaux), "-b", "16",
                                             chemin, "synth", QString::number(secondes), "sine", QString::number(frequence),
                                             "vol", "0.5"});
    return rc == 0 ? chemin : QString();
}


QString ecrire(const QTemporaryDir &tmp, const QString &nom, const QByteArray &octets)
{
    QFile f(tmp.filePath(nom));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(octets);
    return f.fileName();
}

QByteArray donneesWav(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray o = f.readAll();
    const qsizetype i = o.indexOf("data");
    return i < 0 ? QByteArray() : o.mid(i + 8);
}

double rms(const QByteArray &pcm)
{
    double somme = 0;
    const auto *e = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    for (qsizetype i = 0; i < n; ++i)
        somme += double(e[i]) * double(e[i]);
    return n ? std::sqrt(somme / double(n)) : 0;
}

TEST(AudioCampagneVoixTest, WavDeSoxEn24kMono)
{
    QTemporaryDir tmp;
    const struct {
        const char *nom;
        int taux;
        int canaux;
    } cas[] = {{"s16k-stereo.wav", 16000, 2}, {"s44k.wav", 44100, 1}, {"s48k-stereo.wav", 48000, 2}, {"s8k.wav", 8000, 1}};
    for (const auto &c : cas) {
        const QString chemin = sinus(tmp, c.nom, c.taux, c.canaux, 1.0);
        ASSERT_FALSE(chemin.isEmpty()) << "sox";
        const auto pcm = AudioCampagneVoix::pcm16_24k(chemin);
        ASSERT_TRUE(pcm.has_value()) << c.nom << ' ' << pcm.error().description().toStdString();
        // One second at 24 kHz, 16-bit: 48 000 bytes, give or take the resampler's edge.
        EXPECT_NEAR(double(pcm->size()), 48000.0, 2 * 24.0) << c.nom;
        EXPECT_EQ(pcm->size() % 2, 0) << c.nom;
        // A 0.5 full-scale sine keeps its level (rms = 0.5 / sqrt 2 of 32768), channels mixed, not summed.
        EXPECT_NEAR(rms(*pcm), 0.5 / std::sqrt(2.0) * 32768, 600) << c.nom;
    }
}

TEST(AudioCampagneVoixTest, UnWavDejaAuBonFormatPasseTelQuel)
{
    QTemporaryDir tmp;
    const QString chemin = sinus(tmp, "s24k.wav", 24000, 1, 0.5, 300);
    ASSERT_FALSE(chemin.isEmpty());
    const auto pcm = AudioCampagneVoix::pcm16_24k(chemin);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(*pcm, donneesWav(chemin));
}

TEST(AudioCampagneVoixTest, EchecsNommentLeCheminTelQuel)
{
    QTemporaryDir tmp;
    const QString texte = ecrire(tmp, "texte.wav", "ceci n'est pas un son\n");
    const QString vide = ecrire(tmp, "vide.wav", wavMono16({}));
    const struct {
        QString chemin;
        Cas cas;
        QString description;
    } cas[] = {
        {"~/absent-campagne.wav", Cas::fichierIllisible, "wav illisible: ~/absent-campagne.wav"},
        {tmp.filePath("rien.wav"), Cas::fichierIllisible, "wav illisible: " + tmp.filePath("rien.wav")},
        {tmp.path(), Cas::fichierIllisible, "wav illisible: " + tmp.path()},
        {texte, Cas::fichierIllisible, "wav illisible: " + texte},
        {vide, Cas::conversion, "conversion audio: WAV vide: " + vide},
    };
    for (const auto &c : cas) {
        const auto r = AudioCampagneVoix::pcm16_24k(c.chemin);
        ASSERT_FALSE(r.has_value()) << c.chemin.toStdString();
        EXPECT_EQ(r.error().cas, c.cas) << c.chemin.toStdString();
        EXPECT_EQ(r.error().description(), c.description);
    }
}

TEST(AudioCampagneVoixTest, TildeDeplie)
{
    const QString nom = QStringLiteral("campagne-voix-tilde-%1.wav").arg(QCoreApplication::applicationPid());
    QFile f(QDir::home().filePath(nom));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wavMono16(QByteArray(480, '\x01')));
    f.close();
    const auto pcm = AudioCampagneVoix::pcm16_24k("~/" + nom);
    f.remove();
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->size(), 480);
}

TEST(AudioCampagneVoixTest, MorceauxBase64)
{
    const QByteArray dixMille(10000, '\x07');
    const struct {
        const char *nom;
        QByteArray pcm;
        int ms;
        QList<qsizetype> tailles;
    } cas[] = {
        {"200 ms: 9600 puis le reste", dixMille, 200, {9600, 400}},
        {"0 ms vaut 1 ms", QByteArray(100, 'a'), 0, {48, 48, 4}},
        {"négatif vaut 1 ms", QByteArray(48, 'a'), -3, {48}},
        {"une seconde: cinq morceaux", QByteArray(48000, 'b'), 200, {9600, 9600, 9600, 9600, 9600}},
        {"rien", {}, 200, {}},
    };
    for (const auto &c : cas) {
        const QStringList chunks = AudioCampagneVoix::chunksBase64(c.pcm, c.ms);
        QList<qsizetype> tailles;
        QByteArray recolle;
        for (const QString &b : chunks) {
            EXPECT_FALSE(b.contains('\n')) << c.nom;
            const QByteArray octets = QByteArray::fromBase64(b.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            tailles << octets.size();
            recolle += octets;
        }
        EXPECT_EQ(tailles, c.tailles) << c.nom;
        EXPECT_EQ(recolle, c.pcm) << c.nom;
    }
}

TEST(AudioCampagneVoixTest, UneSecondeDeSoxDonneCinqMorceauxDe9600)
{
    QTemporaryDir tmp;
    const QString chemin = sinus(tmp, "s24k.wav", 24000, 1, 1.0);
    ASSERT_FALSE(chemin.isEmpty());
    const auto pcm = AudioCampagneVoix::pcm16_24k(chemin);
    ASSERT_TRUE(pcm.has_value());
    const QStringList chunks = AudioCampagneVoix::chunksBase64(*pcm, 200);
    ASSERT_EQ(chunks.size(), 5);
    for (const QString &b : chunks)
        EXPECT_EQ(QByteArray::fromBase64(b.toLatin1()).size(), 9600);
}

} // namespace
