#include "focus/ControleurFocus.h"

#include "focus/RadioFocus.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/PulseStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/StageFenetres.h"

#include <QProcessEnvironment>
#include <QVariantMap>

ControleurFocus::ControleurFocus(QObject *parent) : QObject(parent) {}

ControleurFocus::~ControleurFocus() = default;

QObject *ControleurFocus::appObjet() const { return m_app; }

void ControleurFocus::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (!etat || etat == m_app)
        return;
    attacher(*etat, RadioFocus::media());
}

void ControleurFocus::attacher(AppState &app, std::unique_ptr<RadioFocus> radio)
{
    m_app = &app;
    m_player = std::make_unique<FocusPlayer>(FocusCard::Hotes::depuis(QProcessEnvironment::systemEnvironment()),
                                             std::move(radio));
    connect(m_player.get(), &FocusPlayer::changed, this, &ControleurFocus::changed);
    connect(m_player.get(), &FocusPlayer::script, this, &ControleurFocus::script);
    connect(m_player.get(), &FocusPlayer::vider, this, &ControleurFocus::vider);
    connect(m_player.get(), &FocusPlayer::stationEnEchec, this, [this](const QString &nom, const QString &detail) {
        if (!m_app)
            return;
        const QString phrase = Lf(QStringLiteral("La station %@ ne répond plus — elle est arrêtée."), nom);
        m_app->addHistory(QStringLiteral("✕"), detail.isEmpty() ? phrase : phrase + u' ' + detail);
        m_app->showToast(phrase);
    });
    // Each watcher reacts to a change only, never to the value found when the tile shows.
    m_dernierEnregistre = enregistre();
    m_dernierParle = app.voiceStore().speaking();
    connect(&app.voiceStore(), &VoiceStore::speakingChanged, this, &ControleurFocus::surVoix);
    if (auto *voix = dynamic_cast<QObject *>(&app.parole()); voix && voix->metaObject()->indexOfSignal("changed()") >= 0)
        connect(voix, SIGNAL(changed()), this, SLOT(surVoix()));
    connect(&app.tuiles(), &TuilesStore::ordreMusiqueChanged, this, [this] {
        if (m_app && m_app->tuiles().ordreMusique())
            m_player->appliquer(m_app->tuiles().ordreMusique()->commande);
    });
    connect(&app.tuiles(), &TuilesStore::pendingYouTubeChanged, this, &ControleurFocus::consumePendingYouTube);
    emit appChanged();
    emit changed();
    emit voixChanged();
    consumePendingYouTube();
}

bool ControleurFocus::enregistre() const { return m_app && m_app->parole().isRecording(); }

void ControleurFocus::surVoix()
{
    if (!m_app)
        return;
    const bool e = enregistre();
    const bool p = m_app->voiceStore().speaking();
    if (e == m_dernierEnregistre && p == m_dernierParle)
        return;
    m_dernierEnregistre = e;
    m_dernierParle = p;
    emit voixChanged();
    duck();
}

QString ControleurFocus::mode() const
{
    return m_player && m_player->mode() == FocusPlayer::Mode::youtube ? QStringLiteral("youtube")
                                                                       : QStringLiteral("stations");
}

QVariantList ControleurFocus::stations() const
{
    QVariantList l;
    for (const FocusStation &s : FocusStation::all())
        l.append(QVariantMap{{QStringLiteral("id"), s.id},
                             {QStringLiteral("name"), s.name},
                             {QStringLiteral("joue"), m_player && m_player->currentStationId() == s.id}});
    return l;
}

QString ControleurFocus::urlField() const { return m_player ? m_player->urlField() : QString(); }

void ControleurFocus::setUrlField(const QString &texte)
{
    if (m_player)
        m_player->setUrlField(texte);
}

QString ControleurFocus::cle() const
{
    return m_player && m_player->cibleYT() ? m_player->cibleYT()->cle() : QString();
}

QString ControleurFocus::page() const
{
    if (!m_player || !m_player->cibleYT())
        return {};
    return FocusCard::pageLecteur(*m_player->cibleYT(), m_player->hotes()).value_or(QString());
}

QUrl ControleurFocus::base() const
{
    QUrl u = FocusCard::Hotes::depuis(QProcessEnvironment::systemEnvironment()).embed;
    u.setPath(QStringLiteral("/"));
    return u;
}

QString ControleurFocus::statut() const
{
    if (enregistre())
        return L(QStringLiteral("pause micro"));
    if (m_app && m_app->voiceStore().speaking())
        return L(QStringLiteral("baissé"));
    return {};
}

QString ControleurFocus::statutSymbole() const
{
    if (enregistre())
        return QStringLiteral("mic.slash.fill");
    if (m_app && m_app->voiceStore().speaking())
        return QStringLiteral("speaker.wave.1.fill");
    return {};
}

bool ControleurFocus::statutDanger() const { return enregistre(); }

QString ControleurFocus::indice() const
{
    return L(QStringLiteral("Collez un lien watch?v=…, ")) + QStringLiteral("youtu.be/…")
           + L(QStringLiteral(", shorts/… ou une playlist"));
}

QObject *ControleurFocus::vueWeb() const { return m_player ? m_player->webView() : nullptr; }

void ControleurFocus::setVueWeb(QObject *vue)
{
    if (m_player && m_player->webView() != vue) {
        m_player->setWebView(vue);
        emit changed();
    }
}

void ControleurFocus::choisirMode(const QString &mode)
{
    if (m_player)
        m_player->setMode(mode == u"youtube" ? FocusPlayer::Mode::youtube : FocusPlayer::Mode::stations);
}

void ControleurFocus::appuyerStation(const QString &id)
{
    if (!m_player)
        return;
    if (m_player->currentStationId() == id) {
        m_player->arreterRadio();
        return;
    }
    const auto station = FocusStation::parId(id, m_player->hotes().stations);
    if (!station)
        return;
    m_player->playStation(*station);
    duck();
}

void ControleurFocus::charger()
{
    if (!m_player || !m_app)
        return;
    const QString texte = m_player->urlField();
    if (const auto c = FocusCard::cible(texte, m_player->hotes().lienCourt); c && c->valide()) {
        m_player->arreterRadio();
        m_player->setCibleYT(*c);
    } else if (texte.contains(u"://") || texte.contains(u"youtu")) {
        // A link that names no video: the player goes on, and the user learns why.
        m_app->showToast(L(QStringLiteral("Ce lien ne nomme aucune vidéo YouTube — rien ne change.")));
    }
    m_app->tuiles().musiqueEnCours = m_player->urlField();
    duck();
}

void ControleurFocus::fermer()
{
    if (m_app)
        TuilesUtilitaires::setFocus(*m_app, false);
}

void ControleurFocus::agrandir()
{
    if (m_app)
        StageFenetres::basculerAgrandirFenetre(*m_app, QString(FocusCard::id));
}

void ControleurFocus::duck()
{
    if (m_player && m_app)
        m_player->applyDucking(m_app->voiceStore().speaking(), enregistre());
}

void ControleurFocus::consumePendingYouTube()
{
    if (!m_app || !m_player)
        return;
    TuilesStore &t = m_app->tuiles();
    const auto cible = t.pendingYouTube();
    if (!cible)
        return;
    t.setPendingYouTube(std::nullopt);
    m_player->setMode(FocusPlayer::Mode::youtube);
    const QString lien = FocusCard::texteLien(*cible, m_player->hotes());
    m_player->setUrlField(lien);
    t.musiqueEnCours = lien;
    m_player->arreterRadio();
    m_player->setCibleYT(*cible);
    if (const auto v = t.volumeMusiqueALOuverture) {
        t.volumeMusiqueALOuverture.reset();
        m_player->appliquer({CommandeMusique::Volume{*v}});
    }
    duck();
}
