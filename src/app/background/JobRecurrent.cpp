#include "background/JobRecurrent.h"

#include "background/JobsCalcul.h"
#include "missions/Identifiant.h"
#include "missions/LectureSouple.h"
#include "session/DateSession.h"
#include "shell/Traduction.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

QString toRaw(OrigineJob origine)
{
    return origine == OrigineJob::humain ? QStringLiteral("humain") : QStringLiteral("agent");
}

namespace JobPlannings {

QString libelle(const JobPlanning &planning)
{
    if (const auto *q = std::get_if<JobPlanning::Quotidien>(&planning.cas))
        return Lf(QStringLiteral("chaque jour à %02lld:%02lld"), qint64(q->heure), qint64(q->minute));
    const double s = std::get<JobPlanning::Intervalle>(planning.cas).secondes;
    return Lf(QStringLiteral("toutes les %@"), JobsCalcul::dureeCourte(std::max(s, 1.0)));
}

JobPlanning borne(const JobPlanning &planning)
{
    if (const auto *q = std::get_if<JobPlanning::Quotidien>(&planning.cas))
        return {JobPlanning::Quotidien{std::clamp(q->heure, 0, 23), std::clamp(q->minute, 0, 59)}};
    const double s = std::get<JobPlanning::Intervalle>(planning.cas).secondes;
    // NaN reads as the smallest interval rather than poisoning every later comparison.
    return {JobPlanning::Intervalle{std::isnan(s) ? 1.0 : std::max(s, 1.0)}};
}

} // namespace JobPlannings

JobRecurrent JobRecurrent::dicte(const QString &texte, JobPlanning planning, const QDateTime &maintenant)
{
    JobRecurrent j;
    j.id = Identifiant::nouveau();
    j.titre = texte;
    j.demande = texte;
    j.planning = JobPlannings::borne(planning);
    j.creeA = maintenant;
    return j;
}

QJsonObject JobRecurrent::versJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), id},
        {QStringLiteral("titre"), titre},
        {QStringLiteral("demande"), demande},
        {QStringLiteral("skills"), QJsonArray::fromStringList(skills)},
        {QStringLiteral("actif"), actif},
        {QStringLiteral("origine"), toRaw(origine)},
        {QStringLiteral("creeA"), DateSession::versJson(creeA)},
        {QStringLiteral("tirs"), tirs},
        {QStringLiteral("executeur"), toRaw(executeur)},
    };
    if (dernierTir)
        o.insert(QStringLiteral("dernierTir"), DateSession::versJson(*dernierTir));
    if (dernierResultat)
        o.insert(QStringLiteral("dernierResultat"), *dernierResultat);
    if (dernierOk)
        o.insert(QStringLiteral("dernierOk"), *dernierOk);
    if (const auto *q = std::get_if<JobPlanning::Quotidien>(&planning.cas)) {
        o.insert(QStringLiteral("planningType"), QStringLiteral("quotidien"));
        o.insert(QStringLiteral("heure"), q->heure);
        o.insert(QStringLiteral("minute"), q->minute);
    } else {
        o.insert(QStringLiteral("planningType"), QStringLiteral("intervalle"));
        o.insert(QStringLiteral("intervalle"), std::get<JobPlanning::Intervalle>(planning.cas).secondes);
    }
    return o;
}

JobRecurrent JobRecurrent::depuisJson(const QJsonObject &objet, const QDateTime &maintenant)
{
    LectureSouple l(objet);
    JobRecurrent j;
    j.id = l.texte(QStringLiteral("id")).value_or(Identifiant::nouveau());
    j.titre = l.texte(QStringLiteral("titre")).value_or(QString());
    j.demande = l.texte(QStringLiteral("demande")).value_or(QString());
    j.skills = l.textes(QStringLiteral("skills")).value_or(QStringList{});
    j.actif = l.booleen(QStringLiteral("actif")).value_or(false);
    j.origine = l.texte(QStringLiteral("origine")) == u"humain" ? OrigineJob::humain : OrigineJob::agent;
    j.creeA = DateSession::depuisJson(objet.value(QStringLiteral("creeA"))).value_or(maintenant);
    j.dernierTir = DateSession::depuisJson(objet.value(QStringLiteral("dernierTir")));
    j.dernierResultat = l.texte(QStringLiteral("dernierResultat"));
    j.dernierOk = l.booleen(QStringLiteral("dernierOk"));
    j.tirs = l.entier(QStringLiteral("tirs")).value_or(0);
    const auto executeur = l.texte(QStringLiteral("executeur")).value_or(QString());
    j.executeur = executeur == u"forge"             ? ExecuteurCible::Forge
                  : executeur == u"claude-headless" ? ExecuteurCible::ClaudeHeadless
                                                    : ExecuteurCible::Auto;
    if (l.texte(QStringLiteral("planningType")) == u"quotidien") {
        const auto entier = [&](const char *cle, int defaut) {
            const auto v = objet.value(QLatin1StringView(cle));
            // Absurd hours are clamped into the day, never taken as a failure.
            return v.isDouble() && std::isfinite(v.toDouble()) ? int(std::clamp(v.toDouble(), -1e6, 1e6)) : defaut;
        };
        j.planning = {JobPlanning::Quotidien{entier("heure", 8), entier("minute", 0)}};
    } else {
        const auto v = objet.value(QStringLiteral("intervalle"));
        j.planning = {JobPlanning::Intervalle{v.isDouble() ? v.toDouble() : 3600.0}};
    }
    j.planning = JobPlannings::borne(j.planning);
    return j;
}
