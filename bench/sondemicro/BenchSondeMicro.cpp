// How soon the microphone test of the voice page shows a sound, beside a bare reader, in one
// run: a tone burst is written into the null sink behind the microphone of a PulseAudio server
// of the bench's own; the page's level probe and a bare `QAudioSource` on the same source, read
// on the GUI thread and computing the same level (12 × the RMS of channel 0 per 1024 frames),
// each stamp the moment their level first reaches 0.12 ("bon niveau") on the GUI thread. The
// burst's start is the moment its first samples are handed to the sink, so what the sound
// server adds falls on both alike. Prints p50 and p95 of each and whether the goal is met.
// Usage: sonde_micro_bench [bursts] (bench/sonde-micro.sh)

#include "../commun/Rondes.h"
#include "voicesettings/SondeMicro.h"

#include "support/PulsePrive.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr double seuil = 0.12;
constexpr int trame = 1024;

bool attendre(const std::function<bool()> &fini, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!fini() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return fini();
}

double quantile(QList<double> v, double q)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(q * double(v.size()))));
}

QAudioDevice parId(const QList<QAudioDevice> &liste, const QByteArray &id)
{
    for (const QAudioDevice &d : liste)
        if (d.id() == id)
            return d;
    return {};
}

// The bare reader: a QAudioSource in its default set-up, read where it signals.
class LecteurNu : public QObject {
public:
    std::function<void(float)> niveau;

    bool ouvrir(const QAudioDevice &appareil)
    {
        m_format = appareil.preferredFormat();
        m_source = new QAudioSource(appareil, m_format, this);
        m_flux = m_source->start();
        if (!m_flux)
            return false;
        connect(m_flux, &QIODevice::readyRead, this, [this] { lire(); });
        return true;
    }

private:
    void lire()
    {
        const QByteArray lu = m_flux->readAll();
        const int pas = m_format.bytesPerFrame();
        for (qsizetype i = 0; pas > 0 && i + pas <= lu.size(); i += pas) {
            const char *p = lu.constData() + i;
            float x = 0;
            switch (m_format.sampleFormat()) {
            case QAudioFormat::Float:
                std::memcpy(&x, p, sizeof x);
                break;
            case QAudioFormat::Int32: {
                qint32 s;
                std::memcpy(&s, p, sizeof s);
                x = float(double(s) / 2147483648.0);
                break;
            }
            case QAudioFormat::UInt8:
                x = (float(static_cast<unsigned char>(*p)) - 128.f) / 128.f;
                break;
            default: {
                qint16 s;
                std::memcpy(&s, p, sizeof s);
                x = float(s) / 32768.f;
            }
            }
            m_somme += double(x) * x;
            if (++m_n == trame) {
                niveau(float(std::min(1.0, std::sqrt(m_somme / trame) * 12)));
                m_somme = 0;
                m_n = 0;
            }
        }
    }

    QAudioFormat m_format;
    QAudioSource *m_source = nullptr;
    QIODevice *m_flux = nullptr;
    double m_somme = 0;
    int m_n = 0;
};

// Feeds the null sink 5 ms at a time, silence or the tone, so that a burst never waits for a
// stream to start.
class Emetteur : public QObject {
public:
    // Called as the first samples of a burst are handed to the sink.
    std::function<void()> departSalve;

    bool ouvrir(const QAudioDevice &puits)
    {
        QAudioFormat format;
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        m_sink = new QAudioSink(puits, format, this);
        m_sink->setBufferSize(format.bytesForDuration(20'000));
        m_flux = m_sink->start();
        if (!m_flux)
            return false;
        m_horloge.setTimerType(Qt::PreciseTimer);
        connect(&m_horloge, &QTimer::timeout, this, [this] { nourrir(); });
        m_horloge.start(2);
        return true;
    }
    // The next chunks carry the tone for `ms`.
    void salve(int ms)
    {
        m_duree = ms * 16;
        m_restant = m_duree;
    }

private:
    void nourrir()
    {
        while (m_sink->bytesFree() >= 160) {
            QByteArray morceau(160, '\0');
            if (m_restant > 0) {
                if (m_restant == m_duree && departSalve)
                    departSalve();
                auto *s = reinterpret_cast<qint16 *>(morceau.data());
                for (int i = 0; i < 80; ++i, ++m_phase)
                    s[i] = qint16(
                        std::lround(0.3 * 32767 * std::sin(2 * M_PI * 440.0 * double(m_phase) / 16000.0)));
                m_restant -= 80;
            }
            m_flux->write(morceau);
        }
    }

    QAudioSink *m_sink = nullptr;
    QIODevice *m_flux = nullptr;
    QTimer m_horloge;
    int m_restant = 0;
    int m_duree = 0;
    qint64 m_phase = 0;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    wxtest::PulsePrive pulse;
    if (!pulse.demarrer()) {
        std::fprintf(stderr, "PulseAudio : %s\n", qPrintable(pulse.erreur()));
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int salves = argc > 1 ? std::max(5, std::atoi(argv[1])) : 40;

    const QAudioDevice micro = parId(QMediaDevices::audioInputs(), "micro");
    const QAudioDevice puits = parId(QMediaDevices::audioOutputs(), "entree");
    if (micro.isNull() || puits.isNull()) {
        std::fprintf(stderr, "la source « micro » ou le puits « entree » manque\n");
        return 2;
    }

    QElapsedTimer horloge;
    horloge.start();
    std::optional<qint64> depart; // the burst's first samples handed over, in ns
    std::optional<double> sondeMs, nuMs;
    double niveauNu = 0;

    SondeMicro sonde;
    sonde.dureeMs = 24 * 3600 * 1000;
    QObject::connect(&sonde, &SondeMicro::mesure, [&](double n) {
        if (depart && !sondeMs && n >= seuil)
            sondeMs = double(horloge.nsecsElapsed() - *depart) / 1e6;
    });
    LecteurNu nu;
    nu.niveau = [&](float n) {
        niveauNu = n;
        if (depart && !nuMs && n >= seuil)
            nuMs = double(horloge.nsecsElapsed() - *depart) / 1e6;
    };
    Emetteur emetteur;
    emetteur.departSalve = [&] { depart = horloge.nsecsElapsed(); };

    sonde.demarrer(QStringLiteral("micro"));
    if (!sonde.enCours() || !nu.ouvrir(micro) || !emetteur.ouvrir(puits)) {
        std::fprintf(stderr, "capture impossible : %s\n", qPrintable(sonde.erreur()));
        return 2;
    }
    // Both readers under way and quiet before the first burst.
    attendre([] { return false; }, 1000);

    QList<double> lesSonde, lesNu;
    int manquees = 0;
    for (int i = 0; i < salves; ++i) {
        depart.reset();
        sondeMs.reset();
        nuMs.reset();
        emetteur.salve(250);
        if (!attendre([&] { return sondeMs && nuMs; }, 3000)) {
            ++manquees;
        } else {
            lesSonde << *sondeMs;
            lesNu << *nuMs;
        }
        // Back to silence on both, then a gap that does not fall in step with the buffers.
        attendre([&] { return sonde.niveau() < 0.02 && niveauNu < 0.02; }, 3000);
        attendre([] { return false; }, 100 + int(QRandomGenerator::global()->bounded(200)));
    }
    sonde.arreter();

    const double p50s = quantile(lesSonde, 0.5), p95s = quantile(lesSonde, 0.95);
    const double p50n = quantile(lesNu, 0.5), p95n = quantile(lesNu, 0.95);
    const QAudioFormat f = micro.preferredFormat();
    std::printf("source « micro » : %d Hz, %d canal(aux), 1024 trames = %.1f ms\n", f.sampleRate(),
                f.channelCount(), 1024e3 / std::max(1, f.sampleRate()));
    std::printf("salves : %lld mesurées, %d manquées\n", static_cast<long long>(lesSonde.size()), manquees);
    std::printf("sonde de la page : p50 %.1f ms, p95 %.1f ms\n", p50s, p95s);
    std::printf("QAudioSource nu  : p50 %.1f ms, p95 %.1f ms\n", p50n, p95n);
    banc::imprimerPaire("les deux lecteurs sur les mêmes salves", "sonde",
                        banc::resumer({lesSonde.begin(), lesSonde.end()}), "QAudioSource nu",
                        banc::resumer({lesNu.begin(), lesNu.end()}), "ms", 1, "both on each burst");
    const bool atteint = manquees == 0 && p95s <= p95n + 20 && p95s <= 100;
    std::printf("goal (every burst seen, p95 ≤ the bare reader's + 20 ms and ≤ 100 ms): %s\n",
                atteint ? "met" : "NOT met");
    return atteint ? 0 : 1;
}
