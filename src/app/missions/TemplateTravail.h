#pragma once

#include "missions/Mission.h"
#include "shell/AgentKind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One step of a work template. "{demande}" and "{variable}" in the instruction are filled in.
struct EtapeTemplate {
    QString nom;
    AgentKind agent = AgentKind::Codeur;
    QString consigne;
    bool approbationGate = false; // marked as a point where a human approves

    bool operator==(const EtapeTemplate &) const = default;
    QJsonObject versJson() const;
    static std::optional<EtapeTemplate> depuisJson(const QJsonValue &valeur); // every key required
};

// A ready-made chain of crew steps that turns a request into a mission without a model.
struct TemplateTravail {
    QString id;
    QString nom;
    QString description;
    QStringList variables;
    QList<EtapeTemplate> etapes;

    bool operator==(const TemplateTravail &) const = default;
    QJsonObject versJson() const;
    static std::optional<TemplateTravail> depuisJson(const QJsonValue &valeur); // every key required

    // The built-in templates by lower-cased name, built once per process.
    static const QMap<QString, TemplateTravail> &registre();
    static TemplateTravail compoundEngineer();
    static TemplateTravail bugfix();
    // The name lower-cased and trimmed; nothing when no template has it.
    static std::optional<TemplateTravail> trouver(const QString &nom);

    // One task per step, each depending on the one before.
    Mission instantier(const QString &demande, const std::optional<QString> &variable = std::nullopt) const;
};
