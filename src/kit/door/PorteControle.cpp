#include "kit/door/PorteControle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <limits>
#include <signal.h>

namespace PorteControle {

QString dossierSupport()
{
    QString donnees = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (donnees.isEmpty())
        donnees = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(donnees).filePath(QStringLiteral("Harlune"));
}

QString cheminEndpoint()
{
    return QDir(dossierSupport()).filePath(QStringLiteral("porte-commande.json"));
}

std::optional<EndpointPorte> lireEndpoint()
{
    QFile fichier(cheminEndpoint());
    if (QFileInfo(fichier).isDir() || !fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    return EndpointPorte::depuisJSON(fichier.readAll());
}

std::optional<EndpointPorte> lireEndpointVivant()
{
    const QList<EndpointPorte> portes = portesVivantes();
    if (portes.isEmpty())
        return std::nullopt;
    return portes.front();
}

QString dossierPortes()
{
    return QDir(dossierSupport()).filePath(QStringLiteral("portes"));
}

QList<EndpointPorte> portesVivantes()
{
    QList<EndpointPorte> portes;
    const auto ajouter = [&](const std::optional<EndpointPorte> &endpoint) {
        if (endpoint && processusVivant(endpoint->pid) && !portes.contains(*endpoint))
            portes.append(*endpoint);
    };
    ajouter(lireEndpoint());
    // The shared file names the cockpit started last; when that one was killed, it still
    // names it, and an older cockpit may be running.
    const QFileInfoList fichiers =
        QDir(dossierPortes()).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time);
    for (const QFileInfo &info : fichiers) {
        QFile fichier(info.filePath());
        if (fichier.open(QIODevice::ReadOnly))
            ajouter(EndpointPorte::depuisJSON(fichier.readAll()));
    }
    return portes;
}

bool processusVivant(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

std::expected<void, QString> ecrireFichierPrive(const QString &chemin, const QByteArray &contenu)
{
    const QFileInfo info(chemin);
    if (!QDir().mkpath(info.absolutePath()))
        return std::unexpected(QStringLiteral("Impossible de créer le dossier %1.").arg(info.absolutePath()));
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return std::unexpected(QStringLiteral("Impossible d'écrire %1 : %2.").arg(chemin, fichier.errorString()));
    if (!fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fichier.cancelWriting();
        return std::unexpected(QStringLiteral("Impossible de protéger %1.").arg(chemin));
    }
    if (fichier.write(contenu) != contenu.size() || !fichier.commit())
        return std::unexpected(QStringLiteral("Impossible d'écrire %1 : %2.").arg(chemin, fichier.errorString()));
    return {};
}

std::expected<void, QString> ecrireEndpoint(const EndpointPorte &endpoint)
{
    return ecrireFichierPrive(cheminEndpoint(), endpoint.versJSON());
}

} // namespace PorteControle
