#include "missions/MissionDecomposition.h"

#include "brains/JSONExtract.h"
#include "kit/texte/Pliage.h"
#include "missions/LectureSouple.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionGraphe.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace MissionDecomposition {

namespace {

struct Alias {
    AgentKind agent;
    QStringList noms;
};

const QList<Alias> &aliases()
{
    static const QList<Alias> table{
        {AgentKind::Codeur, {"forge", "codeur", "code", "fichiers", "fichier"}},
        {AgentKind::Chercheur, {"longue-vue", "longue vue", "chercheur", "recherche"}},
        {AgentKind::Verificateur, {"blitz", "verificateur", "verification", "actions", "action"}},
        {AgentKind::Scribe, {"plume", "scribe", "memoire"}},
    };
    return table;
}

std::optional<QJsonArray> liste(const QJsonObject &o, std::initializer_list<const char *> cles)
{
    for (const char *cle : cles) {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        if (v.isArray())
            return v.toArray();
    }
    return std::nullopt;
}

QList<QJsonObject> objets(const QJsonArray &a)
{
    QList<QJsonObject> sortie;
    for (const QJsonValue &v : a)
        if (v.isObject())
            sortie.append(v.toObject());
    return sortie;
}

QList<CritereFin> criteres(const QJsonObject &o)
{
    QList<CritereFin> sortie;
    for (const char *cle : {"definition_of_done", "definitionOfDone"}) {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        if (v.isArray()) {
            for (const QJsonValue &e : v.toArray()) {
                const QString t = e.toString().trimmed();
                if (e.isString() && !t.isEmpty())
                    sortie.append(CritereFin::nouveau(t));
            }
            return sortie;
        }
    }
    for (const char *cle : {"definition_of_done", "definitionOfDone"}) {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        if (v.isString()) {
            const QString t = v.toString().trimmed();
            if (!t.isEmpty())
                sortie.append(CritereFin::nouveau(t));
            return sortie;
        }
    }
    return sortie;
}

} // namespace

AgentKind agentPourRole(const QString &role)
{
    const QString plie = Pliage::plier(role);
    for (const Alias &a : aliases())
        if (a.noms.contains(plie) || plie == toRaw(a.agent))
            return a.agent;
    return AgentKind::Codeur;
}

QString prompt(const QString &demande, int plafond)
{
    const QString langue = Langue::promptLanguageName();
    const QStringList lignes{
        QStringLiteral("You lead a small crew of software agents. Roles:"),
        QStringLiteral("- codeur: writes/changes code, files, artifacts"),
        QStringLiteral("- chercheur: reads docs, searches, gathers facts"),
        QStringLiteral("- verificateur: runs connected tools (MCP), checks results, validates"),
        QStringLiteral("- scribe: records what was learned into memory"),
        QString(),
        QStringLiteral("Break this mission into 2 to 6 tasks and give their DEPENDENCIES, so that"),
        QStringLiteral("independent tasks can run in parallel (up to %1 at a time).").arg(plafond),
        QStringLiteral("Mission: \"") + demande + u'"',
        QString(),
        QStringLiteral("Also propose a \"definition_of_done\": 2 to 4 short, CHECKABLE criteria that,"),
        QStringLiteral("when all satisfied, mean the mission is truly finished. Write them in"),
        langue + u'.',
        QString(),
        QStringLiteral("Reply ONLY with a strict JSON object, no surrounding text"),
        QStringLiteral("(write \"titre\" in ") + langue + QStringLiteral("):"),
        QStringLiteral(R"({"titre":"short mission title","definition_of_done":["criterion 1","criterion 2"],"taches":[)"),
        QStringLiteral(R"(  {"id":"t1","role":"chercheur","titre":"short imperative task","depends_on":[]},)"),
        QStringLiteral(R"(  {"id":"t2","role":"codeur","titre":"…","depends_on":["t1"]})"),
        QStringLiteral("]}"),
        QStringLiteral("Rules: every \"depends_on\" entry MUST be an id declared in the same list;"),
        QStringLiteral("NEVER create a dependency cycle; a task depends only on what it truly needs."),
    };
    return lignes.join(u'\n');
}

Plan parse(const QString &reponse, const QString &demande)
{
    Plan plan;
    QList<QJsonObject> objetsTaches;
    if (const auto o = JSONExtract::firstObject(reponse)) {
        plan.titre = texteJson(*o, {"titre", "title"}).value_or(QString()).trimmed();
        if (const auto a = liste(*o, {"taches", "tasks"}))
            objetsTaches = objets(*a);
        plan.definitionOfDone = criteres(*o);
    }
    // A bare array of tasks is an answer too.
    if (objetsTaches.isEmpty())
        if (const auto a = JSONExtract::firstArray(reponse))
            objetsTaches = objets(*a);

    // Local ids stand for the tasks they were given to; a later object with the same local id
    // takes it over.
    QHash<QString, qsizetype> parLocal;
    QList<qsizetype> tacheDe(objetsTaches.size(), -1);
    for (qsizetype n = 0; n < objetsTaches.size(); ++n) {
        const QJsonObject &o = objetsTaches[n];
        const QString titre = texteJson(o, {"titre", "title", "step"}).value_or(QString()).trimmed();
        if (titre.isEmpty())
            continue;
        TacheCrew t = TacheCrew::nouvelle(titre);
        t.agent = agentPourRole(texteJson(o, {"role", "agent"}).value_or(QString()));
        const QString local = texteJson(o, {"id"}).value_or(QStringLiteral("t%1").arg(n + 1)).trimmed();
        tacheDe[n] = plan.taches.size();
        parLocal.insert(local, plan.taches.size());
        plan.taches.append(std::move(t));
    }

    for (qsizetype n = 0; n < objetsTaches.size(); ++n) {
        if (tacheDe[n] < 0)
            continue;
        TacheCrew &t = plan.taches[tacheDe[n]];
        const auto deps = liste(objetsTaches[n], {"depends_on", "dependsOn"});
        if (!deps)
            continue;
        for (const QJsonValue &e : *deps) {
            if (!e.isString())
                continue;
            const QString local = e.toString().trimmed();
            const auto it = parLocal.constFind(local);
            if (it == parLocal.constEnd())
                plan.reparations.append(Lf(QStringLiteral("dépendance inconnue « %@ » retirée"), local));
            else if (*it != tacheDe[n])
                t.dependsOn.append(plan.taches[*it].id);
        }
    }

    auto coupure = MissionGraphe::casserLesCycles(std::move(plan.taches));
    plan.taches = std::move(coupure.taches);
    if (!coupure.retirees.isEmpty())
        plan.reparations.append(
            Lf(QStringLiteral("%lld dépendance(s) circulaire(s) coupée(s)"), qint64(coupure.retirees.size())));
    if (plan.titre.isEmpty())
        plan.titre = MissionCalcul::titreCourt(demande, 60);
    return plan;
}

Plan repli(const QString &demande)
{
    Plan plan;
    plan.titre = MissionCalcul::titreCourt(demande, 60);
    plan.taches.append(TacheCrew::nouvelle(demande));
    return plan;
}

} // namespace MissionDecomposition
