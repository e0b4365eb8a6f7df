#include "cardspec/ComposerPrompt.h"

#include "brains/JSONExtract.h"
#include "cardspec/TextesComposeur.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ComposerFormat {

QList<SourceSection> builtinSections(const QList<ComposerContext::CrewLine> &crew,
                                     const QList<ComposerContext::LinearLine> &linearIssues)
{
    SourceSection equipe{SourceID{QStringLiteral("crew")}, {}};
    for (const auto &c : crew)
        equipe.lines << c.agent + QStringLiteral(" (") + c.role + QStringLiteral(") : ") + c.statut + QStringLiteral(", ") +
                            QString::number(c.lignes) + QStringLiteral(" ligne(s) de journal") +
                            (c.attend ? QStringLiteral(" — attend une réponse") : QString());
    SourceSection issues{SourceID{QStringLiteral("linear")}, {}};
    for (const auto &l : linearIssues) {
        const QString marque = l.priority == 1   ? QStringLiteral(" urgente")
                               : l.priority == 2 ? QStringLiteral(" haute")
                               : l.priority == 4 ? QStringLiteral(" basse")
                                                 : QString();
        issues.lines << l.identifier + marque + QStringLiteral(" — ") + l.title + QStringLiteral(" [") + l.state +
                            QStringLiteral("]") + (l.assignee ? QStringLiteral(" → ") + *l.assignee : QString());
    }
    return {equipe, issues};
}

} // namespace ComposerFormat

namespace ComposerPrompt {

QString bindingDoc(bool hasFetched, bool hasSoute, const SourceCatalogue &catalog)
{
    QStringList ids;
    QString champs;
    for (qsizetype j = 0; j < catalog.size(); ++j) {
        const auto &d = catalog[j];
        ids << d.id.rawValue;
        QStringList noms;
        for (const auto &f : d.fields)
            noms << f.name;
        if (j > 0)
            champs += j % 2 == 1 ? QStringLiteral(" ;\n  ") : QStringLiteral(" ; ");
        champs += d.id.rawValue + u'{' + noms.join(u',') + u'}';
    }
    champs += u'.';
    using namespace TextesComposeur;
    QString doc = d1() + ids.join(QStringLiteral(", ")) + d2() + champs + d3();
    if (hasFetched)
        doc += d4() + d5();
    if (hasSoute)
        doc += d6();
    return doc;
}

QString make(const QString &request, const ComposerContext &context, const QList<FetchedResult> &fetched, bool live,
             const SourceCatalogue &catalog)
{
    QStringList sections;
    for (const auto &d : catalog) {
        const auto section = std::find_if(context.sections.begin(), context.sections.end(),
                                          [&](const SourceSection &s) { return s.id == d.id; });
        const QString corps = section != context.sections.end() && !section->lines.isEmpty()
                                  ? section->lines.join(u'\n')
                                  : d.promptEmpty;
        sections << d.promptHeader + u'\n' + corps;
    }
    using namespace TextesComposeur;
    QString soute;
    if (live && !context.souteTables.isEmpty()) {
        QStringList lignes;
        for (const auto &t : context.souteTables.mid(0, 12))
            lignes << t.fichier + (t.feuille.isEmpty() ? QString() : QStringLiteral(" · ") + t.feuille) +
                          QStringLiteral(" : ") + t.colonnes.join(QStringLiteral(", "));
        soute = s1() + lignes.join(u'\n');
    }
    QString frais;
    if (!fetched.isEmpty()) {
        QStringList items;
        for (qsizetype i = 0; i < fetched.size(); ++i)
            items << (live ? QStringLiteral("[appel #%1] ").arg(i) : QStringLiteral("• ")) + fetched[i].tool +
                         QStringLiteral(" →\n") + fetched[i].json;
        frais = f1() + items.join(QStringLiteral("\n\n")) + f2();
    }
    const QString doc = live ? bindingDoc(!fetched.isEmpty(), !context.souteTables.isEmpty(), catalog) : QString();
    return p1() + request + p2() + sections.join(QStringLiteral("\n\n")) + soute + frais + p3() + doc;
}

} // namespace ComposerPrompt

namespace ComposerShopper {

QString plan(const QString &request, const QString &catalog, const QString &hints)
{
    using namespace TextesComposeur;
    QString prompt = q1() + catalog + u'\n';
    if (!hints.isEmpty())
        prompt += q2() + hints + u'\n';
    return prompt + q3() + request + q4();
}

QList<Appel> decode(const QString &answer, const QList<MCPTool> &tools)
{
    QList<Appel> appels;
    const auto o = JSONExtract::firstObject(answer);
    if (!o || !o->value(QStringLiteral("calls")).isArray())
        return appels;
    for (const auto &element : o->value(QStringLiteral("calls")).toArray()) {
        if (!element.isObject() || !element.toObject().value(QStringLiteral("tool")).isString())
            continue;
        const QString nom = element.toObject().value(QStringLiteral("tool")).toString().toLower();
        auto outil = std::find_if(tools.begin(), tools.end(), [&](const MCPTool &t) { return t.id().toLower() == nom; });
        if (outil == tools.end())
            outil = std::find_if(tools.begin(), tools.end(), [&](const MCPTool &t) { return t.name.toLower() == nom; });
        if (outil == tools.end() || outil->policy != MCPToolPolicy::read)
            continue;
        const QJsonValue args = element.toObject().value(QStringLiteral("args"));
        QString texte = QStringLiteral("{}");
        if (args.isObject() && !args.toObject().isEmpty())
            texte = QString::fromUtf8(QJsonDocument(args.toObject()).toJson(QJsonDocument::Compact));
        appels << Appel{*outil, texte};
        if (appels.size() == appelsMax)
            break;
    }
    return appels;
}

} // namespace ComposerShopper
