// What the workshop reads of the cockpit: the composer's context and the live snapshots.
#include "workshop/AtelierStore.h"

#include "hold/SouteCockpit.h"
#include "intents/CrewName.h"
#include "integrations/SuiviLinear.h"
#include "memory/AtelierMemoire.h"
#include "memory/Memoire.h"
#include "memory/MemoireCrew.h"
#include "orchestrator/Orchestrator.h"
#include "shell/AgentFeedStore.h"
#include "state/AppState.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <cmath>

namespace {

struct LectureMemoire {
    QList<Memoire::ResolvedCase> cas;
    QList<QDateTime> dates;
};

// The memory's database is read on its own threads; none open gives nothing.
QCoro::Task<LectureMemoire> lireMemoire(AppState &app, int limite, bool dates)
{
    const std::shared_ptr<Memoire> memoire = app.memoireCrew().memoirePartagee();
    if (!memoire)
        co_return LectureMemoire{};
    const QFuture<LectureMemoire> lecture = app.memoireCrew().atelier().lancer([memoire, limite, dates] {
        LectureMemoire l;
        if (limite > 0)
            l.cas = memoire->resolvedCases(limite);
        if (dates)
            l.dates = memoire->resolvedDates();
        return l;
    });
    co_return co_await lecture;
}

const QList<Integrations::LinearIssueSummary> &issues(AppState &app)
{
    static const QList<Integrations::LinearIssueSummary> aucune;
    if (Orchestrator *o = app.orchestratorSiPresent())
        return o->linear().linearIssues;
    return aucune;
}

} // namespace

QString AtelierStore::ligneMemoire(const QString &customer, const QString &resolution, const QDateTime &resolu,
                                   const QDateTime &maintenant)
{
    const double jours = double(resolu.secsTo(maintenant)) / 86400.0;
    QString ligne = customer.isEmpty() ? QString() : customer + QStringLiteral(" : ");
    ligne += resolution;
    ligne += QStringLiteral(" (résolu il y a ") + QString::number(qint64(std::round(jours))) + QStringLiteral(" j)");
    return ligne;
}

ComposerContext AtelierStore::contexteSansMemoire() const
{
    QList<ComposerContext::CrewLine> crew;
    for (const AgentPanel &p : app.agentFeed().agents())
        crew.append({crewName(p.kind), AgentKinds::title(p.kind), AgentStatuses::label(p.status), qint64(p.logs.size()),
                     p.status == AgentStatus::Listening});
    QList<ComposerContext::LinearLine> linear;
    for (const auto &i : issues(app))
        linear.append({i.identifier, i.title, i.stateName, i.assignee, i.priority});
    ComposerContext c;
    c.sections = ComposerFormat::builtinSections(crew, linear);
    c.sections.append(SourceSection{SourceID{QStringLiteral("memoire")}, {}});
    // The hold's tables by their names and columns only: no cell reaches the prompt.
    for (const CargoFile &f : app.soute().souteFiles())
        for (const CargoTable &t : f.tables)
            c.souteTables.append({t.fichier, t.feuille, t.colonnes});
    return c;
}

QCoro::Task<ComposerContext> AtelierStore::composerContext()
{
    ComposerContext c = contexteSansMemoire();
    // The store may go while its memory is read: what comes back then reads nothing of it.
    const auto vivant = m_vivant;
    const LectureMemoire m = co_await lireMemoire(app, 12, false);
    if (!*vivant)
        co_return c;
    const QDateTime maintenant = app.horloge().maintenant();
    QStringList lignes;
    for (const Memoire::ResolvedCase &cas : m.cas)
        lignes.append(ligneMemoire(cas.customer, cas.resolution, cas.resolvedAt, maintenant));
    c.sections.last().lines = lignes;
    co_return c;
}

InstrumentSnapshot AtelierStore::snapshotSansMemoire() const
{
    InstrumentSnapshot s;
    QList<SourceRow> crew;
    for (const AgentPanel &p : app.agentFeed().agents())
        crew.append({{QStringLiteral("agent"), FieldValue{crewName(p.kind)}},
                     {QStringLiteral("role"), FieldValue{AgentKinds::title(p.kind)}},
                     {QStringLiteral("statut"), FieldValue{AgentStatuses::label(p.status)}},
                     {QStringLiteral("lignes"), FieldValue{double(p.logs.size())}},
                     {QStringLiteral("attend"), FieldValue{p.status == AgentStatus::Listening}}});
    s.rows.insert(QStringLiteral("crew"), crew);
    QList<SourceRow> linear;
    for (const auto &i : issues(app)) {
        SourceRow r{{QStringLiteral("identifier"), FieldValue{i.identifier}},
                    {QStringLiteral("title"), FieldValue{i.title}},
                    {QStringLiteral("state"), FieldValue{i.stateName}},
                    {QStringLiteral("priority"), FieldValue{double(i.priority)}}};
        if (i.assignee)
            r.insert(QStringLiteral("assignee"), FieldValue{*i.assignee});
        linear.append(r);
    }
    s.rows.insert(QStringLiteral("linear"), linear);
    for (const CargoFile &f : app.soute().souteFiles())
        s.souteTables.append(f.tables);
    return s;
}

QCoro::Task<InstrumentSnapshot> AtelierStore::instrumentSnapshot()
{
    InstrumentSnapshot s = snapshotSansMemoire();
    const QDateTime maintenant = app.horloge().maintenant();
    if (app.memoireCrew().memoire()) {
        const LectureMemoire m = co_await lireMemoire(app, 200, false);
        QList<SourceRow> lignes;
        for (const Memoire::ResolvedCase &cas : m.cas)
            lignes.append({{QStringLiteral("customer"), FieldValue{cas.customer}},
                           {QStringLiteral("canal"), FieldValue{cas.canal}},
                           {QStringLiteral("resolution"), FieldValue{cas.resolution}},
                           {QStringLiteral("days"), FieldValue{double(cas.resolvedAt.secsTo(maintenant)) / 86400.0}}});
        s.rows.insert(QStringLiteral("memoire"), lignes);
    }
    co_return s;
}

QCoro::Task<SeriesSnapshot> AtelierStore::seriesSnapshot()
{
    SeriesSnapshot s;
    const auto vivant = m_vivant;
    const LectureMemoire m = co_await lireMemoire(app, 0, true);
    if (!*vivant)
        co_return s;
    s.resolvedAt = m.dates;
    const MetricLogStore journal = m_metricLog;
    const QFuture<QHash<QString, QList<SeriesPoint>>> lecture = QtConcurrent::run([journal] { return journal.read(); });
    s.metricSeries = co_await lecture;
    co_return s;
}
