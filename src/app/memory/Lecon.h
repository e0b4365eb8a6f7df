#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct MemoireEntry;

// Who a lesson is for. Only `globale` changes the ranking.
enum class PorteeLecon { globale, agent, mission };

QString toRaw(PorteeLecon portee);
// `globale` for anything that is not one of the three raw values.
PorteeLecon porteeLeconFromRaw(const QString &raw);
// The display label, in the interface language.
QString libelle(PorteeLecon portee);

// Something the crew has learned, one markdown file of the lessons folder.
struct Lecon {
    QString id{}; // the file name without ".md"
    QString titre{};
    QDateTime date{}; // the epoch when the file gives none
    QString agent{};  // a crew role's raw value, or empty
    QString mission{};
    PorteeLecon portee = PorteeLecon::globale;
    QString corps{};
    QString chemin{}; // the file it was read from; empty for a lesson made in memory

    MemoireEntry memoireEntry() const;
    bool operator==(const Lecon &) const = default;
};
