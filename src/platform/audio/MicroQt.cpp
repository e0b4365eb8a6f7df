#include "platform/audio/MicroQt.h"

#include <QAudioSource>
#include <QMediaDevices>

#include <cmath>
#include <cstring>

namespace {
constexpr int kHz = 16000;
}

Conversion16k::Conversion16k(const QAudioFormat &format)
    : format_(format)
{
}

float echantillonFloat(const QAudioFormat &format, const unsigned char *trame, int canal)
{
    const unsigned char *p = trame + canal * format.bytesPerSample();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        return (float(*p) - 128.0f) / 128.0f;
    case QAudioFormat::Int16: {
        qint16 v;
        std::memcpy(&v, p, sizeof v);
        return float(v) / 32768.0f;
    }
    case QAudioFormat::Int32: {
        qint32 v;
        std::memcpy(&v, p, sizeof v);
        return float(double(v) / 2147483648.0);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    default:
        return 0;
    }
}

std::vector<float> Canal0::lire(const char *octets, qsizetype n)
{
    std::vector<float> sortie;
    const int tailleTrame = format_.bytesPerFrame();
    if (tailleTrame <= 0 || format_.channelCount() <= 0)
        return sortie;
    reste_.append(octets, n);
    const qsizetype trames = reste_.size() / tailleTrame;
    sortie.reserve(size_t(trames));
    const auto *b = reinterpret_cast<const unsigned char *>(reste_.constData());
    for (qsizetype t = 0; t < trames; ++t)
        sortie.push_back(echantillonFloat(format_, b + t * tailleTrame, 0));
    reste_.remove(0, trames * tailleTrame);
    return sortie;
}

std::vector<float> Conversion16k::convertir(const char *octets, qsizetype n)
{
    std::vector<float> sortie;
    const int tailleTrame = format_.bytesPerFrame();
    const int canaux = format_.channelCount();
    if (tailleTrame <= 0 || canaux <= 0 || format_.sampleRate() <= 0)
        return sortie;
    reste_.append(octets, n);
    const qsizetype trames = reste_.size() / tailleTrame;
    if (trames == 0)
        return sortie;
    std::vector<float> mono(static_cast<size_t>(trames));
    const auto *b = reinterpret_cast<const unsigned char *>(reste_.constData());
    for (qsizetype t = 0; t < trames; ++t) {
        float somme = 0;
        for (int c = 0; c < canaux; ++c)
            somme += echantillonFloat(format_, b + t * tailleTrame, c);
        mono[size_t(t)] = somme / float(canaux);
    }
    reste_.remove(0, trames * tailleTrame);

    if (format_.sampleRate() == kHz) {
        return mono;
    }
    // Input frame i sits at index i + 1 of [precedent, mono...]; before the first chunk
    // there is no previous frame, so the first one stands in for it.
    if (!amorce_) {
        precedent_ = mono.front();
        position_ = 1;
        amorce_ = true;
    }
    const double pas = double(format_.sampleRate()) / kHz;
    const double fin = double(trames); // last usable index
    sortie.reserve(size_t(double(trames) / pas) + 1);
    while (position_ <= fin) {
        const auto i = qsizetype(std::floor(position_));
        const double f = position_ - double(i);
        const float a = i == 0 ? precedent_ : mono[size_t(i - 1)];
        const float b2 = i >= trames ? mono.back() : mono[size_t(i)];
        sortie.push_back(float(a + (b2 - a) * f));
        position_ += pas;
    }
    position_ -= fin;
    precedent_ = mono.back();
    return sortie;
}

MicroQt::MicroQt(Resolveur resoudre) : resoudre_(std::move(resoudre)) {}

MicroQt::~MicroQt()
{
    arreter();
}

QAudioDevice MicroQt::appareil() const
{
    return resoudre_ ? resoudre_(uid_) : QMediaDevices::defaultAudioInput();
}

QAudioFormat MicroQt::formatPour(const QAudioDevice &appareil) const
{
    QAudioFormat voulu;
    voulu.setSampleRate(kHz);
    voulu.setChannelCount(1);
    voulu.setSampleFormat(QAudioFormat::Int16);
    return appareil.isFormatSupported(voulu) ? voulu : appareil.preferredFormat();
}

bool MicroQt::existe() const
{
    return !appareil().isNull();
}

int MicroQt::canaux() const
{
    const QAudioDevice d = appareil();
    return d.isNull() ? 0 : formatPour(d).channelCount();
}

int MicroQt::hz() const
{
    const QAudioDevice d = appareil();
    return d.isNull() ? 0 : formatPour(d).sampleRate();
}

bool MicroQt::enMarche() const
{
    return source_ != nullptr;
}

std::optional<QString> MicroQt::demarrer()
{
    if (source_)
        return std::nullopt;
    const QAudioDevice d = appareil();
    if (d.isNull())
        return QStringLiteral("no audio input");
    // The native tap wants what the device gives; the 16 kHz tap converts from anything.
    const QAudioFormat format = tapNatif_ ? d.preferredFormat() : formatPour(d);
    source_ = std::make_unique<QAudioSource>(d, format);
    format_ = format;
    conversion_ = std::make_unique<Conversion16k>(format);
    canal0_ = std::make_unique<Canal0>(format);
    accumule_.clear();
    accumuleNatif_.clear();
    flux_ = source_->start();
    if (!flux_ || source_->error() != QAudio::NoError) {
        const QString erreur = QStringLiteral("audio input error %1").arg(int(source_->error()));
        arreter();
        return erreur;
    }
    connect(flux_, &QIODevice::readyRead, this, &MicroQt::lire);
    return std::nullopt;
}

void MicroQt::arreter()
{
    if (flux_)
        disconnect(flux_, nullptr, this, nullptr);
    if (source_)
        source_->stop();
    source_.reset();
    flux_ = nullptr;
    conversion_.reset();
    canal0_.reset();
    accumule_.clear();
    accumuleNatif_.clear();
}

void MicroQt::poserTap(std::function<void(const std::vector<float> &)> tampon)
{
    tapNatif_ = {};
    accumuleNatif_.clear();
    tap_ = std::move(tampon);
    accumule_.clear();
}

void MicroQt::poserTapNatif(std::function<void(const std::vector<float> &, int)> tampon)
{
    tap_ = {};
    accumule_.clear();
    tapNatif_ = std::move(tampon);
    accumuleNatif_.clear();
    // A warm capture opened at 16 kHz reopens in the device's own format.
    if (tapNatif_ && source_ && !(format_ == appareil().preferredFormat())) {
        arreter();
        (void)demarrer();
    }
}

// The device is chosen while stopped; one that is not plugged in leaves the system's input.
bool MicroQt::choisirEntree(const QString &uid)
{
    uid_ = uid;
    return true;
}

void MicroQt::lire()
{
    if (!flux_ || !conversion_)
        return;
    const QByteArray octets = flux_->readAll();
    if (octets.isEmpty())
        return;
    if (tapNatif_) {
        lireNatif(octets);
        return;
    }
    if (!tap_)
        return;
    const std::vector<float> nouveaux = conversion_->convertir(octets.constData(), octets.size());
    accumule_.insert(accumule_.end(), nouveaux.begin(), nouveaux.end());
    std::vector<std::vector<float>> prets;
    size_t debut = 0;
    for (; accumule_.size() - debut >= size_t(tailleTampon); debut += tailleTampon)
        prets.emplace_back(accumule_.begin() + qsizetype(debut), accumule_.begin() + qsizetype(debut + tailleTampon));
    accumule_.erase(accumule_.begin(), accumule_.begin() + qsizetype(debut));
    for (const std::vector<float> &tampon : prets) {
        // The tap may change inside a call (a capture ends there): each buffer goes to the
        // tap in place when it is handed over.
        if (!tap_)
            break;
        const auto tap = tap_;
        tap(tampon);
    }
}

void MicroQt::lireNatif(const QByteArray &octets)
{
    const std::vector<float> nouveaux = canal0_->lire(octets.constData(), octets.size());
    accumuleNatif_.insert(accumuleNatif_.end(), nouveaux.begin(), nouveaux.end());
    std::vector<std::vector<float>> prets;
    size_t debut = 0;
    for (; accumuleNatif_.size() - debut >= size_t(tailleTampon); debut += tailleTampon)
        prets.emplace_back(accumuleNatif_.begin() + qsizetype(debut),
                           accumuleNatif_.begin() + qsizetype(debut + tailleTampon));
    accumuleNatif_.erase(accumuleNatif_.begin(), accumuleNatif_.begin() + qsizetype(debut));
    const int hz = format_.sampleRate();
    for (const std::vector<float> &tampon : prets) {
        if (!tapNatif_)
            break;
        const auto tap = tapNatif_;
        tap(tampon, hz);
    }
}
