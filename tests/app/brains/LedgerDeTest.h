#pragma once

#include "brains/BrainMeter.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>

// A usage ledger of the test's own, so the brains under test never write the user's; declare it
// before the brains so it outlives their last write.
class LedgerDeTest {
public:
    LedgerDeTest() { BrainMeter::shared().setFileURLOverride(dossier.filePath(QStringLiteral("usage.jsonl"))); }
    ~LedgerDeTest()
    {
        BrainMeter::shared().attendre();
        BrainMeter::shared().setFileURLOverride(std::nullopt);
    }
    LedgerDeTest(const LedgerDeTest &) = delete;
    LedgerDeTest &operator=(const LedgerDeTest &) = delete;

    // Every line written so far, once the meter's pending writes are done.
    QList<BrainUsage> lignes() const
    {
        BrainMeter::shared().attendre();
        QFile f(dossier.filePath(QStringLiteral("usage.jsonl")));
        QList<BrainUsage> lues;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &l : f.readAll().split('\n'))
                if (auto u = BrainMeter::decodeLine(QString::fromUtf8(l)))
                    lues.append(*u);
        return lues;
    }

private:
    QTemporaryDir dossier;
};
