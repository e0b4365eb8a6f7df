#pragma once

#include "focus/CibleYouTube.h"
#include "focus/FocusCard.h"
#include "focus/FocusStation.h"
#include "intents/CommandeMusique.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class RadioFocus;

// The focus tile's engine: one radio stream or one embedded video, the volume the user asked
// for, lowered while the cockpit speaks and paused while the user dictates. The tile owns it.
// Resuming after dictation only ever resumes what dictation paused.
class FocusPlayer : public QObject {
    Q_OBJECT
public:
    enum class Mode { stations, youtube };

    FocusPlayer(FocusCard::Hotes hotes, std::unique_ptr<RadioFocus> radio, QObject *parent = nullptr);
    ~FocusPlayer() override;

    void playStation(const FocusStation &station);
    void clearYouTube();
    // The tile stops the station: its row goes back to "play".
    void arreterRadio();
    void applyDucking(bool speaking, bool recording);
    void appliquer(const CommandeMusique &commande);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const std::optional<QString> &currentStationId() const { return m_station; }
    const std::optional<CibleYouTube> &cibleYT() const { return m_cible; }
    void setCibleYT(std::optional<CibleYouTube> cible);
    const QString &urlField() const { return m_urlField; }
    void setUrlField(const QString &texte);
    std::optional<QString> youtubeID() const;

    float volumeVoulu() const { return m_volumeVoulu; }
    bool coupeeALaVoix() const { return m_coupeeALaVoix; }
    bool radioWasPlaying() const { return m_radioWasPlaying; }
    RadioFocus &radio() const { return *m_radio; }
    const FocusCard::Hotes &hotes() const { return m_hotes; }

    // The embedded player's web view, registered by the view that hosts it and held weakly;
    // while it lives, `script` and `vider` are for it.
    void setWebView(QObject *vue) { m_webView = vue; }
    QObject *webView() const { return m_webView; }

signals:
    void changed();
    // The playing station failed: it no longer shows as playing.
    void stationEnEchec(const QString &nom, const QString &detail);
    // For the registered web view: a script to run in its page, or the page to blank.
    void script(const QString &texte);
    void vider();

private:
    void yt(const QString &fonction, const QString &arguments = QStringLiteral("[]"));

    FocusCard::Hotes m_hotes;
    std::unique_ptr<RadioFocus> m_radio;
    Mode m_mode = Mode::stations;
    std::optional<QString> m_station;
    std::optional<CibleYouTube> m_cible;
    QString m_urlField;
    QPointer<QObject> m_webView;
    bool m_radioWasPlaying = false;
    // The video was paused by dictation, and only then is it played again after it.
    bool m_videoPauseeParDictee = false;
    float m_volumeVoulu = 1.0f;
    bool m_coupeeALaVoix = false;
};
