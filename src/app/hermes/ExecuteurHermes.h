#pragma once

#include "files/ToucheFichier.h"
#include "kit/hermes/EvenementGateway.h"
#include "kit/hermes/TunnelHermes.h"
#include "kit/ssh/HoteSSH.h"
#include "kit/temps/Horloge.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <variant>

class StoreTunnels;

enum class CheminHermes { gateway, ssh };
QString toRaw(CheminHermes chemin);

namespace EchecHermes {
struct Injoignable {
    QString hote{};
    bool operator==(const Injoignable &) const = default;
};
struct BinaireAbsent {
    QString message{};
    bool operator==(const BinaireAbsent &) const = default;
};
struct Hermes {
    int32_t code = 0;
    QString message{};
    bool operator==(const Hermes &) const = default;
};
struct TropLong {
    bool operator==(const TropLong &) const = default;
};
struct SessionAbsente {
    bool operator==(const SessionAbsente &) const = default;
};
using Echec = std::variant<Injoignable, BinaireAbsent, Hermes, TropLong, SessionAbsente>;
} // namespace EchecHermes

// The outcome of one Hermes turn.
struct BilanHermes {
    QString texte{};
    std::optional<QString> sid{};
    std::optional<EchecHermes::Echec> echec{};
    CheminHermes chemin = CheminHermes::ssh;
    std::optional<SourceTouches> fichiers{};
    bool operator==(const BilanHermes &) const = default;
};

// Why a turn leaves the gateway, told to the card.
namespace BasculeHermes {
struct GatewayIndisponible {
    ReveilGateway::EchecGateway echec{};
    QString hote{};
    bool operator==(const GatewayIndisponible &) const = default;
};
struct LiaisonCoupee {
    bool auTravail = false;
    QString hote{};
    bool operator==(const LiaisonCoupee &) const = default;
};
struct FilNonReconnu {
    QString hote{};
    bool operator==(const FilNonReconnu &) const = default;
};
struct OuvertureEnCLI {
    std::optional<QString> conversation{};
    bool operator==(const OuvertureEnCLI &) const = default;
};
using Bascule = std::variant<GatewayIndisponible, LiaisonCoupee, FilNonReconnu, OuvertureEnCLI>;
} // namespace BasculeHermes

// One exchange with the remote Hermes agent: the gateway when the thread has a session, the
// command line over ssh otherwise, or when the gateway cannot serve before Hermes began work.
namespace ExecuteurHermes {

inline constexpr double delaiSSH = 180;
inline constexpr double delaiGateway = 180;

using SurEvenement = std::function<void(const EvenementGateway::Evenement &)>;
using SurBascule = std::function<void(const BasculeHermes::Bascule &)>;

QCoro::Task<BilanHermes> demanderPrefere(HoteSSH hote, QString texte, std::optional<QString> sessionId,
                                         std::optional<QString> conversation, SurEvenement surEvenement,
                                         SurBascule surBascule, StoreTunnels &tunnels, Horloge &horloge);
// One turn in a named conversation, which is created first when the host does not know it.
QCoro::Task<BilanHermes> demander(HoteSSH hote, QString texte, QString conversation);
QCoro::Task<std::optional<QString>> nommerLeFil(HoteSSH hote, QString sid);
// Runs ssh with these arguments; failures carry `hote`.
QCoro::Task<BilanHermes> tour(QStringList arguments, QString hote);
BilanHermes bilan(const QString &stdoutTexte, int32_t codeSSH, bool aExpire, const QString &hote);

} // namespace ExecuteurHermes
