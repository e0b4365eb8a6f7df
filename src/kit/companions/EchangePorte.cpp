#include "kit/companions/EchangePorte.h"

#include "kit/socle/Echange.h"
#include "kit/socle/Porte.h"

#include <QStringDecoder>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace EchangePorte {

namespace {

SocleEchange::Horloge::time_point echeanceDe(std::chrono::milliseconds delai)
{
    return SocleEchange::Horloge::now() + delai;
}

int connecter(const QUrl &url, SocleEchange::Horloge::time_point echeance, const Annulation *annulation)
{
    return SocleEchange::connecter(url.host(QUrl::FullyEncoded).toStdString(), url.port(80), echeance,
                                   annulation ? annulation->descripteur() : -1);
}

Coffre versCoffre(SocleEchange::Coffre &&coffre)
{
    Coffre sortie{.reponse = std::nullopt, .statut = coffre.statut, .tropGrande = coffre.tropGrande};
    if (coffre.reponse)
        sortie.reponse = QByteArray::fromStdString(*coffre.reponse);
    return sortie;
}

// The request on a connected socket, which it closes.
Coffre posterSur(int fd, const QUrl &url, const QString &jeton, const QByteArray &corps,
                 SocleEchange::Horloge::time_point echeance, const Annulation *annulation, qsizetype maximum)
{
    QByteArray chemin = url.path(QUrl::FullyEncoded).toUtf8();
    if (chemin.isEmpty())
        chemin = "/";
    if (url.hasQuery())
        chemin += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray hote = url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() >= 0)
        hote += ':' + QByteArray::number(url.port());
    return versCoffre(
        SocleEchange::posterSur(fd, chemin.toStdString(), hote.toStdString(), jeton.toStdString(),
                                std::string_view(corps.constData(), size_t(corps.size())), echeance,
                                annulation ? annulation->descripteur() : -1, size_t(maximum)));
}

} // namespace

QString messageTropGrande()
{
    return QStringLiteral("La réponse de la porte dépasse 16 Mio : elle n'est pas lue.");
}

Annulation::Annulation() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Annulation::~Annulation()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Annulation::annuler() const
{
    const quint64 un = 1;
    [[maybe_unused]] const auto n = ::write(m_fd, &un, sizeof un);
}

bool Annulation::annulee() const
{
    pollfd attente{m_fd, POLLIN, 0};
    return ::poll(&attente, 1, 0) > 0;
}

QString adresse(const EndpointPorte &endpoint)
{
    return QStringLiteral("http://%1:%2").arg(endpoint.host).arg(endpoint.port);
}

QUrl urlAction(const EndpointPorte &endpoint)
{
    // A host such as "h/x" or "h@x" would still parse, naming another host or path.
    if (!SoclePorte::adressable(
            {endpoint.host.toStdString(), endpoint.pid, endpoint.port, endpoint.token.toStdString()}))
        return {};
    return QUrl(adresse(endpoint) + QStringLiteral("/action"), QUrl::StrictMode);
}

std::optional<QString> texte(const QByteArray &corps)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString lu = decodeur.decode(corps);
    if (decodeur.hasError())
        return std::nullopt;
    return lu;
}

Coffre poster(const QUrl &url, const QString &jeton, const QByteArray &corps, std::chrono::milliseconds delai,
              const Annulation *annulation, qsizetype maximum)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return {};
    const auto echeance = echeanceDe(delai);
    const int fd = connecter(url, echeance, annulation);
    if (fd < 0)
        return {};
    return posterSur(fd, url, jeton, corps, echeance, annulation, maximum);
}

Coffre posterAuxPortes(const QList<EndpointPorte> &portes, const QByteArray &corps,
                       std::chrono::milliseconds delai, const Annulation *annulation)
{
    for (const EndpointPorte &porte : portes) {
        if (annulation && annulation->annulee())
            break;
        const QUrl url = urlAction(porte);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        const auto echeance = echeanceDe(delai);
        if (const int fd = connecter(url, echeance, annulation); fd >= 0)
            return posterSur(fd, url, porte.token, corps, echeance, annulation, reponseMax);
    }
    return {};
}

} // namespace EchangePorte
