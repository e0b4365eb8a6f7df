#include "headless/ArgumentsHooksStatut.h"

#include "headless/HooksStatut.h"
#include "headless/JalonsTerminaux.h"
#include "headless/StatutsExacts.h"
#include "state/AppState.h"
#include "terminals/EnvTerminal.h"
#include "terminals/SessionsLocales.h"
#include "terminals/SondeTmux.h"
#include "transcripts/CibleJournal.h"

#include <QFile>
#include <QPointer>
#include <QUuid>

namespace {

void noterAussiSousTmux(const QString &chemin, const QString &base, const QString &session,
                        const std::optional<QString> &tmux)
{
    CibleJournal::noter(chemin, base, session);
    if (tmux && !tmux->isEmpty())
        CibleJournal::noter(chemin, base, QStringLiteral("tmux.") + *tmux);
}

} // namespace

void recupererIdentiteGrok(AppState &etat, const QString &session, const QString &cwd, const QString &tmux)
{
    const std::optional<QString> binaire = SessionsLocales::cheminTmux(EnvTerminal::environnementProcessus());
    if (!binaire)
        return;
    SondeTmux::demander(
        *binaire,
        {QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"), tmux,
         QStringLiteral("#{pane_start_command}")},
        [app = QPointer<AppState>(&etat), session, cwd, tmux](const QString &commande) {
            if (!app)
                return;
            const std::optional<QString> uuid = CibleJournalGrok::uuid(commande);
            if (!uuid)
                return;
            const QString journal = CibleJournalGrok::journal(cwd, *uuid);
            if (!QFile::exists(journal))
                return;
            noterAussiSousTmux(journal, app->dossierEtat(), session, tmux);
        });
}

QStringList argumentsHooksStatut(AppState &etat, const AgentCLI &cli, const QString &session,
                                 const std::optional<QString> &cwd, bool neuve, const std::optional<QString> &tmux,
                                 std::function<void()> naissance)
{
    const QString base = etat.dossierEtat();
    // Session ids restart at each launch: the files may be an older session's.
    etat.statutsExacts().oublier(session);
    if (neuve)
        CibleJournal::oublier(base, session);
    if (tmux && !tmux->isEmpty())
        AncrageTmuxJournal::noter(session, *tmux);
    HooksStatut::reinitialiser(base, session);
    const bool grok = cli.id == u"grok";
    if (grok && tmux && !neuve && cwd)
        recupererIdentiteGrok(etat, session, *cwd, *tmux);
    QStringList arguments = HooksStatut::poser(cli, session, base, cwd);

    if (grok && cwd && neuve) {
        if (const std::optional<QString> chemin = CibleJournal::chemin(base, session)) {
            if (tmux && !tmux->isEmpty())
                CibleJournal::noter(*chemin, base, QStringLiteral("tmux.") + *tmux);
        } else {
            const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
            noterAussiSousTmux(CibleJournalGrok::journal(*cwd, uuid), base, session, tmux);
            arguments << QStringLiteral("-s") << uuid;
        }
    }
    JalonsTerminaux::jalonnerNaissance(etat, session, cwd, neuve, std::move(naissance));
    return arguments;
}
