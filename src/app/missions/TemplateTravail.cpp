#include "missions/TemplateTravail.h"

#include "missions/Identifiant.h"
#include "missions/MissionCalcul.h"
#include "shell/Traduction.h"

#include <QJsonArray>

using A = AgentKind;

QJsonObject EtapeTemplate::versJson() const
{
    return QJsonObject{{QStringLiteral("nom"), nom},
                       {QStringLiteral("agent"), toRaw(agent)},
                       {QStringLiteral("consigne"), consigne},
                       {QStringLiteral("approbationGate"), approbationGate}};
}

std::optional<EtapeTemplate> EtapeTemplate::depuisJson(const QJsonValue &valeur)
{
    const QJsonObject o = valeur.toObject();
    const QJsonValue nom = o.value(QStringLiteral("nom"));
    const auto agent = agentKindFromRaw(o.value(QStringLiteral("agent")).toString());
    const QJsonValue consigne = o.value(QStringLiteral("consigne"));
    const QJsonValue gate = o.value(QStringLiteral("approbationGate"));
    if (!valeur.isObject() || !nom.isString() || !agent || !consigne.isString() || !gate.isBool())
        return std::nullopt;
    return EtapeTemplate{nom.toString(), *agent, consigne.toString(), gate.toBool()};
}

QJsonObject TemplateTravail::versJson() const
{
    QJsonArray lesEtapes;
    for (const EtapeTemplate &e : etapes)
        lesEtapes.append(e.versJson());
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("nom"), nom},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("variables"), QJsonArray::fromStringList(variables)},
                       {QStringLiteral("etapes"), lesEtapes}};
}

std::optional<TemplateTravail> TemplateTravail::depuisJson(const QJsonValue &valeur)
{
    const QJsonObject o = valeur.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue nom = o.value(QStringLiteral("nom"));
    const QJsonValue description = o.value(QStringLiteral("description"));
    const QJsonValue variables = o.value(QStringLiteral("variables"));
    const QJsonValue etapes = o.value(QStringLiteral("etapes"));
    if (!valeur.isObject() || !id.isString() || !nom.isString() || !description.isString() || !variables.isArray() ||
        !etapes.isArray())
        return std::nullopt;
    TemplateTravail t{id.toString(), nom.toString(), description.toString(), {}, {}};
    for (const QJsonValue &v : variables.toArray()) {
        if (!v.isString())
            return std::nullopt;
        t.variables.append(v.toString());
    }
    for (const QJsonValue &v : etapes.toArray()) {
        auto etape = EtapeTemplate::depuisJson(v);
        if (!etape)
            return std::nullopt;
        t.etapes.append(std::move(*etape));
    }
    return t;
}

TemplateTravail TemplateTravail::compoundEngineer()
{
    return TemplateTravail{
        Identifiant::nouveau(),
        QStringLiteral("compound-engineer"),
        L(QStringLiteral(
            "Chaîne complète : spec → plan → revue → implémentation → revue de code → correctifs → mémoire. ~3-6 h.")),
        {QStringLiteral("branche")},
        {
            {QStringLiteral("Rédiger la spec"), A::Scribe,
             QStringLiteral("Rédige une spec détaillée de la demande « {demande} ». Attache le fichier de spec. Finis en "
                            "en_revue : l'humain la relit."),
             true},
            {QStringLiteral("Établir le plan"), A::Scribe,
             QStringLiteral("À partir de la spec approuvée, établis un plan d'implémentation ordonné et concret pour « "
                            "{demande} ». Écris-le dans la mémoire, ne l'implémente pas."),
             false},
            {QStringLiteral("Revue du plan"), A::Verificateur,
             QStringLiteral("Relis le plan sous QUATRE regards : faisabilité, garde-fou du périmètre (scope creep), "
                            "cohérence, et risques/tests manquants. Consolide en « à corriger » / « conseils ». Ne "
                            "corrige pas toi-même."),
             false},
            {QStringLiteral("Corriger le plan"), A::Scribe,
             QStringLiteral("Reçois le plan et sa revue (à corriger / conseils) pour « {demande} », et ajuste le plan en "
                            "conséquence. Écris le plan corrigé dans la mémoire."),
             false},
            {QStringLiteral("Implémenter"), A::Codeur,
             QStringLiteral("Implémente le code pour « {demande} » selon le plan. Fais tourner les tests (E2E inclus) du "
                            "projet quand ils existent. Commite le travail."),
             false},
            {QStringLiteral("Revue du code"), A::Verificateur,
             QStringLiteral("Relis le code implémenté pour « {demande} ». Consolide en « à corriger » / « conseils ». Ne "
                            "corrige pas toi-même."),
             false},
            {QStringLiteral("Appliquer les correctifs"), A::Codeur,
             QStringLiteral("Applique les correctifs de la revue de code pour « {demande} ». Relance les tests. Commite."),
             false},
            {QStringLiteral("Mettre à jour la mémoire"), A::Scribe,
             QStringLiteral("Retiens comment le codebase fonctionne réellement après « {demande} » : distille les "
                            "changements dans la mémoire canonique. Ne change pas le code produit."),
             false},
            {QStringLiteral("Revue humaine finale"), A::Verificateur,
             QStringLiteral("PRET POUR REVUE HUMAINE pour « {demande} ». Résume les changements, les tests passés et le "
                            "point de revue. Finis en en_revue."),
             true},
        }};
}

TemplateTravail TemplateTravail::bugfix()
{
    return TemplateTravail{
        Identifiant::nouveau(),
        QStringLiteral("bugfix"),
        L(QStringLiteral("Corriger un bug : diagnostic → plan → revue → fix → test E2E → revue humaine.")),
        {},
        {
            {QStringLiteral("Diagnostic"), A::Chercheur,
             QStringLiteral("Diagnostique le bug « {demande} » : cause probable, fichier, commentaire. Produis un rapport "
                            "de cause. Ne corrige pas encore."),
             false},
            {QStringLiteral("Plan de correction"), A::Scribe,
             QStringLiteral("À partir du diagnostic de « {demande} », écris le plan de correction concret dans la "
                            "mémoire. Ne l'applique pas."),
             false},
            {QStringLiteral("Revue du plan"), A::Verificateur,
             QStringLiteral("Relis le plan de correction de « {demande} » (faisabilité, périmètre, tests manquants). "
                            "Consolide en « à corriger » / « conseils »."),
             false},
            {QStringLiteral("Corriger le code"), A::Codeur,
             QStringLiteral("Corrige le bug « {demande} » selon le plan validé. Fais tourner les tests (E2E inclus) du "
                            "projet. Commite."),
             false},
            {QStringLiteral("Revue humaine finale"), A::Verificateur,
             QStringLiteral("PRET POUR REVUE HUMAINE pour « {demande} ». Résume la correction, les tests passés. Finis "
                            "en en_revue."),
             true},
        }};
}

const QMap<QString, TemplateTravail> &TemplateTravail::registre()
{
    static const QMap<QString, TemplateTravail> r = [] {
        QMap<QString, TemplateTravail> m;
        for (TemplateTravail t : {compoundEngineer(), bugfix()})
            m.insert(t.nom.toLower(), t);
        return m;
    }();
    return r;
}

std::optional<TemplateTravail> TemplateTravail::trouver(const QString &nom)
{
    const auto &r = registre();
    const auto it = r.constFind(nom.toLower().trimmed());
    if (it == r.constEnd())
        return std::nullopt;
    return *it;
}

Mission TemplateTravail::instantier(const QString &demande, const std::optional<QString> &variable) const
{
    QList<TacheCrew> taches;
    for (const EtapeTemplate &e : etapes) {
        TacheCrew t = TacheCrew::nouvelle(e.nom);
        t.agent = e.agent;
        if (!taches.isEmpty())
            t.dependsOn = {taches.last().id};
        QString consigne = e.consigne;
        consigne.replace(QStringLiteral("{demande}"), demande);
        consigne.replace(QStringLiteral("{variable}"), variable.value_or(QString()));
        if (!consigne.isEmpty() && consigne != e.nom)
            t.titre = e.nom + QStringLiteral(" : ") + consigne;
        taches.append(std::move(t));
    }
    return Mission::nouvelle(MissionCalcul::titreCourt(demande, 60), demande, std::move(taches));
}
