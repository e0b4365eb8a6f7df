#include "kit/door/PorteControle.h"

#include "kit/fichiers/FichierAtomique.h"
#include "kit/socle/Porte.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace PorteControle {

// The reading side is the companions' own, so that the cockpit writes its endpoint files
// exactly where they look.

namespace {

EndpointPorte versQt(const SoclePorte::Endpoint &e)
{
    return {QString::fromStdString(e.host), e.pid, e.port, QString::fromStdString(e.token)};
}

} // namespace

QString dossierSupport()
{
    return QString::fromStdString(SoclePorte::dossierSupport());
}

QString dossierTemporaire()
{
    return QString::fromStdString(SoclePorte::dossierTemporaire());
}

QString cheminEndpoint()
{
    return QString::fromStdString(SoclePorte::cheminEndpoint());
}

std::optional<EndpointPorte> lireEndpoint()
{
    const auto endpoint = SoclePorte::lireEndpoint();
    return endpoint ? std::optional(versQt(*endpoint)) : std::nullopt;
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
    return QString::fromStdString(SoclePorte::dossierPortes());
}

QList<EndpointPorte> portesVivantes()
{
    QList<EndpointPorte> portes;
    for (const SoclePorte::Endpoint &e : SoclePorte::portesVivantes())
        portes.append(versQt(e));
    return portes;
}

bool processusVivant(qint64 pid)
{
    return SoclePorte::processusVivant(pid);
}

std::expected<void, QString> ecrireFichierPrive(const QString &chemin, const QByteArray &contenu)
{
    const QFileInfo info(chemin);
    if (!QDir().mkpath(info.absolutePath()))
        return std::unexpected(QStringLiteral("Impossible de créer le dossier %1.").arg(info.absolutePath()));
    QSaveFile fichier(chemin);
    if (!FichierAtomique::ouvrir(fichier, QIODevice::WriteOnly))
        return std::unexpected(
            QStringLiteral("Impossible d'écrire %1 : %2.").arg(chemin, fichier.errorString()));
    if (!fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fichier.cancelWriting();
        return std::unexpected(QStringLiteral("Impossible de protéger %1.").arg(chemin));
    }
    if (fichier.write(contenu) != contenu.size() || !fichier.commit())
        return std::unexpected(
            QStringLiteral("Impossible d'écrire %1 : %2.").arg(chemin, fichier.errorString()));
    return {};
}

std::expected<void, QString> ecrireEndpoint(const EndpointPorte &endpoint)
{
    return ecrireFichierPrive(cheminEndpoint(), endpoint.versJSON());
}

} // namespace PorteControle
