#include "terminals/PosteTerminaux.h"

#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"
#include "state/AppState.h"
#include "terminals/ActiviteTerminal.h"
#include "terminals/LectureEcran.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"

#include <QFileSystemWatcher>

namespace {

// The bottom lines where a prompt or a question is looked for, as the tick does.
constexpr int lignesInvite = 14;

} // namespace

void PosteTerminaux::guetterPret(const QString &id)
{
    // A screen moves many times in one turn of the event loop: it is read once, after them.
    if (!m_gouverneur.compte(id) || m_pretsAVoir.contains(id))
        return;
    m_pretsAVoir.insert(id);
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            m_pretsAVoir.remove(id);
            voirSiPret(id);
        },
        Qt::QueuedConnection);
}

bool PosteTerminaux::ditEtrePret(const SessionTerminal &s, const QDateTime &maintenant)
{
    // A fresh claude's hooks report as soon as its session has started.
    if (s.cli.id == AgentCLI::claude().id && !s.rebranchee &&
        m_app.statutsExacts().statut(m_app.dossierEtat(), s.sessionId, maintenant))
        return true;
    const auto surface = m_app.terminaux().surface(s.sessionId);
    if (!surface)
        return false;
    // Its prompt at rest, empty, with no question over it.
    const QString ecran = surface->tampon();
    return LectureEcran::classer(ecran, s.cli.id, lignesInvite) == EtatEcran::repos &&
           !ActiviteTerminal::demandeUneReponse(ecran, s.cli.id, lignesInvite);
}

void PosteTerminaux::voirSiPret(const QString &id)
{
    if (!m_gouverneur.compte(id))
        return;
    const auto s = m_app.terminaux().session(id);
    if (!s || !CycleTerminal::estVivant(s->vie))
        return;
    const QDateTime maintenant = m_app.horloge().maintenant();
    if (!ditEtrePret(*s, maintenant))
        return;
    m_gouverneur.pret(id, maintenant);
    suivreDemarrages();
}

void PosteTerminaux::suivreDemarrages()
{
    // The status files of the claude starts still counted: the hook that appends to one says
    // its agent is up, without waiting for the tick.
    QHash<QString, QString> voulus;
    QString base;
    for (const DemarrageEnCours &d : m_gouverneur.actifs()) {
        const auto s = m_app.terminaux().session(d.session);
        if (!s || s->cli.id != AgentCLI::claude().id || s->rebranchee || s->hote)
            continue;
        if (base.isEmpty())
            base = m_app.dossierEtat();
        voulus.insert(HooksStatut::chemin(base, d.session, HooksStatut::suffixeStatut), d.session);
    }
    if (voulus == m_statutsGuettes)
        return;
    if (!m_guetteStatuts) {
        m_guetteStatuts = new QFileSystemWatcher(this);
        connect(m_guetteStatuts, &QFileSystemWatcher::fileChanged, this, [this](const QString &chemin) {
            if (const QString id = m_statutsGuettes.value(chemin); !id.isEmpty()) {
                // Its hook has just written: what the reader held from before is not the answer.
                m_app.statutsExacts().fichierChange(id);
                guetterPret(id);
            }
        });
    }
    for (auto it = m_statutsGuettes.cbegin(); it != m_statutsGuettes.cend(); ++it)
        if (!voulus.contains(it.key()))
            m_guetteStatuts->removePath(it.key());
    for (auto it = voulus.cbegin(); it != voulus.cend(); ++it)
        if (!m_statutsGuettes.contains(it.key()))
            m_guetteStatuts->addPath(it.key());
    m_statutsGuettes = voulus;
}
