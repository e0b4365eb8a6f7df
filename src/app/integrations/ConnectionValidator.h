#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <variant>

// One small, cheap request per service that tells whether its key works: a verdict with one
// sentence for the user, and the settings learnt on the way (Slack's workspace id).
namespace ConnectionValidator {

struct Valid {
    QString message;
    bool operator==(const Valid &) const = default;
};
struct Refused {
    QString message;
    bool operator==(const Refused &) const = default;
};
struct Failed {
    QString message;
    bool operator==(const Failed &) const = default;
};
using ValidationResult = std::variant<Valid, Refused, Failed>;

struct ParsedValidation {
    ValidationResult result;
    QMap<QString, QString> updates;
    QString message() const;
    bool operator==(const ParsedValidation &) const = default;
};

// Never fails: a missing key, a bad address, no network, a strange answer are verdicts too.
// Touches no shared state, so checks of several services may run at once.
QCoro::Task<ParsedValidation> validate(QString serviceId, QMap<QString, QString> values);

// The readings of a reply, without a network. Status 0: the answer was not HTTP.
ParsedValidation parseLinear(const QByteArray &corps, int statut);
ParsedValidation parseNotion(const QByteArray &corps, int statut);
ParsedValidation parseSlack(const QByteArray &corps, int statut);
ParsedValidation parseOpenRouter(const QByteArray &corps, int statut);
ParsedValidation parseCerebras(const QByteArray &corps, int statut);
ParsedValidation parseBedrock(const QByteArray &corps, int statut);
ParsedValidation parseAnthropic(const QByteArray &corps, int statut);
ParsedValidation verdictRealtime(const QMap<QString, QString> &values);

} // namespace ConnectionValidator
