#include "voice/PCMStreamPlayer.h"

#include "platform/audio/ServeurSon.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>

std::vector<float> PCMStreamPlayer::depuisInt16LE(const QByteArray &octets)
{
    const qsizetype n = octets.size() / 2;
    std::vector<float> sortie(static_cast<size_t>(n));
    const auto *b = reinterpret_cast<const unsigned char *>(octets.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const auto s = qint16(quint16(b[2 * i]) | quint16(b[2 * i + 1]) << 8);
        sortie[size_t(i)] = float(s) * (1.0f / 32768.0f);
    }
    return sortie;
}

PCMStreamPlayer::PCMStreamPlayer(int frequence, SonsEvenements::Canal canal)
    : frequence_(frequence)
    , volume_(SonsEvenements::volume(canal))
{
    // The sink takes what fits; the rest waits here and is pushed as room frees.
    pompe_.setInterval(10);
    connect(&pompe_, &QTimer::timeout, this, &PCMStreamPlayer::pousser);
}

PCMStreamPlayer::~PCMStreamPlayer()
{
    arreter();
}

std::optional<QString> PCMStreamPlayer::demarrer()
{
    if (enMarche())
        return std::nullopt;
    // Qt waits on a mute sound server for half a minute, on the GUI thread.
    if (!ServeurSon::repond())
        return ServeurSon::raisonMuet();
    if (!appareils_) {
        appareils_ = new QMediaDevices(this);
        connect(appareils_, &QMediaDevices::audioOutputsChanged, this, &PCMStreamPlayer::routeChangee);
    }
    const QAudioDevice appareil = QMediaDevices::defaultAudioOutput();
    if (appareil.isNull())
        return QStringLiteral("no audio output");
    // 16-bit samples: what every sound server takes as it is.
    QAudioFormat format;
    format.setSampleRate(frequence_);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    sortie_ = std::make_unique<QAudioSink>(appareil, format);
    sortie_->setVolume(volume_);
    flux_ = sortie_->start();
    if (!flux_ || sortie_->error() != QAudio::NoError) {
        const QString erreur = QStringLiteral("audio output error %1").arg(int(sortie_->error()));
        arreter();
        return erreur;
    }
    return std::nullopt;
}

bool PCMStreamPlayer::enMarche() const
{
    return sortie_ && flux_ && sortie_->state() != QAudio::StoppedState;
}

void PCMStreamPlayer::planifier(const std::vector<float> &echantillons)
{
    if (!enMarche() || echantillons.empty())
        return;
    const qsizetype debut = enAttente_.size();
    enAttente_.resize(debut + qsizetype(echantillons.size() * sizeof(qint16)));
    auto *sortie = reinterpret_cast<qint16 *>(enAttente_.data() + debut);
    for (size_t i = 0; i < echantillons.size(); ++i)
        sortie[i] = qint16(std::lround(std::clamp(echantillons[i], -1.0f, 1.0f) * 32767.0f));
    pousser();
}

void PCMStreamPlayer::pousser()
{
    if (!enMarche()) {
        enAttente_.clear();
        pompe_.stop();
        return;
    }
    // Whole samples only: a split sample would shift every later one.
    qsizetype n = std::min<qsizetype>(enAttente_.size(), sortie_->bytesFree());
    n -= n % qsizetype(sizeof(qint16));
    if (n > 0) {
        const qint64 ecrits = flux_->write(enAttente_.constData(), n);
        if (ecrits > 0) {
            if (tap_)
                taper(enAttente_.first(qsizetype(ecrits)));
            enAttente_.remove(0, qsizetype(ecrits));
        }
    }
    if (enAttente_.isEmpty())
        pompe_.stop();
    else if (!pompe_.isActive())
        pompe_.start();
}

void PCMStreamPlayer::taper(const QByteArray &ecrits)
{
    std::vector<float> echantillons = depuisInt16LE(ecrits);
    for (float &e : echantillons)
        e = float(e * volume_);
    tap_(echantillons, frequence_);
}

void PCMStreamPlayer::arreter()
{
    pompe_.stop();
    enAttente_.clear();
    if (sortie_)
        sortie_->stop();
    sortie_.reset();
    flux_ = nullptr;
}

// A new default output: what was queued is lost, the player goes on there.
void PCMStreamPlayer::routeChangee()
{
    if (!enMarche())
        return;
    arreter();
    (void)demarrer();
}
