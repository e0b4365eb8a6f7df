#pragma once

#include "cardspec/Liaisons.h"
#include "mcp/MCPTool.h"

// The composer's prompt (the request, the cockpit's real data, the closed card format and,
// for a live card, how to bind values) and the shopping prompt that picks read-only tool
// calls first.

struct SourceSection {
    SourceID id;
    QStringList lines;
    bool operator==(const SourceSection &) const = default;
};

struct ComposerContext {
    struct CrewLine {
        QString agent;
        QString role;
        QString statut;
        qint64 lignes = 0;
        bool attend = false;
    };
    struct LinearLine {
        QString identifier;
        QString title;
        QString state;
        std::optional<QString> assignee;
        qint64 priority = 0;
    };
    struct SouteTableInfo {
        QString fichier;
        QString feuille;
        QStringList colonnes;
    };
    QList<SourceSection> sections;
    QList<SouteTableInfo> souteTables;
};

struct FetchedResult {
    QString tool;
    QString json;
};

namespace ComposerFormat {
QList<SourceSection> builtinSections(const QList<ComposerContext::CrewLine> &crew,
                                     const QList<ComposerContext::LinearLine> &linearIssues);
}

namespace ComposerPrompt {
QString make(const QString &request, const ComposerContext &context, const QList<FetchedResult> &fetched, bool live,
             const SourceCatalogue &catalog);
QString bindingDoc(bool hasFetched, bool hasSoute, const SourceCatalogue &catalog);
} // namespace ComposerPrompt

namespace ComposerShopper {
// Beyond three calls a card waits too long for its data.
inline constexpr qsizetype appelsMax = 3;
struct Appel {
    MCPTool tool;
    QString argsJSON;
    bool operator==(const Appel &) const = default;
};
QString plan(const QString &request, const QString &catalog, const QString &hints);
// Only known read-only tools: the brain cannot make the cockpit call a write tool.
QList<Appel> decode(const QString &answer, const QList<MCPTool> &tools);
} // namespace ComposerShopper
