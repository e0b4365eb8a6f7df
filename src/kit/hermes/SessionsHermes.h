#pragma once

#include "kit/hermes/MessageChat.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One thread on the Hermes host, as "hermes sessions list" prints it.
struct FilHermesDistant {
    QString id{};
    std::optional<QString> titre{};
    std::optional<QString> atelier{};
    QString vuIlYA{};

    // Threads the gateway opened carry this prefix.
    bool estDeLaGateway() const { return id.startsWith(QLatin1String("api-")); }
    QString nomAffiche() const { return titre ? *titre : id.right(6); }
    bool operator==(const FilHermesDistant &) const = default;
};

// One exported thread.
struct TranscriptFilHermes {
    QString id{};
    std::optional<QString> titre{};
    QList<MessageChat> messages{};
    bool operator==(const TranscriptFilHermes &) const = default;
};

namespace SessionsHermes {

// The table is read by the column positions of its header line.
QList<FilHermesDistant> lire(const QString &table);

} // namespace SessionsHermes

namespace TranscriptHermes {

inline constexpr int plafond = 80;

std::optional<TranscriptFilHermes> lire(const QString &texte, const QDateTime &defaut, int plafond = TranscriptHermes::plafond);
// The readable messages, the title request Hermes was asked and its answer left out.
QList<MessageChat> lignes(const QList<QJsonObject> &messages, const QString &session, const QDateTime &defaut,
                          int plafond = TranscriptHermes::plafond);

} // namespace TranscriptHermes
