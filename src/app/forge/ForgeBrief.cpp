#include "forge/ForgeBrief.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

QList<QJsonObject> objets(const QString &jsonl)
{
    QList<QJsonObject> l;
    for (const QString &ligne : jsonl.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonDocument d = QJsonDocument::fromJson(ligne.toUtf8());
        if (d.isObject())
            l.append(d.object());
    }
    return l;
}

QString texte(const QJsonObject &o, const char *cle)
{
    const QJsonValue v = o.value(QLatin1StringView(cle));
    return v.isString() ? v.toString() : QString();
}

QList<QJsonObject> listeObjets(const QJsonValue &v)
{
    QList<QJsonObject> l;
    if (!v.isArray())
        return l;
    for (const QJsonValue &e : v.toArray())
        if (e.isObject())
            l.append(e.toObject());
    return l;
}

} // namespace

namespace ForgeJournalLecture {

QStringList scriptsPython(const QString &jsonl)
{
    QStringList scripts;
    for (const QJsonObject &o : objets(jsonl)) {
        if (texte(o, "outil") != u"lancer_python" || !o.value(QStringLiteral("detail")).isString())
            continue;
        const QJsonDocument d = QJsonDocument::fromJson(o.value(QStringLiteral("detail")).toString().toUtf8());
        if (!d.isObject())
            continue;
        QString script = texte(d.object(), "script");
        if (script.isEmpty())
            script = texte(d.object(), "code");
        if (!script.isEmpty())
            scripts.append(script);
    }
    return scripts;
}

QString diagnostic(const QString &jsonl)
{
    QString mission;
    int outils = 0;
    QStringList verdicts;
    for (const QJsonObject &o : objets(jsonl)) {
        const QJsonValue type = o.value(QStringLiteral("type"));
        if (!type.isString())
            continue;
        const QString t = type.toString();
        const bool detailTexte = o.value(QStringLiteral("detail")).isString();
        if (t == u"mission" && detailTexte)
            mission = o.value(QStringLiteral("detail")).toString();
        else if (t == u"outil")
            ++outils;
        else if ((t == u"livraison" || t == u"rejet") && detailTexte)
            verdicts.append((t == u"livraison" ? QStringLiteral("✓ ") : QStringLiteral("✗ "))
                            + o.value(QStringLiteral("detail")).toString());
    }
    QStringList lignes;
    if (!mission.isEmpty())
        lignes.append(QStringLiteral("Mission : ") + mission);
    lignes.append(QStringLiteral("Outils exécutés : ") + QString::number(outils));
    lignes += verdicts;
    return lignes.join(u'\n');
}

} // namespace ForgeJournalLecture

namespace ForgeBrief {

QString titre(const QString &mission, int max)
{
    static const QRegularExpression sauts(QStringLiteral("\\r\\n|[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    QString t = Pliage::rognerEspacesTabs(mission.split(sauts, Qt::SkipEmptyParts).join(u' '));
    t = Graphemes::tronquer(t, max);
    if (t.isEmpty())
        t = QStringLiteral("artefact");
    return QStringLiteral("Forge — ") + t;
}

QString description(const QString &mission, const QString &diagnostic, const QStringList &scripts,
                    const QStringList &livrables)
{
    QString d = QStringLiteral("## Contexte\n\nMission demandée : ") + mission + u'\n';
    if (!diagnostic.isEmpty())
        d += QStringLiteral("\n### Diagnostic\n\n```\n") + diagnostic + QStringLiteral("\n```\n");
    if (!livrables.isEmpty()) {
        d += QStringLiteral("\n## Livrable") + (livrables.size() > 1 ? QStringLiteral("s") : QString()) + QStringLiteral("\n\n");
        for (const QString &l : livrables)
            d += QStringLiteral("- `") + l + QStringLiteral("`\n");
    }
    QStringList gardes;
    for (const QString &s : scripts)
        if (!s.trimmed().isEmpty())
            gardes.append(s);
    if (!gardes.isEmpty()) {
        d += QStringLiteral("\n## Script reproductible\n\n");
        for (const QString &s : gardes)
            d += QStringLiteral("```python\n") + s + QStringLiteral("\n```\n");
    }
    return d + QStringLiteral("\n---\n_Issue pré-remplie par Forge (Harlune)._");
}

} // namespace ForgeBrief

namespace ForgeLinearTemplates {

TemplatesLinear parse(const QJsonObject &reponse, const std::optional<QString> &teamKey)
{
    const QJsonValue data = reponse.value(QStringLiteral("data"));
    const QJsonValue teams = data.toObject().value(QStringLiteral("teams"));
    if (!data.isObject() || !teams.isObject())
        return {};
    const QList<QJsonObject> noeuds = listeObjets(teams.toObject().value(QStringLiteral("nodes")));
    if (noeuds.isEmpty())
        return {};
    for (const QJsonObject &n : noeuds) {
        const QJsonValue cle = n.value(QStringLiteral("key"));
        const bool correspond = teamKey ? (cle.isString() && cle.toString().toUpper() == teamKey->toUpper()) : !cle.isString();
        if (correspond)
            return parseTeamNode(n);
    }
    return parseTeamNode(noeuds.first());
}

TemplatesLinear parseTeamNode(const QJsonObject &team)
{
    TemplatesLinear r;
    const QJsonValue t = team.value(QStringLiteral("templates"));
    const QList<QJsonObject> modeles = t.isArray() ? listeObjets(t) : listeObjets(t.toObject().value(QStringLiteral("nodes")));
    for (const QJsonObject &m : modeles)
        if (m.value(QStringLiteral("id")).isString() && m.value(QStringLiteral("name")).isString())
            r.templates.append({m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("name")).toString()});
    QString defaut = texte(team, "defaultIssueTemplateId");
    if (!team.value(QStringLiteral("defaultIssueTemplateId")).isString())
        defaut = texte(team.value(QStringLiteral("defaultIssueTemplate")).toObject(), "id");
    if (!defaut.isEmpty())
        r.defaultId = defaut;
    return r;
}

bool mentionneTemplate(const QString &mission)
{
    const QString plie = Pliage::plier(mission);
    for (const char *m : {"template", "modele", "gabarit", "modèle"})
        if (plie.contains(Pliage::plier(QString::fromUtf8(m))))
            return true;
    return false;
}

std::optional<LinearTemplate> choisir(const QList<LinearTemplate> &templates, const QString &mission,
                                      const std::optional<QString> &defaultId)
{
    if (templates.isEmpty() || !mentionneTemplate(mission))
        return std::nullopt;
    const QString plie = Pliage::plier(mission);
    std::optional<LinearTemplate> meilleur;
    qsizetype longueur = 0;
    for (const LinearTemplate &t : templates) {
        const QString nom = Pliage::plier(t.name);
        if (!nom.isEmpty() && plie.contains(nom) && nom.size() > longueur) {
            meilleur = t;
            longueur = nom.size();
        }
    }
    if (meilleur)
        return meilleur;
    if (defaultId)
        for (const LinearTemplate &t : templates)
            if (t.id == *defaultId)
                return t;
    for (const LinearTemplate &t : templates) {
        const QString nom = Pliage::plier(t.name);
        if (nom == u"default" || nom == u"defaut" || nom == u"par defaut")
            return t;
    }
    return std::nullopt;
}

} // namespace ForgeLinearTemplates
