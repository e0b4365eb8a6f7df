#include "terminals/PosteTerminaux.h"

#include "transcripts/ConversationJournal.h"
#include "brains/CLIRunner.h"
#include "canvas/Choregraphe.h"
#include "hosts/HotesStore.h"
#include "kit/ssh/CommandeSSH.h"
#include "settings/RangementFenetres.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/EnvTerminal.h"
#include "terminals/MachineTerminaux.h"
#include "terminals/ServicesTerminaux.h"
#include "terminals/SondeTmux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/ConversationJournal.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

using namespace std::chrono_literals;

void PosteTerminaux::fermerTerminal(const QString &id, bool inverserRangement)
{
    TerminauxStore &store = m_app.terminaux();
    const auto session = store.session(id);
    if (!session)
        return;
    const QString nom = session->nom;
    const std::shared_ptr<SurfaceTerminal> surface = store.surface(id);

    if (session->tmux) {
        const QString hote = session->hote ? session->hote->nom : QStringLiteral("local");
        m_app.hotes().oublierTmux(hote + u':' + *session->tmux);
        if (!session->hote) {
            if (const auto tmux = binaireTmuxLocal()) {
                SondeTmux::tuer(*tmux, *session->tmux, {});
                m_survivants->retirer(*session->tmux);
                m_registre.noms.remove(*session->tmux);
            }
        } else if (CycleTerminal::estFini(session->vie)) {
            // Its tool has ended there: the session kept only its last screen, which goes too.
            tuerSessionDistante(*session->hote, *session->tmux);
            crochets.oublierTmuxDistant(session->hote->nom, *session->tmux);
        } else {
            m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("%@ se détache — sa session tmux continue sur %@."),
                                                     nom, session->hote->nom));
        }
    }

    if (surface)
        surface->terminer(false);

    store.setSessions(MachineTerminaux::fermer(store.sessions(), id));
    store.oublierSurface(id);
    m_departs.remove(id);
    oublierFichierEnv(id);
    // Its conversation keeps its blocks but stops reading the transcript.
    if (ConversationJournal *conversation = ConversationJournal::existante(m_app, id))
        conversation->arreter();

    // Its rank, place, size and pin.
    m_app.choregraphe().oublierLeNoeud(id);
    FenetresStore &fenetres = m_app.fenetres();
    if (fenetres.focusId() == id)
        fenetres.setFocusId(store.sessions().isEmpty() ? std::nullopt
                                                       : std::optional(store.sessions().last().sessionId));

    m_suivis.remove(id);
    m_resumesOuvertureRemplaces.remove(id);
    m_clefsTampons.remove(id);
    m_app.oublierConfirmationDe(id);
    m_ecranRetrouve.remove(id);

    oublierLivraisons(id);
    crochets.oublierAttentes(id);
    crochets.detacherTerminalDesScenes(id);

    // A child that ignored the polite request is killed through its own pty two seconds
    // later; the pty knows whether it is still its child, a remembered pid would not.
    if (surface && surface->pid().value_or(0) > 0)
        plusTard(2s, [surface] { surface->terminer(true); });

    StageFenetres::rangerAgrandissementOrphelin(m_app);
    m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Terminal fermé : %@"), nom));
    if (ServicesTerminaux *services = store.services())
        services->rafraichirVocabulaireVocal();

    if (RangementFenetres::aLaFermeture() != inverserRangement)
        m_app.demanderRangement(QStringLiteral("terminal-fermer"));
}

void PosteTerminaux::tuerSessionDistante(const HoteSSH &hote, const QString &tmux)
{
    // "=" asks for this exact name: a bare name would also match a longer one by its prefix.
    const auto arguments = CommandeSSH::sansSurveillance(
        hote, QStringLiteral("tmux kill-session -t ") + CommandeSSH::guillemeter(u'=' + tmux), 8);
    if (!arguments)
        return;
    [](QStringList arguments) -> QCoro::Task<void> {
        (void)co_await CLIRunner::run(CommandeSSH::binaire, arguments, EnvTerminal::environnementProcessus(), 10);
    }(*arguments);
}
