#pragma once

#include "brains/BrainError.h"
#include "brains/BrainTask.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <optional>

// The claude tool's own failures. They are not brain errors: the cascade shows them as they
// stand and never retries them.
struct ClaudeError {
    enum class Cas { launchFailed, notFound, timedOut, emptyOutput };
    Cas cas = Cas::notFound;
    QString message; // launchFailed only

    static ClaudeError launchFailed(const QString &message) { return {Cas::launchFailed, message}; }
    static ClaudeError notFound() { return {Cas::notFound, {}}; }
    static ClaudeError timedOut() { return {Cas::timedOut, {}}; }
    static ClaudeError emptyOutput() { return {Cas::emptyOutput, {}}; }

    QString description() const;
    // As the router carries it.
    ErreurTiers enErreurTiers() const;
    bool operator==(const ClaudeError &) const = default;
};

// The lines of claude's stream-JSON output that matter: text deltas and the final result.
namespace ClaudeStreamEvents {

std::optional<QString> textDelta(const QString &ligne);
std::optional<QString> finalResult(const QString &ligne);

} // namespace ClaudeStreamEvents

// Collects a streamed run: bytes cut into lines, text deltas joined, the result kept. The
// callback gets the whole text so far, at most once per chunk and never within 80 ms of the
// previous one; `finish` always calls it once more with the final text.
class StreamAccumulator {
public:
    using SurTexte = std::function<void(const QString &)>;
    // Milliseconds on a steady clock; tests give their own.
    using Montre = std::function<qint64()>;

    explicit StreamAccumulator(SurTexte onText, Montre montre = {});

    void ingest(const QByteArray &morceau);
    QString finish();
    // The result line said the run failed; its text is the message, never an answer.
    std::optional<QString> erreurResultat();

    static constexpr qint64 intervalleMs = 80;

private:
    void lireLigne(const QByteArray &ligne);

    QMutex lock;
    QByteArray buffer;
    QString text;
    std::optional<QString> resultText;
    std::optional<QString> erreur;
    std::optional<qint64> lastEmit;
    SurTexte onText;
    Montre montre;
};

// The user's claude tool in print mode, one single-turn run per call: no tools of its own, no
// MCP server, the task's system prompt, the prompt on standard input, in an empty private
// folder (the prompts carry page text and third-party tool descriptions).
namespace ClaudeBridge {

using Resultat = std::expected<QString, ClaudeError>;

std::optional<QString> locateBinary();
bool isAvailable();

QString systemPrompt(BrainTask tache, const std::optional<QString> &customerLanguage,
                     const std::optional<QString> &operatorLanguage = std::nullopt);

// The tools the children are denied by name, beside "--tools" left empty.
const QString &outilsInterdits();
QStringList arguments(bool streaming, BrainTask tache, const std::optional<QString> &model,
                      const std::optional<QString> &customerLanguage);

// The envelope (or result line) says the run failed: `is_error` true, or a `subtype` other
// than "success".
bool enErreur(const QJsonObject &enveloppe);
// One ledger line from the tool's own counts and cost (its "usage" and "total_cost_usd").
void recordUsage(const QJsonObject &enveloppe, BrainTask task, std::optional<bool> warm);

QCoro::Task<Resultat> complete(QString prompt, double timeout, std::optional<QString> model, BrainTask task,
                               std::optional<QString> customerLanguage);
QCoro::Task<Resultat> completeStreaming(QString prompt, double timeout, std::optional<QString> model, BrainTask task,
                                        std::optional<QString> customerLanguage, std::function<void(const QString &)> onText);

} // namespace ClaudeBridge
