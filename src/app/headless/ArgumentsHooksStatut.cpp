#include "headless/ArgumentsHooksStatut.h"

#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"
#include "state/AppState.h"

QStringList argumentsHooksStatut(AppState &etat, const AgentCLI &cli, const QString &session,
                                 const std::optional<QString> &cwd, bool /*neuve*/,
                                 const std::optional<QString> & /*tmux*/)
{
    const QString base = etat.dossierEtat();
    // Session ids restart at each launch: the files may be an older session's.
    etat.statutsExacts().oublier(session);
    HooksStatut::reinitialiser(base, session);
    return HooksStatut::poser(cli, session, base, cwd);
}
