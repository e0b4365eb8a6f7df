#include "memory/Distillateur.h"

#include "brains/BrainRouter.h"
#include "memory/AtelierMemoire.h"
#include "memory/Distillation.h"
#include "memory/Memoire.h"
#include "memory/MemoireCrew.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QCoroFuture>
#include <QPointer>

QCoro::Task<bool> Distillateur::distiller(MatiereTache matiere)
{
    MemoireCrew &crew = app.memoireCrew();
    if (!crew.memoire())
        co_return false;
    QPointer<AppState> garde(&app);
    app.setStatus(AgentKind::Scribe, AgentStatus::Working);
    Distillation::Fiche fiche = Distillation::repli(matiere);
    if (!app.brain().available().isEmpty()) {
        // No temporary lives across a suspension: GCC 12 mishandles them.
        auto demande = app.brain().completeServed(Distillation::prompt(matiere), 60, BrainTask::extraction);
        const auto reponse = co_await std::move(demande);
        if (!garde)
            co_return false;
        if (!reponse) {
            app.log(AgentKind::Scribe, QStringLiteral("•"),
                    L(QStringLiteral("Distillation sans modèle — fiche minimale gardée.")));
        } else if (const Distillation::Fiche lue = Distillation::parse(reponse->text); !lue.vide()) {
            fiche = lue;
        }
    }
    const QFuture<bool> ecriture = app.memoireCrew().atelier().lancer(
        [memoire = app.memoireCrew().memoirePartagee(), entree = Distillation::entree(fiche, matiere)] {
            return memoire->upsert(entree).value_or(false);
        });
    const bool ecrit = co_await ecriture;
    if (!garde)
        co_return ecrit;
    if (ecrit)
        app.log(AgentKind::Scribe, QStringLiteral("✓"), Lf(QStringLiteral("Fiche mémoire : %@"), matiere.titre.left(80)));
    app.setStatus(AgentKind::Scribe, AgentStatus::Done);
    co_return ecrit;
}
