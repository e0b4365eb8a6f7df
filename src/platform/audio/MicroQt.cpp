#include "platform/audio/MicroQt.h"

#include "platform/audio/CapturePulse.h"
#include "platform/audio/ServeurSon.h"
#include "platform/audio/SourcesPulse.h"

#include <QAudioSource>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr int kHz = 16000;
}

Conversion16k::Conversion16k(const QAudioFormat &format)
    : format_(format), reechantillonneur_(format.sampleRate(), kHz)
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
    return reechantillonneur_.convertir(mono);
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

MicroQt::Cible MicroQt::cible() const
{
    // Qt's devices wait on a mute sound server for half a minute, on the GUI thread.
    if (!ServeurSon::repond())
        return {};
    const QAudioDevice d = appareil();
    const std::optional<SourcesPulse> pulse = sourcesPulse();
    if (!pulse)
        return {d, {}, {}};
    const auto directe = [](const SourcePulse &s) {
        QAudioFormat f;
        f.setSampleRate(s.hz);
        f.setChannelCount(s.canaux);
        f.setSampleFormat(QAudioFormat::Float);
        return Cible{{}, s.nom, f};
    };
    const QByteArray choisi = uid_.toUtf8();
    if (!choisi.isEmpty()) {
        if (d.id() == choisi)
            return {d, {}, {}};
        // A chosen source Qt does not list; one that is not plugged in leaves the resolver's answer.
        if (const SourcePulse *s = pulse->source(choisi))
            return directe(*s);
        return {d, {}, {}};
    }
    // The system's input is the server's default source, which Qt replaces by another input
    // (or by none) when it is a monitor.
    if (pulse->defaut.isEmpty() || d.id() == pulse->defaut)
        return {d, {}, {}};
    for (const QAudioDevice &q : QMediaDevices::audioInputs())
        if (q.id() == pulse->defaut)
            return {q, {}, {}};
    if (const SourcePulse *s = pulse->source(pulse->defaut))
        return directe(*s);
    return {d, {}, {}};
}

QAudioFormat MicroQt::formatPour(const QAudioDevice &appareil) const
{
    QAudioFormat voulu;
    voulu.setSampleRate(kHz);
    voulu.setChannelCount(1);
    voulu.setSampleFormat(QAudioFormat::Int16);
    return appareil.isFormatSupported(voulu) ? voulu : appareil.preferredFormat();
}

// The native tap wants what the device gives; the 16 kHz tap converts from anything.
QAudioFormat MicroQt::formatOuvert(const Cible &c) const
{
    if (!c.pulse.isEmpty())
        return c.format;
    return tapNatif_ ? c.qt.preferredFormat() : formatPour(c.qt);
}

bool MicroQt::existe() const
{
    return enMarche() || !cible().nulle();
}

int MicroQt::canaux() const
{
    if (enMarche())
        return format_.channelCount();
    const Cible c = cible();
    return c.nulle() ? 0 : formatOuvert(c).channelCount();
}

int MicroQt::hz() const
{
    if (enMarche())
        return format_.sampleRate();
    const Cible c = cible();
    return c.nulle() ? 0 : formatOuvert(c).sampleRate();
}

bool MicroQt::enMarche() const
{
    return source_ != nullptr || capturePulse_ != nullptr;
}

std::optional<QString> MicroQt::demarrer()
{
    if (enMarche())
        return std::nullopt;
    const Cible c = cible();
    if (c.nulle())
        return ServeurSon::repond() ? QStringLiteral("no audio input") : ServeurSon::raisonMuet();
    const QAudioFormat format = formatOuvert(c);
    format_ = format;
    conversion_ = std::make_unique<Conversion16k>(format);
    canal0_ = std::make_unique<Canal0>(format);
    accumule_.clear();
    accumuleNatif_.clear();
    recents_.clear();
    if (!c.pulse.isEmpty()) {
        capturePulse_ = std::make_unique<CapturePulse>(c.pulse, format.sampleRate(), format.channelCount());
        connect(capturePulse_.get(), &CapturePulse::octets, this, &MicroQt::recevoir);
        if (const auto echec = capturePulse_->demarrer()) {
            arreter();
            return *echec;
        }
        return std::nullopt;
    }
    source_ = std::make_unique<QAudioSource>(c.qt, format);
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
    if (capturePulse_) {
        // Stopped may be from inside its own delivery: it goes once that is over, and what it
        // had already sent goes nowhere.
        disconnect(capturePulse_.get(), nullptr, this, nullptr);
        capturePulse_->arreter();
        capturePulse_.release()->deleteLater();
    }
    conversion_.reset();
    canal0_.reset();
    accumule_.clear();
    accumuleNatif_.clear();
    recents_.clear();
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
    if (tapNatif_ && source_ && !(format_ == formatOuvert(cible()))) {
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

void MicroQt::vider()
{
    // What the source holds, and what the PulseAudio capture already read and posted here.
    if (flux_)
        recevoir(flux_->readAll());
    if (capturePulse_)
        QCoreApplication::sendPostedEvents(capturePulse_.get(), QEvent::MetaCall);
    if (tapNatif_) {
        std::vector<float> reste = std::exchange(accumuleNatif_, {});
        if (!reste.empty()) {
            const auto tap = tapNatif_;
            tap(reste, format_.sampleRate());
        }
        return;
    }
    if (!tap_ || !conversion_)
        return;
    std::vector<float> reste = std::exchange(accumule_, {});
    const std::vector<float> queue = conversion_->vider();
    reste.insert(reste.end(), queue.begin(), queue.end());
    if (!reste.empty()) {
        const auto tap = tap_;
        tap(reste);
    }
}

std::vector<float> MicroQt::recents(std::chrono::milliseconds duree)
{
    // What the source holds and what the PulseAudio capture already posted: up to now.
    if (flux_)
        recevoir(flux_->readAll());
    if (capturePulse_)
        QCoreApplication::sendPostedEvents(capturePulse_.get(), QEvent::MetaCall);
    const size_t n =
        std::min(recents_.size(), size_t(std::max<qint64>(0, duree.count())) * size_t(kHz) / 1000);
    return std::vector<float>(recents_.end() - qsizetype(n), recents_.end());
}

void MicroQt::lire()
{
    if (flux_)
        recevoir(flux_->readAll());
}

void MicroQt::recevoir(const QByteArray &octets)
{
    if (!conversion_ || octets.isEmpty())
        return;
    if (tapNatif_) {
        lireNatif(octets);
        return;
    }
    const std::vector<float> nouveaux = conversion_->convertir(octets.constData(), octets.size());
    recents_.insert(recents_.end(), nouveaux.begin(), nouveaux.end());
    if (recents_.size() > size_t(recentsMax))
        recents_.erase(recents_.begin(), recents_.end() - recentsMax);
    if (!tap_)
        return;
    accumule_.insert(accumule_.end(), nouveaux.begin(), nouveaux.end());
    std::vector<std::vector<float>> prets;
    size_t debut = 0;
    for (; accumule_.size() - debut >= size_t(tailleTampon); debut += tailleTampon)
        prets.emplace_back(accumule_.begin() + qsizetype(debut),
                           accumule_.begin() + qsizetype(debut + tailleTampon));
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
