#include "focus/FocusPlayer.h"

#include "focus/RadioFocus.h"
#include "platform/UserDefaults.h"
#include "settings/VolumeMusique.h"

#include <QUrl>

#include <algorithm>


namespace {
template <class... F> struct Cas : F... {
    using F::operator()...;
};
} // namespace

FocusPlayer::FocusPlayer(FocusCard::Hotes hotes, std::unique_ptr<RadioFocus> radio, QObject *parent)
    : QObject(parent), m_hotes(std::move(hotes)), m_radio(std::move(radio)), m_volumeVoulu(VolumeMusique::initial())
{
    m_radio->surEchec = [this](const QString &detail) {
        if (!m_station)
            return;
        const auto station = FocusStation::parId(*m_station);
        m_station.reset();
        m_radioWasPlaying = false;
        m_radio->vider();
        emit changed();
        emit stationEnEchec(station ? station->name : QString(), detail);
    };
}

FocusPlayer::~FocusPlayer()
{
    m_radio->surEchec = nullptr;
}

void FocusPlayer::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit changed();
}

void FocusPlayer::setCibleYT(std::optional<CibleYouTube> cible)
{
    if (m_cible == cible)
        return;
    m_cible = std::move(cible);
    m_videoPauseeParDictee = false;
    emit changed();
}

void FocusPlayer::setUrlField(const QString &texte)
{
    if (m_urlField == texte)
        return;
    m_urlField = texte;
    emit changed();
}

std::optional<QString> FocusPlayer::youtubeID() const
{
    if (!m_cible)
        return std::nullopt;
    if (const auto *v = std::get_if<CibleYouTube::Video>(&m_cible->cas))
        return v->id;
    return QString();
}

void FocusPlayer::playStation(const FocusStation &station)
{
    clearYouTube();
    m_station = station.id;
    m_radio->charger(station.url);
    m_radio->setVolume(1.0f);
    m_radio->play();
    emit changed();
}

void FocusPlayer::clearYouTube()
{
    setCibleYT(std::nullopt);
    if (m_webView)
        emit vider();
}

void FocusPlayer::arreterRadio()
{
    m_radio->pause();
    m_radio->vider();
    m_station.reset();
    m_radioWasPlaying = false;
    emit changed();
}

void FocusPlayer::applyDucking(bool speaking, bool recording)
{
    if (recording) {
        if (m_station && m_radio->enLecture()) {
            m_radioWasPlaying = true;
            m_radio->pause();
        }
    } else if (m_radioWasPlaying && !m_coupeeALaVoix) {
        m_radioWasPlaying = false;
        m_radio->play();
    }
    if (m_station)
        m_radio->setVolume(m_volumeVoulu * (speaking ? 0.15f : 1.0f));
    if (!m_cible || !m_webView)
        return;
    if (!m_coupeeALaVoix) {
        if (recording && !m_videoPauseeParDictee) {
            m_videoPauseeParDictee = true;
            yt(QStringLiteral("pauseVideo"));
        } else if (!recording && m_videoPauseeParDictee) {
            m_videoPauseeParDictee = false;
            yt(QStringLiteral("playVideo"));
        }
    }
    yt(speaking ? QStringLiteral("mute") : QStringLiteral("unMute"));
}

void FocusPlayer::appliquer(const CommandeMusique &commande)
{
    std::visit(Cas{
                   [&](const CommandeMusique::Volume &v) {
                       const int n = std::clamp(v.niveau, 0, 100);
                       m_volumeVoulu = float(n) / 100.0f;
                       UserDefaults::ouvrir()->setValue(QLatin1String(VolumeMusique::cle), double(n) / 100.0);
                       m_radio->setVolume(m_volumeVoulu);
                       yt(QStringLiteral("setVolume"), u'[' + QString::number(n) + u']');
                   },
                   [&](const CommandeMusique::Pause &) {
                       m_coupeeALaVoix = true;
                       m_radioWasPlaying = false;
                       m_videoPauseeParDictee = false;
                       m_radio->pause();
                       yt(QStringLiteral("pauseVideo"));
                   },
                   [&](const CommandeMusique::Reprise &) {
                       m_coupeeALaVoix = false;
                       m_videoPauseeParDictee = false;
                       if (m_station)
                           m_radio->play();
                       yt(QStringLiteral("playVideo"));
                   },
               },
               commande.cas);
    emit changed();
}

void FocusPlayer::yt(const QString &fonction, const QString &arguments)
{
    if (!m_cible || !m_webView)
        return;
    emit script(FocusCard::scriptCommande(fonction, arguments, m_hotes));
}
