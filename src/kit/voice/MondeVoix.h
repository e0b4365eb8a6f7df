#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

// The cockpit at one moment, as the voice layer tells it to a model: the visible scene,
// the agents in view and elsewhere, the other scenes, the crew windows, the known hosts.
struct MondeVoix {
    struct AgentEnScene {
        QString nom;
        QString etat; // a short state word chosen by the application
        bool operator==(const AgentEnScene &) const = default;
    };
    struct AgentAilleurs {
        QString nom;
        QString scene;
        bool operator==(const AgentAilleurs &) const = default;
    };

    QString sceneActive{};
    QList<AgentEnScene> agentsEnScene{};
    QStringList autresScenes{};
    QList<AgentAilleurs> agentsAilleurs{};
    QStringList crew{};
    QStringList hotes{};

    bool operator==(const MondeVoix &) const = default;

    // One French paragraph; empty for an empty snapshot.
    QString recit() const;
    // Agents in view, then agents elsewhere; crew windows are not agents.
    QStringList nomsAgents() const;
    bool estVide() const;

    // Keys are the field names; every key is required when reading.
    QJsonObject versJSON() const;
    static std::expected<MondeVoix, QString> depuisJSON(const QJsonObject &objet);
};
