#pragma once

#include <QString>

#include <variant>

// How one file's trip to an agent host ended.
namespace ResultatsBecquee {
// The host stored the file and printed this absolute path.
struct Pose {
    QString chemin;
    bool operator==(const Pose &) const = default;
};
// One French sentence saying why the file did not arrive.
struct Rate {
    QString cause;
    bool operator==(const Rate &) const = default;
};
} // namespace ResultatsBecquee
using ResultatBecquee = std::variant<ResultatsBecquee::Pose, ResultatsBecquee::Rate>;
