#pragma once

#include "missions/Mission.h"
#include "session/ChatHermesDTO.h"
#include "shell/NoteItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What of the cockpit outlives one launch: the content of "session.json".
//
// Records owned by subsystems that read them back themselves (night log, jobs, relays,
// scenes, the MCP calls of a card) are carried as their JSON objects, untouched, so a file
// always keeps them whole until their owner reads them.
struct SessionData {
    struct HistoryDTO {
        QString glyph{};
        QString text{};
        QDateTime time{};
        bool operator==(const HistoryDTO &) const = default;

        QJsonObject versJson() const;
        static std::optional<HistoryDTO> depuisJson(const QJsonValue &valeur);
    };

    struct GenCardDTO {
        QString request{};
        QString specJSON{};
        std::optional<QString> zone{}; // read, never written
        std::optional<bool> pinned{};  // written only when true
        std::optional<bool> paused{};  // written only when true
        std::optional<QJsonArray> mcpCalls{};
        std::optional<QString> thresholdsJSON{};
        std::optional<qint64> intervalSeconds{}; // 300 when a pinned card's recipe lacks it
        std::optional<QString> rowMapsJSON{};
        std::optional<QDateTime> lastRefreshedAt{};
        bool operator==(const GenCardDTO &) const = default;

        QJsonObject versJson() const;
        static std::optional<GenCardDTO> depuisJson(const QJsonValue &valeur);
    };

    QList<HistoryDTO> history;                        // newest first
    std::optional<QString> activeZoneId{};            // read, never written
    std::optional<QMap<QString, QString>> cardZone{}; // read, never written
    std::optional<QList<NoteItem>> notes{};
    std::optional<QMap<QString, QString>> etiquettes{}; // a name → the id of the window it names
    std::optional<QList<GenCardDTO>> genCards{};
    std::optional<QJsonObject> nightLog{};
    std::optional<QList<Mission>> missions{};
    std::optional<QJsonArray> jobs{};
    std::optional<QJsonArray> relais{};
    std::optional<QJsonArray> scenes{};
    // How many scenes did not read (a whole section of the wrong type counts as one); never
    // written.
    int scenesIllisibles = 0;
    std::optional<QString> sceneActive{};
    std::optional<QList<ChatHermesDTO>> chatsHermes{};
    // Top-level keys this version does not know (a newer build's), written back as they
    // came so that going back to an older build loses nothing.
    QJsonObject inconnues{};

    bool operator==(const SessionData &) const = default;

    // Compact JSON; "history" always, every other key only when it holds a value, then the
    // unknown keys as read.
    QByteArray versJson() const;

    // Nothing when the bytes are not JSON or their top level is not an object. Otherwise each
    // key stands on its own: a key of the wrong type counts as absent, and one bad element of
    // a list or map drops that element only. `propre` tells whether everything read cleanly
    // (unknown keys are not a fault: they are kept), so that the caller can keep the original
    // aside.
    static std::optional<SessionData> lire(const QByteArray &octets, bool *propre = nullptr);
};
