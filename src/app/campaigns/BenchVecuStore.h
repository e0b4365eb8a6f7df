#pragma once

#include "campaigns/BenchVecu.h"

#include <QString>

#include <memory>
#include <optional>

class QThreadPool;

// The lived-command bench: each record rereads the file, merges the new line in and replaces
// the file whole, on a queue of its own so the caller never waits on the disk. The file is
// the only state; nothing is kept in memory between records.
class BenchVecuStore {
public:
    static constexpr int capApplication = 200;

    // No location: ~/brelvo/bench-vecu.jsonl. Nothing is read or created here.
    explicit BenchVecuStore(std::optional<QString> fileURL = std::nullopt, int cap = capApplication);
    // Waits for the records already queued.
    ~BenchVecuStore();

    const QString &fileURL() const { return m_fichier; }
    int cap() const { return m_cap; }

    // Queues the entry and returns at once; records are written in call order.
    void record(const BenchVecuEntry &entree);
    // Returns once every record queued so far is on disk (or dropped).
    void patienter();

    // What one record does on the queue: the file read, merged and replaced whole.
    static void ecrire(const QString &fichier, const BenchVecuEntry &entree, int cap);

private:
    const QString m_fichier;
    const int m_cap;
    std::unique_ptr<QThreadPool> m_file;
};
