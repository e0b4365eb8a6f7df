#include "kit/door/InjectionPorte.h"

#include "kit/json/EcrivainJSON.h"

#include <QJsonArray>

namespace InjectionPorte {

namespace {

constexpr QStringView idCodex = u"codex";

QString reglage(QStringView serveur, QStringView cle, const QString &valeur)
{
    return QStringLiteral("mcp_servers.") + serveur.toString() + u'.' + cle.toString() + u'=' + valeur;
}

} // namespace

const QStringList &idsMCP()
{
    static const QStringList ids{QStringLiteral("claude"), QStringLiteral("codex")};
    return ids;
}

std::optional<FormeInjection> forme(const QString &idCli)
{
    if (!parleMCP(idCli))
        return std::nullopt;
    return idCli == idCodex ? FormeInjection::tomlPointe : FormeInjection::fichierJSON;
}

bool parleMCP(const QString &idCli)
{
    return idsMCP().contains(idCli);
}

QString drapeauConfig(const QString &)
{
    return QStringLiteral("--mcp-config");
}

QString tomlChaine(const QString &texte)
{
    QString resultat;
    resultat.reserve(texte.size() + 2);
    resultat.append(u'"');
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            resultat.append(QStringLiteral("\\\\"));
        else if (u == u'"')
            resultat.append(QStringLiteral("\\\""));
        else if (u == u'\n')
            resultat.append(QStringLiteral("\\n"));
        else if (u == u'\t')
            resultat.append(QStringLiteral("\\t"));
        else if (u < 0x20 || u == 0x7f)
            resultat.append(QStringLiteral("\\u") + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper());
        else
            resultat.append(c);
    }
    resultat.append(u'"');
    return resultat;
}

QMap<QString, QString> envPipe(const QString &url, const QString &token, const QString &nodeId)
{
    QMap<QString, QString> env;
    if (!url.isEmpty())
        env.insert(variableURL.toString(), url);
    if (!token.isEmpty())
        env.insert(variableToken.toString(), token);
    if (!nodeId.isEmpty())
        env.insert(variableNodeId.toString(), nodeId);
    return env;
}

QMap<QString, QString> environnement(const QString &idCli, bool actif, const QString &url, const QString &token,
                                     const QString &nodeId)
{
    if (!actif || !parleMCP(idCli))
        return {};
    return envPipe(url, token, nodeId);
}

QJsonObject configJSON(const QString &binaireMCP, const QString &url, const QString &token, const QString &nodeId)
{
    QJsonObject env;
    const QMap<QString, QString> variables = envPipe(url, token, nodeId);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        env.insert(it.key(), it.value());
    const QJsonObject serveur{{QStringLiteral("command"), binaireMCP},
                              {QStringLiteral("args"), QJsonArray()},
                              {QStringLiteral("env"), env}};
    return QJsonObject{{QStringLiteral("mcpServers"), QJsonObject{{nomServeur.toString(), serveur}}}};
}

QByteArray configLigne(const QString &binaireMCP, const QString &url, const QString &token, const QString &nodeId)
{
    return EcrivainJSON::ecrire(configJSON(binaireMCP, url, token, nodeId), EcrivainJSON::Mise::indentee)
        .value_or(QByteArrayLiteral("{}"));
}

QStringList arguments(const QString &idCli, bool actif, const QString &cheminConfig,
                      const QString &binaireMCP, const QString &url, const QString &token,
                      const QString &nodeId, QStringView serveur)
{
    if (!actif || !parleMCP(idCli))
        return {};
    if (idCli == idCodex) {
        if (binaireMCP.isEmpty())
            return {};
        QStringList args{QStringLiteral("-c"), reglage(serveur, u"command", tomlChaine(binaireMCP))};
        if (!url.isEmpty())
            args << QStringLiteral("-c")
                 << reglage(serveur, QStringLiteral("env.") + variableURL.toString(), tomlChaine(url));
        // codex hands the listed variables from its own environment to the server, so the
        // token never shows on a command line.
        if (!token.isEmpty())
            args << QStringLiteral("-c")
                 << reglage(serveur, u"env_vars", u'[' + tomlChaine(variableToken.toString()) + u']');
        if (!nodeId.isEmpty())
            args << QStringLiteral("-c")
                 << reglage(serveur, QStringLiteral("env.") + variableNodeId.toString(), tomlChaine(nodeId));
        return args;
    }
    if (cheminConfig.isEmpty())
        return {};
    return {drapeauConfig(idCli), cheminConfig};
}

} // namespace InjectionPorte
