#include "focus/RadioFocus.h"

#include "platform/audio/ServeurSon.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

class RadioMedia final : public RadioFocus {
public:
    void charger(const QUrl &url) override
    {
        m_enPause = false;
        m_source = url;
        if (m_lecteur)
            m_lecteur->setSource(url);
    }
    void vider() override
    {
        m_enPause = false;
        m_source = QUrl();
        if (m_lecteur)
            m_lecteur->setSource(QUrl());
    }
    void play() override
    {
        if (!pret()) {
            // Said once the caller is done starting it, as a stream that cannot be reached is.
            QTimer::singleShot(0, &m_contexte, [this, source = m_source] {
                if (source.isEmpty() || source != m_source || !surEchec)
                    return;
                QString raison = ServeurSon::raisonMuet();
                raison[0] = raison[0].toUpper();
                surEchec(raison + u'.');
            });
            return;
        }
        // A paused stream comes back by joining the broadcast afresh. Resumed in place, the
        // PulseAudio sink, paused soon after it started on a busy machine, can come back with
        // its clock wrapped below zero and write every sample past the end: silence for good.
        // Joining afresh is also what a radio does: the listener hears it live, not delayed.
        if (std::exchange(m_enPause, false) && !m_lecteur->source().isEmpty()) {
            const QUrl source = m_lecteur->source();
            m_lecteur->setSource(QUrl());
            m_lecteur->setSource(source);
        }
        m_lecteur->play();
    }
    void pause() override
    {
        if (!m_lecteur)
            return;
        if (m_lecteur->playbackState() == QMediaPlayer::PlayingState)
            m_enPause = true;
        m_lecteur->pause();
    }
    bool enLecture() const override { return m_lecteur && m_lecteur->playbackState() == QMediaPlayer::PlayingState; }
    void setVolume(float volume) override
    {
        m_volume = volume;
        if (m_sortie)
            m_sortie->setVolume(volume);
    }
    float volume() const override { return m_sortie ? m_sortie->volume() : m_volume; }

private:
    // Qt's player and its output are made at the first play, once the sound server answers:
    // made on a mute one, they hold the GUI thread for over a minute.
    bool pret()
    {
        if (m_lecteur)
            return true;
        if (!ServeurSon::repond())
            return false;
        m_sortie = std::make_unique<QAudioOutput>();
        m_sortie->setVolume(m_volume);
        m_lecteur = std::make_unique<QMediaPlayer>();
        m_lecteur->setAudioOutput(m_sortie.get());
        QObject::connect(m_lecteur.get(), &QMediaPlayer::errorOccurred, m_lecteur.get(),
                         [this](QMediaPlayer::Error, const QString &detail) { echouer(detail); });
        // A live stream never ends: its end is a cut.
        QObject::connect(m_lecteur.get(), &QMediaPlayer::mediaStatusChanged, m_lecteur.get(),
                         [this](QMediaPlayer::MediaStatus statut) {
                             if (statut == QMediaPlayer::EndOfMedia || statut == QMediaPlayer::InvalidMedia)
                                 echouer(QString());
                         });
        if (!m_source.isEmpty())
            m_lecteur->setSource(m_source);
        return true;
    }
    void echouer(const QString &detail)
    {
        if (m_lecteur->source().isEmpty())
            return;
        m_lecteur->stop();
        if (surEchec)
            surEchec(detail);
    }
    QObject m_contexte;
    QUrl m_source;
    float m_volume = 1.0f;
    std::unique_ptr<QAudioOutput> m_sortie;
    std::unique_ptr<QMediaPlayer> m_lecteur;
    bool m_enPause = false;
};

} // namespace

std::unique_ptr<RadioFocus> RadioFocus::media() { return std::make_unique<RadioMedia>(); }
