#include "orchestrator/ResumesCrew.h"

#include "brains/BrainRouter.h"
#include "kit/texte/Graphemes.h"
#include "platform/UserDefaults.h"
#include "settings/ReglageResumes.h"
#include "shell/AgentFeedStore.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"
#include "windows/PresentationFenetres.h"

#include <QSet>

#include <QCoroTask>

#include <algorithm>

ResumesCrew::ResumesCrew(AppState &app) : app(app) {}

ResumesCrew::~ResumesCrew()
{
    *vivant = false;
}

const ResumesVivants::Suivi ResumesCrew::suivi(AgentKind kind) const
{
    const auto it = suivis.find(kind);
    return it == suivis.end() ? ResumesVivants::Suivi{} : it->second;
}

int ResumesCrew::lignesVues(AgentKind kind)
{
    const QList<LogLine> &logs = app.agentFeed().panel(kind).logs;
    Compte &c = comptes[kind];
    if (logs.isEmpty())
        return c.total;
    qsizetype depuis = 0;
    for (qsizetype i = logs.size() - 1; i >= 0; --i)
        if (logs[i].id == c.derniere) {
            depuis = i + 1;
            break;
        }
    c.total += int(logs.size() - depuis);
    c.derniere = logs.last().id;
    return c.total;
}

void ResumesCrew::tickResumesVivants(const QDateTime &now)
{
    if (app.animationsPaused())
        return;
    QSet<AgentKind> roles;
    for (const FenetreAgent &f : app.fenetres().fenetres())
        roles.insert(f.kind);
    if (app.fenetres().voliereVisible())
        for (const AgentPanel &p : PresentationFenetres::voliereAgents(app))
            roles.insert(p.kind);
    if (roles.isEmpty() || !ReglageResumes::actifs())
        return;
    // No on-device model here: a brain of the cascade, else the log's own reading.
    const bool cascade = !app.brain().available().isEmpty();
    const ResumesVivants::Rythme rythme = ResumesVivants::rythme(
        cascade, UserDefaults::valeur(QLatin1StringView(ReglageResumes::cleCadence)).toString());
    for (AgentKind kind : AgentKinds::tous) {
        if (!roles.contains(kind))
            continue;
        const QList<LogLine> logs = app.agentFeed().panel(kind).logs;
        const int vues = lignesVues(kind);
        ResumesVivants::Suivi &s = suivis[kind];
        if (s.enVol || vues - s.evenementsVus < rythme.lignes ||
            (s.derniereMaj && s.derniereMaj->msecsTo(now) < rythme.intervalleMs))
            continue;
        if (!cascade) {
            const auto pair = ResumesVivants::repliDeterministe(logs);
            appliquerResume(kind, pair.titre, pair.resume, SourceResume::deterministe);
            s = {now, vues, false};
            continue;
        }
        s = {s.derniereMaj, vues, true};
        [](ResumesCrew *moi, std::shared_ptr<bool> vivant, AgentKind kind, QList<LogLine> logs) -> QCoro::Task<void> {
            const auto repli = ResumesVivants::repliDeterministe(logs);
            std::optional<ResumesVivants::TitreResume> lu;
            if (!moi->app.brain().available().isEmpty()) {
                const QString prompt = ResumesVivants::promptCascade(kind, logs);
                const auto r = co_await moi->app.brain().completeServed(prompt, 30, BrainTask::extraction);
                if (!*vivant)
                    co_return;
                if (r)
                    lu = ResumesVivants::lire(r->text);
            }
            const SourceResume source = lu ? SourceResume::cascade : SourceResume::deterministe;
            QString titre = lu ? ResumesVivants::titreCourt(lu->titre.trimmed(), 5) : QString();
            QString resume = lu ? Graphemes::debut(lu->resume.trimmed(), 220) : QString();
            if (titre.isEmpty() || ResumesVivants::titreCreux(titre, kind))
                titre = repli.titre;
            if (resume.isEmpty())
                resume = repli.resume;
            moi->appliquerResume(kind, titre, resume, source);
            ResumesVivants::Suivi &fin = moi->suivis[kind];
            fin.enVol = false;
            fin.derniereMaj = moi->app.horloge().maintenant();
        }(this, vivant, kind, logs);
    }
}

void ResumesCrew::appliquerResume(AgentKind kind, const QString &titre, const QString &resume, SourceResume source)
{
    QList<FenetreAgent> fenetres = app.fenetres().fenetres();
    bool change = false;
    for (FenetreAgent &f : fenetres)
        if (f.kind == kind) {
            f.titre = titre;
            f.resume = resume;
            f.sourceResume = source;
            change = true;
            break;
        }
    if (change)
        app.fenetres().setFenetres(fenetres);
    voliere[kind] = {titre, resume};
}

QString ResumesCrew::titreVivant(AgentKind kind) const
{
    for (const FenetreAgent &f : app.fenetres().fenetres())
        if (f.kind == kind && !f.titre.isEmpty())
            return f.titre;
    if (const auto it = voliere.find(kind); it != voliere.end() && !it->second.titre.isEmpty())
        return it->second.titre;
    return ResumesVivants::repliDeterministe(app.agentFeed().panel(kind).logs).titre;
}

QString ResumesCrew::ligneVivante(AgentKind kind) const
{
    for (const FenetreAgent &f : app.fenetres().fenetres())
        if (f.kind == kind && !f.resume.isEmpty())
            return f.resume;
    if (const auto it = voliere.find(kind); it != voliere.end() && !it->second.resume.isEmpty())
        return it->second.resume;
    return ResumesVivants::repliDeterministe(app.agentFeed().panel(kind).logs).resume;
}

void ResumesCrew::rafraichirResumeDeterministe(AgentKind kind)
{
    QList<FenetreAgent> fenetres = app.fenetres().fenetres();
    for (FenetreAgent &f : fenetres) {
        if (f.kind != kind)
            continue;
        if (f.sourceResume != SourceResume::aucune)
            return;
        const auto pair = ResumesVivants::repliDeterministe(app.agentFeed().panel(kind).logs);
        f.titre = pair.titre;
        f.resume = pair.resume;
        f.sourceResume = SourceResume::deterministe;
        app.fenetres().setFenetres(fenetres);
        return;
    }
}
