#include "app/door/InjecteurPorte.h"

#include "app/door/DossierPrive.h"
#include "kit/door/InjectionPorte.h"
#include "kit/door/PorteControle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString compagnon(const char *variable, const QString &nom)
{
    const QString impose = qEnvironmentVariable(variable);
    if (!impose.isEmpty())
        return impose;
    const QFileInfo voisin(QDir(QCoreApplication::applicationDirPath()).filePath(nom));
    return voisin.isFile() && voisin.isExecutable() ? voisin.filePath() : QString();
}

} // namespace

InjecteurPorte::InjecteurPorte(std::function<bool()> actif) : m_actif(std::move(actif)) {}

QString InjecteurPorte::cheminBinaireMCP()
{
    return compagnon("HARLUNE_MCP_BIN", QStringLiteral("harlune-mcp"));
}

QString InjecteurPorte::cheminBinaireCtl()
{
    return compagnon("HARLUNECTL_BIN", QStringLiteral("harlunectl"));
}

QString InjecteurPorte::cheminConfigMCP(const QString &session)
{
    return QDir(PorteControle::dossierSupport()).filePath(QStringLiteral("mcp-") + session + QStringLiteral(".json"));
}

InjecteurPorte::Injection InjecteurPorte::injectionPorte(const QString &idCli, const QString &session)
{
    if (!m_actif() || !InjectionPorte::parleMCP(idCli))
        return {};
    const auto endpoint = PorteControle::lireEndpoint();
    if (!endpoint)
        return {};
    const QString mcp = cheminBinaireMCP();
    if (mcp.isEmpty())
        return {};
    const QString url = QStringLiteral("http://") + endpoint->host + u':' + QString::number(endpoint->port);

    QString cheminConfig;
    if (InjectionPorte::forme(idCli) == FormeInjection::fichierJSON) {
        DossierPrive::assurer(PorteControle::dossierSupport());
        cheminConfig = cheminConfigMCP(session);
        const QByteArray texte = InjectionPorte::configLigne(mcp, url, endpoint->token, session);
        if (!PorteControle::ecrireFichierPrive(cheminConfig, texte))
            return {};
        m_ecrits.insert(session);
    }
    return {.args = InjectionPorte::arguments(idCli, true, cheminConfig, mcp, url, endpoint->token, session),
            .env = InjectionPorte::environnement(idCli, true, url, endpoint->token, session)};
}

void InjecteurPorte::oublierSession(const QString &session)
{
    if (m_ecrits.remove(session))
        QFile::remove(cheminConfigMCP(session));
}

void InjecteurPorte::oublierTout()
{
    for (const QString &session : std::as_const(m_ecrits))
        QFile::remove(cheminConfigMCP(session));
    m_ecrits.clear();
}
