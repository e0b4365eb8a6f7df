#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One criterion of a mission's definition of done.
struct CritereFin {
    QString id{};
    QString texte{};
    bool satisfait = false;
    std::optional<QString> preuve{};

    bool operator==(const CritereFin &) const = default;

    static CritereFin nouveau(const QString &texte);

    QJsonObject versJson() const;
    // Strict: id, texte and satisfait are required with their kinds; preuve, when present,
    // must be a text.
    static std::optional<CritereFin> depuisJson(const QJsonValue &valeur);
};
