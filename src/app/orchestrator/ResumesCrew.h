#pragma once

#include "orchestrator/ResumesVivants.h"
#include "shell/AgentKind.h"
#include "windows/SourceResume.h"

#include <QDateTime>
#include <QUuid>

#include <map>
#include <memory>

class AppState;

// The live title and summary of every crew agent on screen: one pass every two seconds picks
// the roles whose log moved enough since their last pair, and asks the brains' cascade (or the
// deterministic reading of the log) for a new one. GUI thread.
class ResumesCrew {
public:
    explicit ResumesCrew(AppState &app);
    ~ResumesCrew();

    void tickResumesVivants(const QDateTime &now);
    void appliquerResume(AgentKind kind, const QString &titre, const QString &resume, SourceResume source);
    QString titreVivant(AgentKind kind) const;
    QString ligneVivante(AgentKind kind) const;
    void rafraichirResumeDeterministe(AgentKind kind);

    const ResumesVivants::Suivi suivi(AgentKind kind) const;
    // Lines ever logged by the role since the cockpit started: it only grows, even once the
    // panel's log is full and drops its oldest line for each new one.
    int lignesVues(AgentKind kind);

private:
    struct Compte {
        int total = 0;
        QUuid derniere;
    };

    AppState &app;
    std::map<AgentKind, ResumesVivants::Suivi> suivis;
    std::map<AgentKind, ResumesVivants::TitreResume> voliere;
    std::map<AgentKind, Compte> comptes;
    std::shared_ptr<bool> vivant = std::make_shared<bool>(true);
};
