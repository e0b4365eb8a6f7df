#pragma once

#include "brains/BrainTotals.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// One line of the usage ledger: one answer of one brain for one task.
struct BrainUsage {
    QDateTime ts;
    QString brain;
    QString task;
    qint64 inputTokens = 0;
    qint64 cacheCreation = 0;
    qint64 cacheRead = 0;
    qint64 outputTokens = 0;
    std::optional<double> costUSD;
    bool estimated = false;
    std::optional<bool> warm;
    bool operator==(const BrainUsage &) const = default;
};


// The usage ledger usage.jsonl in the standard Wexmoor data folder (never the state-directory
// override): lines are appended on one worker thread, today's totals are kept in memory, and
// an oversized file is moved aside when a reload asks for it. Each line is one write to a file
// opened for appending, so two cockpits sharing the ledger never mix their lines.
class BrainMeter {
public:
    using SurEnregistrement = std::function<void(const BrainTotals &)>;

    static BrainMeter &shared();
    BrainMeter();
    ~BrainMeter();

    void record(const BrainUsage &usage);
    BrainTotals todaysTotals();
    QMap<QString, BrainTotals> todaysByTask();
    // Called on the main thread after each append and each reload.
    void setOnRecord(SurEnregistrement rappel);
    void reload(bool rotate);
    QString fileURL();
    void setFileURLOverride(const std::optional<QString> &chemin);
    // Waits until the queued file work is done.
    void attendre();

    static std::optional<BrainUsage> decodeLine(const QString &ligne);
    static QByteArray encodeLine(const BrainUsage &usage);
    static BrainTotals totals(const QList<BrainUsage> &lignes, const QDateTime &memeJourQue);
    static QMap<QString, BrainTotals> totalsByTask(const QList<BrainUsage> &lignes, const QDateTime &memeJourQue);
    static void accumulate(BrainTotals &totaux, const BrainUsage &ligne);
    static qint64 intVal(const QJsonValue &valeur);
    // Tokens guessed from a text when the service told none: 3.5 characters each, rounded.
    static qint64 estimerJetons(const QString &texte);

    static constexpr qint64 tailleRotation = 2'000'000;

private:
    QList<BrainUsage> loadLines();
    void loadCache(const QDateTime &now);
    BrainTotals cacheRecord(const BrainUsage &ligne);
    void rotateIfLarge();
    bool isToday(const std::optional<QDateTime> &date) const;
    void appeler(const BrainTotals &totaux);

    std::unique_ptr<QThreadPool> queue;
    QMutex lock;
    SurEnregistrement onRecord;
    std::optional<QString> fileURLOverride;
    std::optional<QDateTime> cacheDay;
    BrainTotals cacheTotals;
    QMap<QString, BrainTotals> cacheByTask;
    bool cacheLoaded = false;
    bool warming = false;
};
