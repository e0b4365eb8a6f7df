#pragma once

#include "kit/hermes/MetaHermes.h"
#include "kit/hermes/TunnelHermes.h"
#include "kit/ssh/HoteSSH.h"
#include "kit/temps/Horloge.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcess>

#include <expected>
#include <memory>
#include <optional>
#include <variant>

// Probes of a tunnelled gateway's health route.
namespace SanteGateway {
// Any HTTP status counts as an answer; nothing when none came in time.
QCoro::Task<std::optional<int>> code(int port, std::optional<QString> cle, double timeout);
} // namespace SanteGateway

namespace PortLibre {
// Binds each port on 127.0.0.1 without address reuse, so a port in TIME_WAIT or held by
// another program is passed over.
std::optional<int> trouver(const QList<int> &ports);
} // namespace PortLibre

// The SSH tunnel to one host's Hermes gateway: mounted on demand, woken when the gateway
// sleeps, watched until it breaks, taken down at quit.
class TunnelHermesVivant : public QObject {
    Q_OBJECT
public:
    enum class Etat { absent, enCours, monte, mort };
    using Resultat = std::expected<AdresseGateway, ReveilGateway::EchecGateway>;

    // A socket path ssh can still extend with its temporary suffix within sun_path's 108 bytes.
    static constexpr int longueurSocketMax = 90;

    TunnelHermesVivant(HoteSSH hote, QString home, Horloge &horloge, QObject *parent = nullptr);
    ~TunnelHermesVivant() override;

    const HoteSSH &hote() const { return m_hote; }
    Etat etat() const { return m_etat; }
    // The reason of the last failure or rupture, while `etat` is `mort`.
    std::optional<ReveilGateway::EchecGateway> raison() const { return m_raison; }
    std::optional<int> port() const { return m_port; }
    QString cheminControle() const { return m_socket; }

    // Concurrent callers share the mount in flight.
    QCoro::Task<Resultat> monter();
    // Ends the tunnel process and removes its socket; `etat` becomes `absent`.
    void demonter();

signals:
    void etatChange();
    void montageTermine();

private:
    using EchecMontage = std::variant<ReveilGateway::EchecGateway, std::monostate>; // monostate: port taken

    QCoro::Task<Resultat> monterVraiment();
    QCoro::Task<std::expected<AdresseGateway, EchecMontage>> monterSur(int port, EnvHermesDistant::Lecture env);
    QCoro::Task<ReveilGateway::GesteReveil> reSonder(int port, std::optional<QString> cle, int essais);
    QCoro::Task<std::optional<MetaHermes::Lecture>> surLeFil(QStringList arguments);
    QCoro::Task<void> congedierLeMaitreOrphelin(QString socket);
    bool lancerLeTunnel(const QStringList &arguments);
    EchecMontage verdictDuTunnelMort() const;
    void constaterRupture();
    Resultat echouer(const ReveilGateway::EchecGateway &raison);
    void demonterSilencieusement();
    bool tunnelVivant() const;
    std::optional<QString> preparerSocket();
    void changer(Etat etat, std::optional<ReveilGateway::EchecGateway> raison = std::nullopt);

    HoteSSH m_hote;
    QString m_home;
    Horloge &m_horloge;
    Etat m_etat = Etat::absent;
    std::optional<ReveilGateway::EchecGateway> m_raison;
    std::optional<int> m_port;
    std::optional<AdresseGateway> m_adresse;
    QPointer<QProcess> m_processus;
    QString m_stderr; // the tail of the tunnel's error output, at most 4096 characters
    QString m_socket;
    bool m_demontageDemande = false;
    bool m_enVol = false;
    Resultat m_dernier;
};

// One tunnel per host name, for the life of the process.
class StoreTunnels : public QObject {
    Q_OBJECT
public:
    static StoreTunnels &partage();
    // The exit path asks this so as not to create the store only to tear it down.
    static bool instancie();

    explicit StoreTunnels(QString home, Horloge &horloge, QObject *parent = nullptr);
    // Made on first request with that host record; later changes of the record do not reach it.
    TunnelHermesVivant &pour(const HoteSSH &hote);
    void toutDemonter();

private:
    QString m_home;
    Horloge &m_horloge;
    QHash<QString, TunnelHermesVivant *> m_tunnels;
};
