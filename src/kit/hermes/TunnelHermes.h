#pragma once

#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HoteSSH.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <variant>

// The kit's side of the SSH tunnel to a host's Hermes gateway: ssh argument lists, the control
// socket's name, the local port candidates, the host's settings and the wake-up decisions.

// The local address of a tunnelled gateway.
struct AdresseGateway {
    QUrl base{};
    int port = 0;
    std::optional<QString> cle{};
    std::optional<QString> modele{};

    static AdresseGateway pour(int port, const std::optional<QString> &cle, const std::optional<QString> &modele);
    QUrl sante() const;
    bool operator==(const AdresseGateway &) const = default;
};

namespace PortLocalHermes {

inline constexpr int base = 48642;
inline constexpr int etendue = 64;
inline constexpr int portDistant = 8642;

// FNV-1a over the name's UTF-8 bytes.
uint32_t empreinte(const QString &hote);
// The whole range, rotated to start at the host's own slot.
QList<int> candidats(const QString &hote, int base = PortLocalHermes::base, int etendue = PortLocalHermes::etendue);

} // namespace PortLocalHermes

namespace TunnelSSH {

struct Reglage {
    int portLocal = 0;
    int portDistant = PortLocalHermes::portDistant;
    QString cheminControle{};
    int aliveInterval = 15;
    int aliveCountMax = 3;
    int connectTimeout = 10;
    bool operator==(const Reglage &) const = default;
};

QString dossierControle(const QString &home);
QString cheminControle(const QString &hote, const QString &home);

// Each refuses a destination that ssh would read as an option.
CommandeSSH::Arguments arguments(const HoteSSH &hote, const Reglage &reglage);
CommandeSSH::Arguments argumentsSurLeMaitre(const HoteSSH &hote, const QString &cheminControle, const QString &corps);
CommandeSSH::Arguments argumentsSortieDuMaitre(const HoteSSH &hote, const QString &cheminControle);
CommandeSSH::Arguments argumentsHorsMaitre(const HoteSSH &hote, const QString &corps, int connectTimeout);

} // namespace TunnelSSH

// Remote shell texts of the wake-up; each is wrapped with a sentinel before it is sent.
namespace CommandeGateway {

QString sante(int port);
extern const QString pgrep;
extern const QString lireEnv;
// Finds hermes and starts "gateway run" detached; 127 with a French line when none is found.
extern const QString lancer;

} // namespace CommandeGateway

namespace EnvHermesDistant {

inline const QString cleActivation = QStringLiteral("API_SERVER_ENABLED");
inline const QString clePort = QStringLiteral("API_SERVER_PORT");
inline const QString cleModele = QStringLiteral("API_SERVER_MODEL_NAME");
inline const QStringList clesCandidates{QStringLiteral("API_SERVER_KEY"), QStringLiteral("HERMES_API_SERVER_KEY"),
                                        QStringLiteral("HERMES_SESSION_KEY"), QStringLiteral("API_SERVER_SESSION_KEY")};

struct Lecture {
    bool serveurActif = false;
    std::optional<QString> cle{};
    int portDistant = PortLocalHermes::portDistant;
    std::optional<QString> modele{};
    bool aLuLeFichier = false;
    bool operator==(const Lecture &) const = default;
};

Lecture lire(const QString &contenu);

} // namespace EnvHermesDistant

namespace ReveilGateway {

inline constexpr int essaisSante = 6;
inline constexpr int pauseSanteMs = 500;

namespace Echec {
struct Liaison {
    QString hote{};
    bool operator==(const Liaison &) const = default;
};
struct BinaireAbsent {
    QString detail{};
    bool operator==(const BinaireAbsent &) const = default;
};
struct ServeurDesactive {
    bool operator==(const ServeurDesactive &) const = default;
};
struct CleIntrouvable {
    bool operator==(const CleIntrouvable &) const = default;
};
struct Refusee {
    bool operator==(const Refusee &) const = default;
};
struct TourneMaisMuette {
    bool operator==(const TourneMaisMuette &) const = default;
};
} // namespace Echec
using EchecGateway =
    std::variant<Echec::Liaison, Echec::BinaireAbsent, Echec::ServeurDesactive, Echec::CleIntrouvable,
                 Echec::Refusee, Echec::TourneMaisMuette>;

namespace Geste {
struct AttendreSante {
    int essais = 0;
    bool operator==(const AttendreSante &) const = default;
};
struct Abandonner {
    EchecGateway echec{};
    bool operator==(const Abandonner &) const = default;
};
struct RienAFaire {
    bool operator==(const RienAFaire &) const = default;
};
struct SonderProcessus {
    bool operator==(const SonderProcessus &) const = default;
};
struct Lancer {
    bool operator==(const Lancer &) const = default;
};
} // namespace Geste
using GesteReveil = std::variant<Geste::AttendreSante, Geste::Abandonner, Geste::RienAFaire,
                                 Geste::SonderProcessus, Geste::Lancer>;

std::optional<EchecGateway> apresEnv(const EnvHermesDistant::Lecture &lecture);
GesteReveil apresSante(std::optional<int> code);
// Only a probe that says no gateway runs (1) leads to a start: a second gateway on a shared
// machine is worse than a silent one.
GesteReveil apresPgrep(std::optional<int32_t> ec, bool aSentinelle, const QString &hote);
GesteReveil apresLancement(std::optional<int32_t> ec, const QString &err, const QString &hote);

} // namespace ReveilGateway
