#pragma once

#include "shell/AgentKind.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What kind of action waits for the user.
enum class ApprobationCategorie { McpEcriture, Livraison, Navigateur, Autre };

QString toRaw(ApprobationCategorie categorie);
std::optional<ApprobationCategorie> approbationCategorieFromRaw(const QString &raw);
// In the interface language, at each call.
QString libelle(ApprobationCategorie categorie);

namespace ApprobationCategories {
inline constexpr ApprobationCategorie tous[] = {ApprobationCategorie::McpEcriture, ApprobationCategorie::Livraison,
                                               ApprobationCategorie::Navigateur, ApprobationCategorie::Autre};
}

// One action held until the user says yes or no. Lives in memory only.
struct ActionEnAttente {
    QString id{}; // unique in the queue: creators draw a fresh one
    AgentKind agent = AgentKind::Chef;
    std::optional<QString> missionId{};
    std::optional<QString> tacheId{};
    ApprobationCategorie categorie = ApprobationCategorie::Autre;
    QString titre{};
    std::optional<QString> cible{};
    std::optional<QString> detail{};
    std::optional<QString> outil{};
    bool bloqueLaTache = false;
    QDateTime creeeA{};

    bool operator==(const ActionEnAttente &) const = default;

    // « titre — cible », or the title alone without a target.
    QString ligne() const;
    // What spoken rules look in: title, target, detail, tool, category and crew name, folded.
    QString texteCherchable() const;
    // The same without the detail: what may approve an action.
    QString texteRegle() const;
};
