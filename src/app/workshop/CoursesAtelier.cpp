// Fresh tool data fetched before a card is composed.
#include "workshop/AtelierStore.h"

#include "brains/BrainRouter.h"
#include "brains/JSONExtract.h"
#include "kit/texte/Graphemes.h"
#include "mcp/CartesOutils.h"
#include "mcp/MCPManager.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QJsonArray>

QString AtelierStore::readCatalog(const QList<MCPTool> &tools)
{
    QStringList lignes;
    for (const MCPTool &t : tools) {
        if (t.policy != MCPToolPolicy::read)
            continue;
        if (lignes.size() == 160)
            break;
        QString ligne =
            QStringLiteral("- ") + t.id() + QStringLiteral(" : ") + Graphemes::debut(t.description, 140);
        if (!t.schemaJSON.isEmpty())
            ligne += QStringLiteral(" | schéma: ") + Graphemes::debut(t.schemaJSON, 260);
        lignes.append(ligne);
    }
    return lignes.join(u'\n');
}

QCoro::Task<AtelierStore::Course> AtelierStore::runComposerCourses(QUuid id, QString request, QString server,
                                                                   QList<MCPTool> tools)
{
    const auto vivant = m_vivant;
    QList<MCPTool> lecture;
    for (const MCPTool &t : tools)
        if (t.policy == MCPToolPolicy::read)
            lecture.append(t);
    if (lecture.isEmpty() || app.brain().available().isEmpty())
        co_return Course{};
    setBuildPhase(id, BuildSite::Phase::courses);
    appendBuildLine(id, QStringLiteral("✻"), QStringLiteral("je choisis mes courses…"));
    app.addHistory(QStringLiteral("⟳"), Lf(QStringLiteral("Atelier : courses de données (%@)"), server));
    const QString prompt = ComposerShopper::plan(request, readCatalog(lecture), QString());
    const std::optional<QString> aucune;
    const auto reponse = co_await app.brain().completeServed(prompt, 30, BrainTask::routing, aucune);
    if (!*vivant)
        co_return Course{};
    if (!reponse) {
        appendBuildLine(id, QStringLiteral("•"), QStringLiteral("courses sautées (cerveau muet)"));
        co_return Course{};
    }
    const QList<ComposerShopper::Appel> choix = ComposerShopper::decode(reponse->text, lecture);
    if (const auto objet = JSONExtract::firstObject(reponse->text)) {
        const qsizetype proposes = objet->value(QStringLiteral("calls")).toArray().size();
        if (proposes > choix.size())
            app.addHistory(QStringLiteral("•"),
                           Lf(QStringLiteral("Atelier : %lld appel(s) non-lecture écarté(s)"),
                              qlonglong(proposes - choix.size())));
    }
    Course course;
    for (const ComposerShopper::Appel &a : choix) {
        const QString nom = a.tool.id();
        appendBuildLine(id, QStringLiteral("⟳"), nom + QStringLiteral("…"));
        const auto resultat = co_await app.mcp().call(a.tool, a.argsJSON, 20, aucune);
        if (!*vivant)
            co_return Course{};
        if (!resultat) {
            appendBuildLine(id, QStringLiteral("✕"), a.tool.name + QStringLiteral(" : échec"));
            continue;
        }
        if (resultat->isError) {
            appendBuildLine(id, QStringLiteral("✕"), a.tool.name + QStringLiteral(" : erreur"));
            continue;
        }
        course.fetched.append({nom, Graphemes::debut(ToolResultCardModel::prettify(resultat->text), 4000)});
        course.calls.append({nom, a.argsJSON});
        appendBuildLine(id, QStringLiteral("✓"), a.tool.name + QStringLiteral(" ✓"));
    }
    if (!course.fetched.isEmpty())
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Courses : %lld lecture(s) fraîche(s)"),
                                               qlonglong(course.fetched.size())));
    co_return course;
}
