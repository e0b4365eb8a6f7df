#include "windows/ModeleFenetreAgent.h"

#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "cards/VuesCartes.h"
#include "missions/MissionStore.h"
#include "shell/AgentFeedStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/PresentationFenetres.h"

ModeleFenetreAgent::ModeleFenetreAgent(QObject *parent) : QObject(parent)
{
    connect(&PaletteVue::instance(), &PaletteVue::change, this, &ModeleFenetreAgent::accentChanged);
}

QObject *ModeleFenetreAgent::appObjet() const
{
    return m_app.data();
}

void ModeleFenetreAgent::setAppObjet(QObject *app)
{
    setApp(qobject_cast<AppState *>(app));
}

void ModeleFenetreAgent::setApp(AppState *app)
{
    if (m_app == app)
        return;
    for (const auto &c : m_connexions)
        disconnect(c);
    m_connexions.clear();
    m_app = app;
    if (m_app) {
        m_connexions.append(
            connect(&m_app->fenetres(), &FenetresStore::fenetresChanged, this, &ModeleFenetreAgent::change));
        m_connexions.append(connect(&m_app->agentFeed(), &QAbstractItemModel::dataChanged, this,
                                    &ModeleFenetreAgent::change));
        m_connexions.append(connect(&m_app->missionStore(), &MissionStore::missionsChanged, this,
                                    &ModeleFenetreAgent::change));
    }
    emit change();
}

void ModeleFenetreAgent::setRole(const QString &role)
{
    if (m_role == role)
        return;
    m_role = role;
    emit change();
    emit accentChanged();
}

QString ModeleFenetreAgent::nomEquipage() const
{
    return kind() ? VuesCartes::role(*kind()).nom : QString();
}

QString ModeleFenetreAgent::symbole() const
{
    return kind() ? VuesCartes::role(*kind()).symbole : QString();
}

QColor ModeleFenetreAgent::accent() const
{
    return kind() ? Palette::couleur(VuesCartes::role(*kind()).couleur) : QColor();
}

QString ModeleFenetreAgent::titreRole() const
{
    return kind() ? AgentKinds::title(*kind()) : QString();
}

QString ModeleFenetreAgent::titre() const
{
    return m_app && kind() ? PresentationFenetres::titreFenetre(*m_app, *kind()) : QString();
}

QString ModeleFenetreAgent::resume() const
{
    return m_app && kind() ? PresentationFenetres::resumeFenetre(*m_app, *kind()) : QString();
}

QString ModeleFenetreAgent::etat() const
{
    return m_app && kind() ? FenetreEtats::toRaw(PresentationFenetres::etatFenetre(*m_app, *kind()))
                           : QString();
}

bool ModeleFenetreAgent::flipped() const
{
    const auto fenetre = m_app && kind() ? m_app->fenetres().fenetre(*kind()) : std::nullopt;
    return fenetre && fenetre->flipped;
}

QString ModeleFenetreAgent::etiquette() const
{
    return Lf(QStringLiteral("Fenêtre %@ — %@"), nomEquipage(), titre());
}

void ModeleFenetreAgent::retourner()
{
    if (m_app && kind())
        OperationsFenetres::retournerFenetre(*m_app, *kind());
}

void ModeleFenetreAgent::fermer()
{
    if (m_app && kind())
        OperationsFenetres::fermerFenetre(*m_app, *kind());
}
