#pragma once

#include "headless/AdaptateurTerminal.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Snapshots of an agent's working folder, committed under a private ref namespace so the
// user's index, branches, HEAD and files are never touched.
namespace RefJalon {
inline constexpr QStringView prefixe = u"refs/harlune/jalons/";
// SHA-256 of the identity, 64 lower-case hex digits.
QString encoder(const QString &idDurable);
QString pour(const QString &idDurable, qint64 tour);
std::optional<qint64> tour(const QString &ref);
} // namespace RefJalon

namespace CommandesJalon {
inline constexpr QStringView email = u"jalons@harlune.invalid";
QString message(const QString &idDurable, qint64 tour);
QStringList commiterArbre(const QString &arbre, const QString &message);
} // namespace CommandesJalon

struct PoseJalon {
    QString ref;
    std::optional<QString> commit;
    std::optional<QString> echec; // "photo", "commit-tree" or "update-ref"
    bool operator==(const PoseJalon &) const = default;
};

struct SommeFichiers {
    qint64 ajouts = 0;
    qint64 retraits = 0;
    bool operator==(const SommeFichiers &) const = default;
};

namespace Jalons {
std::optional<QString> photographier(const QString &cwd);
PoseJalon poser(const QString &cwd, const QString &idDurable, qint64 tour);
QStringList listerJalons(const QString &cwd, const QString &idDurable);
int oublier(const QString &cwd, const QString &idDurable);
std::optional<QString> resoudre(const QString &cwd, const QString &ref);
std::optional<QString> racineDepot(const QString &cwd);
std::optional<QMap<QString, AdaptateurTerminal::Chiffres>> changementsDepuis(const QString &cwd,
                                                                             const QString &idDurable, qint64 tour);
std::optional<qint64> dernierTour(const QString &cwd, const QString &idDurable);
int migrer(const QString &cwd, const QString &de, const QString &vers);
} // namespace Jalons

namespace SommeJalon {
std::optional<SommeFichiers> somme(const std::optional<QMap<QString, AdaptateurTerminal::Chiffres>> &chiffres);
} // namespace SommeJalon
