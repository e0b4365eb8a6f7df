#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What to do when the long conversation's socket drops: reconnect with a growing delay,
// give up on failures that retrying never heals, or do nothing.
namespace ReconnexionRealtime {

inline constexpr double delaiMaxSecondes = 10;

// Provider error codes that no retry heals (no credit, a refused key).
const QStringList &codesIrrecuperables();

struct Reconnecter {
    double delai = 0; // seconds
    int tentative = 0;
    bool operator==(const Reconnecter &) const = default;
};
struct Abandonner {
    QString phrase; // for the user
    bool operator==(const Abandonner &) const = default;
};
struct Rien {
    bool operator==(const Rien &) const = default;
};
using Decision = std::variant<Reconnecter, Abandonner, Rien>;

// 1 s for the first attempt, one more per attempt, at most 10 s.
double delai(int tentative);
// The unrecoverable code found in an error message, whatever its case and separators.
std::optional<QString> code(const QString &message);
bool estIrrecuperable(const QString &message);
// The sentence for the user, when the message holds an unrecoverable code.
std::optional<QString> explication(const QString &message);
Decision decision(bool fermetureVoulue, bool superviseurEnCours, const std::optional<QString> &message,
                  int tentative);

} // namespace ReconnexionRealtime
