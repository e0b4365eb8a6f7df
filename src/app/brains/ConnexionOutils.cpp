#include "brains/ConnexionOutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ConnexionOutils {

namespace {

bool uneVariable(const QProcessEnvironment &env, std::initializer_list<const char *> noms)
{
    for (const char *nom : noms)
        if (!env.value(QString::fromLatin1(nom)).trimmed().isEmpty())
            return true;
    return false;
}

QJsonObject objetJson(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 8 * 1024 * 1024)
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

bool claudeConnecte(const QProcessEnvironment &env, const QString &accueil)
{
    if (uneVariable(env, {"ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "CLAUDE_CODE_OAUTH_TOKEN",
                          "CLAUDE_CODE_USE_BEDROCK", "CLAUDE_CODE_USE_VERTEX"}))
        return true;
    const QString config = env.value(QStringLiteral("CLAUDE_CONFIG_DIR"), accueil + QStringLiteral("/.claude"));
    if (QFileInfo(config + QStringLiteral("/.credentials.json")).isFile())
        return true;
    // A key or a token claude is told to use through its own settings.
    const QJsonObject reglages = objetJson(config + QStringLiteral("/settings.json"));
    if (reglages.contains(QStringLiteral("apiKeyHelper")))
        return true;
    const QJsonObject envReglages = reglages.value(QStringLiteral("env")).toObject();
    for (const char *nom : {"ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "CLAUDE_CODE_OAUTH_TOKEN"})
        if (!envReglages.value(QString::fromLatin1(nom)).toString().isEmpty())
            return true;
    for (const QString &etat : {accueil + QStringLiteral("/.claude.json"), config + QStringLiteral("/.claude.json")}) {
        const QJsonObject o = objetJson(etat);
        if (o.contains(QStringLiteral("oauthAccount")) || o.contains(QStringLiteral("primaryApiKey")))
            return true;
    }
    return false;
}

bool codexConnecte(const QProcessEnvironment &env, const QString &accueil)
{
    if (uneVariable(env, {"OPENAI_API_KEY", "CODEX_API_KEY"}))
        return true;
    const QString dossier = env.value(QStringLiteral("CODEX_HOME"), accueil + QStringLiteral("/.codex"));
    if (QFileInfo(dossier + QStringLiteral("/auth.json")).isFile())
        return true;
    // A provider of the user's own carries its own key.
    QFile config(dossier + QStringLiteral("/config.toml"));
    if (!config.open(QIODevice::ReadOnly) || config.size() > 1024 * 1024)
        return false;
    static const QRegularExpression fournisseur(QStringLiteral("^\\s*model_provider\\s*="),
                                                QRegularExpression::MultilineOption);
    return fournisseur.match(QString::fromUtf8(config.readAll())).hasMatch();
}

} // namespace

QMap<QString, QString> environnementReglagesClaude(const QMap<QString, QString> &env, const QString &accueil)
{
    const QString config =
        env.value(QStringLiteral("CLAUDE_CONFIG_DIR"), accueil + QStringLiteral("/.claude"));
    const QJsonObject variables =
        objetJson(config + QStringLiteral("/settings.json")).value(QStringLiteral("env")).toObject();
    QMap<QString, QString> r;
    static const QRegularExpression nom(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        if (!nom.match(it.key()).hasMatch())
            continue;
        const QJsonValue v = it.value();
        if (v.isString())
            r.insert(it.key(), v.toString());
        else if (v.isBool())
            r.insert(it.key(), v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else if (v.isDouble())
            r.insert(it.key(), QString::number(v.toDouble(), 'g', 17));
    }
    return r;
}

bool connecte(const QString &brainId, const QProcessEnvironment &env, const QString &accueil)
{
    if (brainId == QLatin1String("claude"))
        return claudeConnecte(env, accueil);
    if (brainId == QLatin1String("codex"))
        return codexConnecte(env, accueil);
    return true;
}

} // namespace ConnexionOutils
