#include "hermes/TunnelHermesVivant.h"

#include "brains/AttenteHorloge.h"
#include "brains/AttenteReseau.h"
#include "brains/CLIRunner.h"
#include "brains/HTTPCerveau.h"
#include "hermes/ClientGatewayHermes.h"
#include "hermes/QueueTunnel.h"
#include "kit/hermes/CommandeHermes.h"
#include "kit/ssh/CommandeSSH.h"
#include "terminals/EnvTerminal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SanteGateway {

QCoro::Task<std::optional<int>> code(int port, std::optional<QString> cle, double timeout)
{
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/health").arg(port)));
    req.setTransferTimeout(int(timeout * 1000.0));
    if (cle && !cle->isEmpty())
        req.setRawHeader("X-Hermes-Session-Key", cle->toUtf8());
    const auto reseau = ClientGatewayHermes::reseauDuTour();
    HTTPCerveau::Reponse reponse(reseau->get(req));
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, reponse.get(), &QNetworkReply::abort);
    limite.start(int(timeout * 1000.0));
    co_await AttenteReseau(reponse.get(), AttenteReseau::Quoi::Fin);
    co_return HTTPCerveau::statut(reponse.get());
}

} // namespace SanteGateway

namespace PortLibre {

std::optional<int> trouver(const QList<int> &ports)
{
    for (const int port : ports) {
        if (port < 1 || port > 65535)
            continue;
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            continue;
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons(uint16_t(port));
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool libre = ::bind(s, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) == 0;
        ::close(s);
        if (libre)
            return port;
    }
    return std::nullopt;
}

} // namespace PortLibre

namespace {

using namespace ReveilGateway;

// A folder of ours only: made 0700, refused when it is a link or another user's.
bool dossierPrive(const QString &chemin)
{
    QDir().mkpath(chemin);
    struct stat st {};
    const QByteArray c = QFile::encodeName(chemin);
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(c.constData(), 0700) != 0)
        return false;
    return true;
}

bool existe(const QString &chemin)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(chemin).constData(), &st) == 0;
}

QString utf8(const QByteArray &octets)
{
    QStringDecoder d(QStringDecoder::Utf8);
    return d.decode(octets);
}

} // namespace

TunnelHermesVivant::TunnelHermesVivant(HoteSSH hote, QString home, Horloge &horloge, QObject *parent)
    : QObject(parent), m_hote(std::move(hote)), m_home(std::move(home)), m_horloge(horloge),
      m_dernier(std::unexpected(Echec::Liaison{}))
{
}

TunnelHermesVivant::~TunnelHermesVivant()
{
    demonterSilencieusement();
    // Processes still ending go with this object: reap them rather than leave them behind.
    for (QProcess *p : findChildren<QProcess *>()) {
        p->disconnect(this);
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(1000);
        }
    }
}

void TunnelHermesVivant::changer(Etat etat, std::optional<EchecGateway> raison)
{
    m_etat = etat;
    m_raison = std::move(raison);
    emit etatChange();
}

bool TunnelHermesVivant::tunnelVivant() const
{
    return m_processus && m_processus->state() != QProcess::NotRunning;
}

QCoro::Task<TunnelHermesVivant::Resultat> TunnelHermesVivant::monter()
{
    // A copy: QCoro 0.8 moves from an lvalue handed to co_return, which would empty the member.
    if (m_etat == Etat::monte && m_adresse && tunnelVivant())
        co_return AdresseGateway(*m_adresse);
    QPointer<TunnelHermesVivant> moi(this);
    if (m_enVol) {
        co_await qCoro(this, &TunnelHermesVivant::montageTermine);
        co_return moi ? m_dernier : Resultat(std::unexpected(Echec::Liaison{}));
    }
    m_enVol = true;
    Resultat r = co_await monterVraiment();
    if (!moi)
        co_return std::unexpected(Echec::Liaison{});
    m_enVol = false;
    m_dernier = r;
    emit montageTermine();
    co_return r;
}

TunnelHermesVivant::Resultat TunnelHermesVivant::echouer(const EchecGateway &raison)
{
    m_port.reset();
    m_adresse.reset();
    changer(Etat::mort, raison);
    return std::unexpected(raison);
}

QCoro::Task<TunnelHermesVivant::Resultat> TunnelHermesVivant::monterVraiment()
{
    demonterSilencieusement();
    m_demontageDemande = false;
    changer(Etat::enCours);
    const Echec::Liaison liaison{m_hote.nom};

    const auto argumentsEnv =
        TunnelSSH::argumentsHorsMaitre(m_hote, CommandeHermes::corpsSentinelle(CommandeGateway::lireEnv), 10);
    if (!argumentsEnv)
        co_return echouer(liaison);
    const auto lecture = co_await surLeFil(*argumentsEnv);
    if (!lecture || !lecture->aSentinelle)
        co_return echouer(liaison);
    const EnvHermesDistant::Lecture env = EnvHermesDistant::lire(lecture->texte);
    if (const auto refus = apresEnv(env))
        co_return echouer(*refus);

    // A port taken between the check and ssh's bind is passed over like one taken before: giving
    // up at a second collision would report a link that could open as one that cannot (two
    // mounts side by side run through the same candidates in the same order).
    QList<int> candidats = PortLocalHermes::candidats(m_hote.nom);
    for (;;) {
        const auto port = PortLibre::trouver(candidats);
        if (!port)
            co_return echouer(liaison);
        const auto r = co_await monterSur(*port, env);
        if (r) {
            m_port = *port;
            m_adresse = *r;
            changer(Etat::monte);
            co_return *r;
        }
        demonterSilencieusement();
        if (const auto *raison = std::get_if<EchecGateway>(&r.error()))
            co_return echouer(*raison);
        candidats.removeAll(*port);
    }
}

std::optional<QString> TunnelHermesVivant::preparerSocket()
{
    if (!dossierPrive(TunnelSSH::dossierControle(m_home)))
        return std::nullopt;
    const QString chemin = TunnelSSH::cheminControle(m_hote.nom, m_home);
    if (QFile::encodeName(chemin).size() <= longueurSocketMax)
        return chemin;
    // A long home folder: the runtime folder of the session is short and ours alone.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !dossierPrive(runtime + QStringLiteral("/harlune")))
        return std::nullopt;
    const QString court = runtime + QStringLiteral("/harlune/") + QFileInfo(chemin).fileName();
    if (QFile::encodeName(court).size() > longueurSocketMax)
        return std::nullopt;
    return court;
}

QCoro::Task<std::expected<AdresseGateway, TunnelHermesVivant::EchecMontage>>
TunnelHermesVivant::monterSur(int port, EnvHermesDistant::Lecture env)
{
    const EchecGateway liaison = Echec::Liaison{m_hote.nom};
    const auto socket = preparerSocket();
    if (!socket)
        co_return std::unexpected(liaison);
    m_socket = *socket;
    if (existe(m_socket))
        co_await congedierLeMaitreOrphelin(m_socket);

    const TunnelSSH::Reglage reglage{
        .portLocal = port, .portDistant = env.portDistant, .cheminControle = m_socket};
    const auto arguments = TunnelSSH::arguments(m_hote, reglage);
    if (!arguments || !lancerLeTunnel(*arguments))
        co_return std::unexpected(liaison);

    for (int pause = 0;; ++pause) {
        if (!tunnelVivant())
            co_return std::unexpected(verdictDuTunnelMort());
        if (existe(m_socket))
            break;
        if (pause == 40)
            co_return std::unexpected(liaison);
        co_await AttenteHorloge(m_horloge, std::chrono::milliseconds(250));
    }

    GesteReveil geste = apresSante(co_await SanteGateway::code(port, env.cle, 3));
    for (;;) {
        if (!tunnelVivant())
            co_return std::unexpected(verdictDuTunnelMort());
        if (std::holds_alternative<Geste::RienAFaire>(geste))
            co_return AdresseGateway::pour(port, env.cle, env.modele);
        if (const auto *a = std::get_if<Geste::Abandonner>(&geste))
            co_return std::unexpected(a->echec);
        if (const auto *a = std::get_if<Geste::AttendreSante>(&geste)) {
            geste = co_await reSonder(port, env.cle, a->essais);
            continue;
        }
        const bool sonder = std::holds_alternative<Geste::SonderProcessus>(geste);
        const auto surMaitre = TunnelSSH::argumentsSurLeMaitre(
            m_hote, m_socket,
            CommandeHermes::corpsSentinelle(sonder ? CommandeGateway::pgrep : CommandeGateway::lancer));
        if (!surMaitre)
            co_return std::unexpected(liaison);
        const auto lu = co_await surLeFil(*surMaitre);
        if (sonder)
            geste = apresPgrep(lu ? lu->ec : std::nullopt, lu && lu->aSentinelle, m_hote.nom);
        else
            geste = apresLancement(lu ? lu->ec : std::nullopt, lu ? lu->err : QString(), m_hote.nom);
    }
}

QCoro::Task<GesteReveil> TunnelHermesVivant::reSonder(int port, std::optional<QString> cle, int essais)
{
    for (int i = 0; i < std::max(essais, 1); ++i) {
        co_await AttenteHorloge(m_horloge, std::chrono::milliseconds(pauseSanteMs));
        const auto code = co_await SanteGateway::code(port, cle, 3);
        if (code && *code >= 200 && *code <= 299)
            co_return Geste::RienAFaire{};
        if (code == 401 || code == 403)
            co_return Geste::Abandonner{Echec::Refusee{}};
    }
    co_return Geste::Abandonner{Echec::TourneMaisMuette{}};
}

QCoro::Task<std::optional<MetaHermes::Lecture>> TunnelHermesVivant::surLeFil(QStringList arguments)
{
    const auto r =
        co_await CLIRunner::run(CommandeSSH::binaire, arguments, EnvTerminal::environnementProcessus(), 20);
    if (!r)
        co_return std::nullopt;
    co_return MetaHermes::lire(utf8(r->stdoutData));
}

QCoro::Task<void> TunnelHermesVivant::congedierLeMaitreOrphelin(QString socket)
{
    if (const auto arguments = TunnelSSH::argumentsSortieDuMaitre(m_hote, socket))
        (void)co_await CLIRunner::run(CommandeSSH::binaire, *arguments, EnvTerminal::environnementProcessus(),
                                      5);
    QFile::remove(socket);
}

bool TunnelHermesVivant::lancerLeTunnel(const QStringList &arguments)
{
    auto *p = new QProcess(this);
    p->setProgram(CommandeSSH::binaire);
    p->setArguments(arguments);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setStandardOutputFile(QProcess::nullDevice());
    m_stderr.clear();
    connect(p, &QProcess::readyReadStandardError, this,
            [this, p] { QueueTunnel::ajouter(m_stderr, p->readAllStandardError()); });
    connect(p, &QProcess::finished, this, &TunnelHermesVivant::constaterRupture);
    p->start();
    if (!p->waitForStarted(-1) || p->state() == QProcess::NotRunning) {
        p->disconnect(this);
        p->deleteLater();
        return false;
    }
    m_processus = p;
    return true;
}

TunnelHermesVivant::EchecMontage TunnelHermesVivant::verdictDuTunnelMort() const
{
    if (QueueTunnel::portPris(m_stderr))
        return std::monostate{};
    return EchecGateway(Echec::Liaison{m_hote.nom});
}

void TunnelHermesVivant::constaterRupture()
{
    if (m_demontageDemande || m_etat != Etat::monte)
        return;
    if (m_processus)
        m_processus->deleteLater();
    m_processus = nullptr;
    m_port.reset();
    m_adresse.reset();
    changer(Etat::mort, Echec::Liaison{m_hote.nom});
}

void TunnelHermesVivant::demonterSilencieusement()
{
    if (QProcess *p = m_processus) {
        p->disconnect(this);
        m_processus = nullptr;
        if (p->state() != QProcess::NotRunning) {
            // Reaped once it has ended; the object goes with it.
            connect(p, &QProcess::finished, p, &QObject::deleteLater);
            p->terminate();
        } else {
            p->deleteLater();
        }
    }
    if (!m_socket.isEmpty())
        QFile::remove(m_socket);
}

void TunnelHermesVivant::demonter()
{
    m_demontageDemande = true;
    demonterSilencieusement();
    m_port.reset();
    m_adresse.reset();
    changer(Etat::absent);
}

namespace {

bool &storeInstancie()
{
    static bool oui = false;
    return oui;
}

} // namespace

StoreTunnels &StoreTunnels::partage()
{
    static StoreTunnels *store = [] {
        static const std::unique_ptr<Horloge> horloge = Horloge::systeme();
        auto *s = new StoreTunnels(QDir::homePath(), *horloge, QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, s,
                         &StoreTunnels::toutDemonter);
        return s;
    }();
    return *store;
}

bool StoreTunnels::instancie()
{
    return storeInstancie();
}

StoreTunnels::StoreTunnels(QString home, Horloge &horloge, QObject *parent)
    : QObject(parent), m_home(std::move(home)), m_horloge(horloge)
{
    storeInstancie() = true;
}

TunnelHermesVivant &StoreTunnels::pour(const HoteSSH &hote)
{
    auto it = m_tunnels.find(hote.nom);
    if (it == m_tunnels.end())
        it = m_tunnels.insert(hote.nom, new TunnelHermesVivant(hote, m_home, m_horloge, this));
    return **it;
}

void StoreTunnels::toutDemonter()
{
    for (TunnelHermesVivant *t : std::as_const(m_tunnels))
        t->demonter();
}
