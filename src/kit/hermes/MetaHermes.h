#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Reads what a remote hermes script printed: its answer, and the last sentinel line with the
// exit code, the session id and the error tail.
namespace MetaHermes {

inline const QString marque = QStringLiteral("__HARLUNE__");
inline const QString refusDeSession = QStringLiteral("No session found");
inline const QString titreDejaPris = QStringLiteral("already in use");
inline const QString titrePose = QStringLiteral("renamed to");

struct Lecture {
    QString texte{};
    bool aSentinelle = false;
    std::optional<int32_t> ec{};
    std::optional<QString> sid{};
    QString err{};
    bool operator==(const Lecture &) const = default;
};

Lecture lire(const QString &sortie);

} // namespace MetaHermes
