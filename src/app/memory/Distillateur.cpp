#include "memory/Distillateur.h"

#include "brains/BrainRouter.h"
#include "kit/texte/Graphemes.h"
#include "memory/AtelierMemoire.h"
#include "memory/Distillation.h"
#include "memory/FichierTexte.h"
#include "memory/Memoire.h"
#include "memory/MemoireCrew.h"
#include "missions/Mission.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QCoroFuture>
#include <QDir>
#include <QPointer>

#include <algorithm>

MatiereTache Distillateur::matiere(const TacheCrew &tache, const Mission &mission, const QString &resultat,
                                   double duree, const QDateTime &closeA)
{
    QStringList journal;
    QStringList artefacts;
    if (tache.chantierChemin) {
        const QDir chantier(*tache.chantierChemin);
        if (const auto texte = FichierTexte::lireUtf8(chantier.filePath(QStringLiteral("journal.jsonl"))))
            journal = texte->split(u'\n', Qt::SkipEmptyParts);
        if (journal.size() > 40)
            journal = journal.mid(journal.size() - 40);
        artefacts = QDir(chantier.filePath(QStringLiteral("sortants")))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        std::sort(artefacts.begin(), artefacts.end());
    }
    if (journal.isEmpty() && tache.journalExtrait && !tache.journalExtrait->isEmpty())
        journal = tache.journalExtrait->split(u'\n');
    MatiereTache m;
    m.tacheId = tache.id;
    m.missionId = mission.id;
    m.titre = tache.titre;
    m.missionTitre = mission.titre;
    m.agent = tache.agent;
    m.journal = journal;
    m.resultat = !resultat.isEmpty() ? resultat : tache.raison.value_or(QString());
    m.artefacts = artefacts;
    m.duree = duree;
    m.closeA = closeA;
    return m;
}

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
        app.log(AgentKind::Scribe, QStringLiteral("✓"),
                Lf(QStringLiteral("Fiche mémoire : %@"), Graphemes::debut(matiere.titre, 80)));
    app.setStatus(AgentKind::Scribe, AgentStatus::Done);
    co_return ecrit;
}
