#include "mainwindow/ModeleAccueil.h"

#include "hosts/HotesStore.h"
#include "mainwindow/Accueil.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "scenes/ScenesDistantes.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "voice/VoiceEngine.h"
#include "windows/FenetreEtat.h"

#include <QDir>
#include <QTimer>

ModeleAccueil::ModeleAccueil(QObject *parent) : QObject(parent)
{
    // A terminal starting to wait for the user changes no store signal: the card looks again
    // each second while it is shown (it is shown at launch only).
    auto *minuteur = new QTimer(this);
    minuteur->setInterval(1000);
    connect(minuteur, &QTimer::timeout, this, &ModeleAccueil::relire);
    minuteur->start();
}

QObject *ModeleAccueil::app() const
{
    return m_app;
}

void ModeleAccueil::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    if (m_app) {
        m_app->geo().disconnect(this);
        m_app->terminaux().disconnect(this);
        m_app->hotes().disconnect(this);
    }
    m_app = etat;
    if (etat) {
        connect(&etat->geo(), &LayoutStore::scenesChanged, this, &ModeleAccueil::relire);
        connect(&etat->geo(), &LayoutStore::sceneActiveChanged, this, &ModeleAccueil::relire);
        connect(&etat->terminaux(), &TerminauxStore::sessionsChanged, this, &ModeleAccueil::relire);
        connect(&etat->hotes(), &HotesStore::hotesChanged, this, &ModeleAccueil::hotesChanged);
    }
    relire();
    emit appChanged();
    emit hotesChanged();
}

QStringList ModeleAccueil::hotes() const
{
    return m_app ? m_app->hotes().noms() : QStringList();
}

void ModeleAccueil::relire()
{
    QVariantList lignes;
    if (m_app) {
        const QDateTime maintenant = m_app->horloge().maintenant();
        QSet<QString> vivantes, enAttente;
        for (const SessionTerminal &s : m_app->terminaux().sessions()) {
            vivantes.insert(s.sessionId);
            if (m_app->terminaux().etatTerminal(s.sessionId, maintenant) == FenetreEtat::besoinDeVous)
                enAttente.insert(s.sessionId);
        }
        const QString active = m_app->geo().sceneActive();
        for (const LigneAccueil &l :
             Accueil::recents(m_app->geo().scenes(), active.isEmpty() ? std::nullopt : std::optional(active),
                              vivantes, enAttente, QDir::homePath(), 3))
            lignes.append(QVariantMap{
                {QStringLiteral("id"), l.id},
                {QStringLiteral("nom"), l.nom},
                {QStringLiteral("chemin"), l.chemin},
                {QStringLiteral("vivants"), l.vivants},
                {QStringLiteral("attend"), l.attend},
                {QStringLiteral("libelleSessions"),
                 l.attend ? Lf(QStringLiteral("%lld sessions, une attend une réponse"), qint64(l.vivants))
                          : Lf(QStringLiteral("%lld sessions en cours"), qint64(l.vivants))},
            });
    }
    if (lignes == m_recents)
        return;
    m_recents = std::move(lignes);
    emit recentsChanged();
}

void ModeleAccueil::nouvelleScene()
{
    if (!m_app)
        return;
    m_app->fermerAccueil();
    OperationsScenes::nouvelleSceneDossierParPanneau(*m_app);
}

void ModeleAccueil::sceneDistante(const QString &hote)
{
    if (!m_app)
        return;
    m_app->fermerAccueil();
    ScenesDistantes::de(*m_app).nouvelleSceneDistante(hote, std::nullopt);
}

void ModeleAccueil::ouvrirRecent(const QString &id)
{
    if (!m_app)
        return;
    m_app->fermerAccueil();
    OperationsScenes::basculerScene(*m_app, id);
}

void ModeleAccueil::micro()
{
    if (!m_app)
        return;
    m_app->fermerAccueil();
    if (auto *voix = dynamic_cast<VoiceEngine *>(&m_app->parole()))
        voix->toggle();
}
