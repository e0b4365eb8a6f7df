#pragma once

#include "missions/EtatTache.h"
#include "missions/ExecuteurCible.h"
#include "shell/AgentKind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// One task of a mission, done by one crew role. `outilCourant` is live state: compared, never
// saved.
struct TacheCrew {
    QString id{};
    QString titre{};
    AgentKind agent = AgentKind::Codeur;
    QStringList dependsOn{};
    std::optional<QString> chantierId{};
    std::optional<QString> chantierChemin{};
    EtatTache etat = EtatTache::EnAttente;
    bool reprenable = false;
    std::optional<QString> raison{};
    std::optional<QString> journalExtrait{};
    ExecuteurCible executeur = ExecuteurCible::Auto;
    std::optional<QString> sessionHeadless{};
    double coutUSD = 0;
    std::optional<QString> outilCourant{};
    // Gestures the user refused to the task's last headless run; saved only when some were.
    qint64 gestesRefuses = 0;

    bool operator==(const TacheCrew &) const = default;

    // A new task: a fresh id unless the creator numbers its tasks.
    static TacheCrew nouvelle(const QString &titre, std::optional<QString> id = std::nullopt);

    // The one way a task changes state: refused moves change nothing and give false; moving
    // to the current state is accepted. A given reason replaces the last one.
    bool appliquer(EtatTache vers, std::optional<QString> raison = std::nullopt);

    QJsonObject versJson() const;
    // Nothing when the value is not an object; each key otherwise falls back on its own.
    // `propre` turns false when a present value could not be read.
    static std::optional<TacheCrew> depuisJson(const QJsonValue &valeur, bool *propre = nullptr);
};
