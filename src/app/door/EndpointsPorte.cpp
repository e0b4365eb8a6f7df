#include "app/door/EndpointsPorte.h"

#include "app/door/DossierPrive.h"
#include "kit/door/PorteControle.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace EndpointsPorte {

namespace {

// Two cockpits stopping or starting at once must not interleave their rewrites of the
// shared file.
class Verrou {
public:
    Verrou()
    {
        const QByteArray chemin = QFile::encodeName(QDir(PorteControle::dossierSupport()).filePath(QStringLiteral(".porte-commande.lock")));
        m_fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~Verrou()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Verrou(const Verrou &) = delete;
    Verrou &operator=(const Verrou &) = delete;

private:
    int m_fd = -1;
};

std::optional<EndpointPorte> lire(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    return EndpointPorte::depuisJSON(fichier.readAll());
}

bool meme(const std::optional<EndpointPorte> &present, const EndpointPorte &endpoint)
{
    return present && present->pid == endpoint.pid && present->port == endpoint.port &&
           present->token == endpoint.token;
}

// The newest endpoint of a cockpit still running; the files of dead ones go.
std::optional<EndpointPorte> plusRecentVivant()
{
    std::optional<EndpointPorte> choisi;
    QDateTime quand;
    const QFileInfoList fichiers =
        QDir(dossier()).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : fichiers) {
        const auto endpoint = lire(info.filePath());
        if (!endpoint || !PorteControle::processusVivant(endpoint->pid)) {
            QFile::remove(info.filePath());
            continue;
        }
        if (!choisi || info.lastModified() > quand) {
            choisi = endpoint;
            quand = info.lastModified();
        }
    }
    return choisi;
}

} // namespace

QString dossier()
{
    return PorteControle::dossierPortes();
}

QString cheminPropre(qint64 pid)
{
    return QDir(dossier()).filePath(QString::number(pid) + QStringLiteral(".json"));
}

std::expected<void, QString> publier(const EndpointPorte &endpoint)
{
    DossierPrive::assurer(PorteControle::dossierSupport());
    DossierPrive::assurer(dossier());
    const Verrou verrou;
    if (auto propre = PorteControle::ecrireFichierPrive(cheminPropre(endpoint.pid), endpoint.versJSON()); !propre)
        return propre;
    return PorteControle::ecrireEndpoint(endpoint);
}

void retirer(const EndpointPorte &endpoint)
{
    const Verrou verrou;
    const QString chemin = cheminPropre(endpoint.pid);
    if (meme(lire(chemin), endpoint))
        QFile::remove(chemin);
    if (!meme(PorteControle::lireEndpoint(), endpoint))
        return;
    if (const auto suivant = plusRecentVivant())
        PorteControle::ecrireEndpoint(*suivant);
    else
        QFile::remove(PorteControle::cheminEndpoint());
}

std::optional<EndpointPorte> propre()
{
    return lire(cheminPropre(QCoreApplication::applicationPid()));
}

} // namespace EndpointsPorte
