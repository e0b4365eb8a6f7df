#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The running log of one night: what the night pass prepared, what waits for the user's green
// light, what failed and what was left aside. Saved in the session under "nightLog".
struct NightLog {
    struct Preparation {
        QDateTime time{};
        QString id{};
        QString titre{};
        std::optional<int> priority{};
        QString source{}; // "reprise", "distillation" or "revue"
        bool operator==(const Preparation &) const = default;
    };

    QDateTime start{};
    std::optional<QDateTime> end{};
    QList<Preparation> preparations{};
    QSet<QString> seenIds{};
    QSet<QString> preparedIds{};
    QStringList greenLightsWaiting{};
    QStringList discarded{}; // read and written back, never added to
    int skippedBudget = 0;
    QStringList echecs{};
    int abstentionsQuota = 0;

    bool operator==(const NightLog &) const = default;

    static NightLog fresh(const QDateTime &maintenant) { return NightLog{.start = maintenant}; }
    // The preparations whose source is exactly `source`.
    int compte(const QString &source) const;
    // A title waiting for the green light is listed once however often it is asked.
    void attendreFeuVert(const QString &titre);

    QJsonObject versJson() const;
    // Never fails: each key falls back on its own default; `maintenant` stands in for a
    // missing date.
    static NightLog depuisJson(const QJsonObject &objet, const QDateTime &maintenant);
};

// The morning report built from a closed night; in memory only.
struct NightReport {
    struct Line {
        QUuid id{};
        QDateTime time{};
        QString source{};
        QString titre{};
        std::optional<int> priority{};
        bool operator==(const Line &) const = default;
    };

    QUuid id{};
    QDateTime start{};
    QDateTime end{};
    int prepared = 0;
    int greenLights = 0;
    int skippedBudget = 0;
    QList<Line> timeline{};
    int reprises = 0;
    int distillations = 0;
    int revues = 0;
    QStringList echecs{};
    int abstentionsQuota = 0;

    bool operator==(const NightReport &) const = default;

    static NightReport from(const NightLog &log, const QDateTime &end);
    // Something was prepared, waits, or failed: worth saying and signalling.
    bool aDuNeuf() const { return prepared > 0 || greenLights > 0 || !echecs.isEmpty(); }
    // « Retour de veille : 2 tâche(s) avancée(s), 1 à approuver. »
    QString resume() const;
    QString spoken() const;
};
