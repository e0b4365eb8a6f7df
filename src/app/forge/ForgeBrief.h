#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One issue template of a Linear team.
struct LinearTemplate {
    QString id;
    QString name;
    bool operator==(const LinearTemplate &) const = default;
};

// A team's templates and its default template's id.
struct TemplatesLinear {
    QList<LinearTemplate> templates;
    std::optional<QString> defaultId;
    bool operator==(const TemplatesLinear &) const = default;
};

// What a work site's journal tells a reader of the issue: the scripts that were run and a
// few lines of what happened.
namespace ForgeJournalLecture {
QStringList scriptsPython(const QString &jsonl);
QString diagnostic(const QString &jsonl);
} // namespace ForgeJournalLecture

// The issue filed for a deliverable: its title and its Markdown description.
namespace ForgeBrief {
QString titre(const QString &mission, int max);
QString description(const QString &mission, const QString &diagnostic, const QStringList &scripts,
                    const QStringList &livrables);
} // namespace ForgeBrief

namespace ForgeLinearTemplates {
// Linear's answer to its teams query ({"data": {"teams": …}}), read for the configured team.
TemplatesLinear parse(const QJsonObject &reponse, const std::optional<QString> &teamKey);
TemplatesLinear parseTeamNode(const QJsonObject &team);
// Whether the mission asks for a template at all.
bool mentionneTemplate(const QString &mission);
// The template to file with: one the mission names (the longest), else the team's default,
// else one called "default"; none when the mission asks for none.
std::optional<LinearTemplate> choisir(const QList<LinearTemplate> &templates, const QString &mission,
                                      const std::optional<QString> &defaultId);
} // namespace ForgeLinearTemplates
