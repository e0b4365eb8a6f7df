#include "files/ModeleFenetreFichiers.h"

#include "canvas/Choregraphe.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "files/FenetreFichiers.h"
#include "files/SelectionFichiers.h"
#include "kit/temps/Horloge.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>

namespace FenetreFichiersTextes {

QString abreger(const QString &chemin, const QString &maison)
{
    if (chemin.isEmpty())
        return {};
    QString court = chemin;
    if (!maison.isEmpty() && court.startsWith(maison))
        court = u'~' + court.mid(maison.size());
    const QStringList morceaux = court.split(u'/', Qt::SkipEmptyParts);
    if (morceaux.size() < 3)
        return court;
    return QStringLiteral("…/") + morceaux.mid(morceaux.size() - 2).join(u'/');
}

} // namespace FenetreFichiersTextes

ModeleFenetreFichiers::ModeleFenetreFichiers(QObject *parent) : QObject(parent)
{
    // The followed agent may change with the rest.
    connect(this, &ModeleFenetreFichiers::change, this, &ModeleFenetreFichiers::accentChanged);
    connect(&PaletteVue::instance(), &PaletteVue::change, this, &ModeleFenetreFichiers::accentChanged);
}

QObject *ModeleFenetreFichiers::appObjet() const { return m_app.data(); }

void ModeleFenetreFichiers::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = etat;
    if (etat) {
        const auto relayer = [this] { emit change(); };
        FichiersStore *store = &etat->fichiers();
        for (auto signal : {&FichiersStore::ouverteChanged, &FichiersStore::flipChanged, &FichiersStore::verrouChanged,
                            &FichiersStore::dernierAfficheChanged, &FichiersStore::arbreChanged,
                            &FichiersStore::yeuxChanged, &FichiersStore::apercuVisibleChanged})
            connect(store, signal, this, relayer);
        connect(&etat->fenetres(), &FenetresStore::focusIdChanged, this, relayer);
        connect(&etat->terminaux(), &TerminauxStore::sessionsChanged, this, relayer);
    }
    emit appChanged();
    emit change();
}

namespace {

std::optional<AgentFichiers> agent(const QPointer<AppState> &app)
{
    return app ? FenetreFichiers::agentFichiers(*app) : std::nullopt;
}

} // namespace

bool ModeleFenetreFichiers::ouverte() const { return m_app && m_app->fichiers().ouverte(); }
bool ModeleFenetreFichiers::flip() const { return m_app && m_app->fichiers().flip(); }
bool ModeleFenetreFichiers::active() const { return m_app && m_app->fenetres().focusId() == QLatin1String(idFenetre); }
bool ModeleFenetreFichiers::apercuVisible() const { return !m_app || m_app->fichiers().apercuVisible(); }

QString ModeleFenetreFichiers::agentNom() const
{
    const auto a = agent(m_app);
    return a ? a->nom : L(QStringLiteral("aucun agent"));
}

QColor ModeleFenetreFichiers::accent() const
{
    const auto a = agent(m_app);
    return a ? a->teinte : Palette::couleur(Palette::Couleur::orchestrator);
}

QString ModeleFenetreFichiers::detail() const
{
    const auto a = agent(m_app);
    return a ? FenetreFichiersTextes::abreger(a->racine, QDir::homePath()) : L(QStringLiteral("aucun agent"));
}

QString ModeleFenetreFichiers::racine() const
{
    const auto a = agent(m_app);
    return a ? a->racine : QString();
}

QString ModeleFenetreFichiers::chapeau() const
{
    if (!m_app)
        return {};
    const auto a = agent(m_app);
    const FichiersStore &store = m_app->fichiers();
    return ChapeauFichiers::texte(store.arbre(), a ? a->debut : std::nullopt, m_app->horloge().maintenant(),
                                  store.yeux().size());
}

QString ModeleFenetreFichiers::accessible() const
{
    const auto a = agent(m_app);
    return Lf(QStringLiteral("Fichiers de %@"), a ? a->nom : L(QStringLiteral("personne")));
}

void ModeleFenetreFichiers::fermer()
{
    if (m_app)
        FenetreFichiers::fermerFenetreFichiers(*m_app);
}

void ModeleFenetreFichiers::basculerFlip()
{
    if (m_app)
        m_app->fichiers().setFlip(!m_app->fichiers().flip());
}

void ModeleFenetreFichiers::basculerApercu()
{
    if (m_app)
        SelectionFichiers::basculerApercuFichiers(*m_app);
}
