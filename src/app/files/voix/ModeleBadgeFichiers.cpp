#include "files/voix/ModeleBadgeFichiers.h"

#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/voix/BadgeFichiers.h"
#include "headless/JalonsTerminaux.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetreEtat.h"

ModeleBadgeFichiers::ModeleBadgeFichiers(QObject *parent) : ModeleSurFichiers(parent) {}

void ModeleBadgeFichiers::suivre(FichiersStore &store)
{
    connect(&store, &FichiersStore::sommesChanged, this, &ModeleBadgeFichiers::change);
    connect(&store, &FichiersStore::jalonSommeDeDossierChanged, this, &ModeleBadgeFichiers::change);
}

void ModeleBadgeFichiers::setAgent(const QString &agent)
{
    if (agent == m_agent)
        return;
    m_agent = agent;
    emit change();
}

void ModeleBadgeFichiers::setEtat(const QString &etat)
{
    if (etat == m_etat)
        return;
    m_etat = etat;
    emit change();
    if (!m_voliere)
        apparaitre();
}

void ModeleBadgeFichiers::setVoliere(bool voliere)
{
    if (voliere == m_voliere)
        return;
    m_voliere = voliere;
    emit change();
}

bool ModeleBadgeFichiers::visible() const
{
    return m_app && m_app->fichiers().sommes().contains(m_agent);
}

QString ModeleBadgeFichiers::texte() const
{
    return visible() ? BadgeFichiers::texte(m_app->fichiers().sommes().value(m_agent)) : QString();
}

bool ModeleBadgeFichiers::deDossier() const
{
    return !m_voliere && m_app && m_app->fichiers().jalonSommeDeDossier().contains(m_agent);
}

QString ModeleBadgeFichiers::aide() const
{
    if (m_voliere)
        return L(QStringLiteral("Ce que cet agent a changé — cliquer ouvre la fenêtre Fichiers sur lui"));
    if (deDossier())
        return L(QStringLiteral("Le diff du DOSSIER, pas le sien — on ne sait pas isoler son travail ici. "
                                "Cliquer ouvre la fenêtre Fichiers."));
    return L(QStringLiteral("Ce qu'il a changé depuis qu'il est là — cliquer ouvre la fenêtre Fichiers sur lui"));
}

QString ModeleBadgeFichiers::accessible() const
{
    if (deDossier())
        return Lf(QStringLiteral("Diff du dossier — %@"), texte());
    return Lf(QStringLiteral("Fichiers de cet agent — %@"), texte());
}

void ModeleBadgeFichiers::apparaitre()
{
    if (!m_app || m_agent.isEmpty())
        return;
    if (!m_voliere) {
        if (const auto etat = FenetreEtats::fromRaw(m_etat)) {
            const auto session = m_app->terminaux().session(m_agent);
            JalonsTerminaux::jalonnerTour(*m_app, m_agent, *etat,
                                          session && !session->cwd.isEmpty() ? std::optional(session->cwd) : std::nullopt);
        }
    }
    BadgeFichiers::balayerSommesFichiers(*m_app);
}

void ModeleBadgeFichiers::cliquer()
{
    if (!m_app || m_agent.isEmpty())
        return;
    m_app->fichiers().setVerrou(m_agent);
    FenetreFichiers::ouvrirFenetreFichiers(*m_app, m_agent, QStringLiteral("voliere-badge"));
}
