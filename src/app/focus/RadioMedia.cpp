#include "focus/RadioFocus.h"

#include <QAudioOutput>
#include <QMediaPlayer>

#include <utility>

namespace {

class RadioMedia final : public RadioFocus {
public:
    RadioMedia()
    {
        m_lecteur.setAudioOutput(&m_sortie);
        QObject::connect(&m_lecteur, &QMediaPlayer::errorOccurred, &m_lecteur,
                         [this](QMediaPlayer::Error, const QString &detail) { echouer(detail); });
        // A live stream never ends: its end is a cut.
        QObject::connect(&m_lecteur, &QMediaPlayer::mediaStatusChanged, &m_lecteur,
                         [this](QMediaPlayer::MediaStatus statut) {
                             if (statut == QMediaPlayer::EndOfMedia || statut == QMediaPlayer::InvalidMedia)
                                 echouer(QString());
                         });
    }
    void charger(const QUrl &url) override
    {
        m_enPause = false;
        m_lecteur.setSource(url);
    }
    void vider() override
    {
        m_enPause = false;
        m_lecteur.setSource(QUrl());
    }
    void play() override
    {
        // A paused stream comes back by joining the broadcast afresh. Resumed in place, the
        // PulseAudio sink, paused soon after it started on a busy machine, can come back with
        // its clock wrapped below zero and write every sample past the end: silence for good.
        // Joining afresh is also what a radio does: the listener hears it live, not delayed.
        if (std::exchange(m_enPause, false) && !m_lecteur.source().isEmpty()) {
            const QUrl source = m_lecteur.source();
            m_lecteur.setSource(QUrl());
            m_lecteur.setSource(source);
        }
        m_lecteur.play();
    }
    void pause() override
    {
        if (m_lecteur.playbackState() == QMediaPlayer::PlayingState)
            m_enPause = true;
        m_lecteur.pause();
    }
    bool enLecture() const override { return m_lecteur.playbackState() == QMediaPlayer::PlayingState; }
    void setVolume(float volume) override { m_sortie.setVolume(volume); }
    float volume() const override { return m_sortie.volume(); }

private:
    void echouer(const QString &detail)
    {
        if (m_lecteur.source().isEmpty())
            return;
        m_lecteur.stop();
        if (surEchec)
            surEchec(detail);
    }
    QAudioOutput m_sortie;
    QMediaPlayer m_lecteur;
    bool m_enPause = false;
};

} // namespace

std::unique_ptr<RadioFocus> RadioFocus::media() { return std::make_unique<RadioMedia>(); }
