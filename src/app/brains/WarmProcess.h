#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <expected>
#include <memory>
#include <optional>

class Horloge;

// One turn of the warm claude process: the reply text and the result line that ended it.
struct WarmTurn {
    QString text;
    std::optional<QString> resultLine;
    bool operator==(const WarmTurn &) const = default;
};

// Fixed French texts, not localised: they go to the caller, which falls back on the cascade.
enum class WarmError { disabled, unavailable, busy, dead, timedOut, emptyOutput };
QString description(WarmError erreur);

using ResultatTour = std::expected<WarmTurn, WarmError>;

// A warm session: one turn at a time on a process kept alive between turns.
class WarmSession {
public:
    virtual ~WarmSession() = default;
    virtual bool isAlive() const = 0;
    virtual QCoro::Task<ResultatTour> send(QString message, double timeout) = 0;
    virtual void terminate() = 0;
    // Ends the session now, without the event loop: the application is going away.
    virtual void fermer() { terminate(); }
    // The application is about to go: the child is asked to end now, so that it ends while
    // the quit's other waits run; `fermer` then waits only for what is left of the grace.
    virtual void annoncerFin() {}
};

// The claude tool kept running in stream-JSON mode: each turn is one input line, answered by
// text deltas and one result line. Lives on the main thread; the turn time-out runs on the
// given clock. Standard error is read and dropped so it can never stall the child.
class WarmProcess : public WarmSession {
public:
    // Starts the child in an empty private folder of its own; none when it cannot start.
    static QCoro::Task<std::unique_ptr<WarmSession>>
    demarrer(QString binary, QString systemPrompt, QString model, QString disallowedTools, QMap<QString, QString> env,
             Horloge &horloge);

    static QStringList arguments(const QString &systemPrompt, const QString &model, const QString &disallowedTools);
    // The input line of one user text, without its line feed.
    static QByteArray encodeUserMessage(const QString &texte);

    ~WarmProcess() override;
    bool isAlive() const override;
    QCoro::Task<ResultatTour> send(QString message, double timeout) override;
    void terminate() override;
    // The child and whatever it started get the grace to end, then are killed; its folder goes.
    void fermer() override;
    void annoncerFin() override;

    struct Etat;

private:
    explicit WarmProcess(std::shared_ptr<Etat> etat);
    std::shared_ptr<Etat> etat;
};
