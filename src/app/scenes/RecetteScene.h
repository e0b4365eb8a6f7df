#pragma once

#include "windows/PlanFenetres.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// One window of a scene recipe. A captured terminal fills `cli` and `dossier`, a document
// `chemin`, an agent window `agent`; the editor may leave any combination, and readers cope.
struct FenetreRecette {
    enum class Nature { terminal, document, agent };

    Nature nature = Nature::terminal;
    std::optional<QString> cli{};     // catalogue id of the agent tool
    std::optional<QString> dossier{}; // a terminal's working folder
    std::optional<QString> chemin{};  // a document's absolute path
    std::optional<QString> agent{};   // raw crew role of an agent window
    bool epingle = false;
    std::optional<QPointF> position{};
    std::optional<QSizeF> taille{};

    bool operator==(const FenetreRecette &) const = default;

    // The one-line label of the recipe editor's rows.
    QString ligne() const;
};

QString toRaw(FenetreRecette::Nature nature);
std::optional<FenetreRecette::Nature> natureRecetteFromRaw(const QString &raw); // exact raw value only

// A named description of a scene's windows, folder and plan, replayed later into a new scene.
struct RecetteScene {
    QString id{}; // upper-case UUID drawn at capture
    QString nom{};
    std::optional<QString> dossier{};
    PlanFenetres plan = PlanFenetres::Grille;
    QList<FenetreRecette> fenetres{};
    QDateTime creeeA{};

    bool operator==(const RecetteScene &) const = default;
};
