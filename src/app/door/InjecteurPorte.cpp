#include "app/door/InjecteurPorte.h"

#include "app/door/DossierPrive.h"
#include "app/door/EndpointsPorte.h"
#include "kit/door/InjectionPorte.h"
#include "kit/door/PorteControle.h"
#include "kit/guide/GuideAgent.h"
#include "kit/shim/OuvertureRoutee.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <toml++/toml.h>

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
    return QDir(PorteControle::dossierSupport())
        .filePath(QStringLiteral("mcp-") + session + QStringLiteral(".json"));
}

QString InjecteurPorte::serveurCodex(const QProcessEnvironment &env)
{
    const QString dossier = env.value(QStringLiteral("CODEX_HOME"));
    const QString chemin =
        (dossier.isEmpty() ? env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.codex")
                           : dossier) +
        QStringLiteral("/config.toml");
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly) || fichier.size() > 4 * 1024 * 1024)
        return InjectionPorte::nomServeur.toString();
    QSet<QString> declares;
    const QByteArray texte = fichier.readAll();
    try {
        const toml::table config = toml::parse(std::string_view(texte.constData(), size_t(texte.size())));
        if (const toml::table *serveurs = config["mcp_servers"].as_table())
            for (const auto &[nom, valeur] : *serveurs)
                declares.insert(QString::fromUtf8(nom.str().data(), qsizetype(nom.str().size())));
    } catch (const toml::parse_error &) {
        // codex refuses the file itself then; the door keeps its own name.
    }
    // Beside a server of the user's own under the door's name, codex would merge the two into
    // one it refuses to start: the door takes a name of its own, and the user's entry stays.
    QString nom = InjectionPorte::nomServeur.toString();
    for (int n = 1; declares.contains(nom); ++n)
        nom = InjectionPorte::nomServeur.toString() + QStringLiteral("-porte") +
              (n > 1 ? u'-' + QString::number(n) : QString());
    return nom;
}

InjecteurPorte::Injection InjecteurPorte::injectionPorte(const QString &idCli, const QString &session,
                                                         const QString &serveur)
{
    if (!m_actif() || !InjectionPorte::parleMCP(idCli))
        return {};
    const auto endpoint = EndpointsPorte::propre();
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
    return {.args = InjectionPorte::arguments(idCli, true, cheminConfig, mcp, url, endpoint->token, session,
                                              serveur.isEmpty() ? InjectionPorte::nomServeur : serveur),
            .env = InjectionPorte::environnement(idCli, true, url, endpoint->token, session)};
}

QMap<QString, QString> InjecteurPorte::injectionGuide(const QString &session, const QString &scene,
                                                      const QString &serveur)
{
    if (!m_actif())
        return {};
    const auto endpoint = EndpointsPorte::propre();
    if (!endpoint)
        return {};
    const QString support = PorteControle::dossierSupport();
    DossierPrive::assurer(support);
    const QString cheminGuide = QDir(support).filePath(GuideAgent::nomFichier(session));
    const QString ctl = cheminBinaireCtl();
    const QString mcp = cheminBinaireMCP();
    // Written now or by an earlier launch of the same session.
    const QString config = QFile::exists(cheminConfigMCP(session)) ? cheminConfigMCP(session) : QString();

    const GuideAgent::Contexte contexte{
        .urlControle = QStringLiteral("http://") + endpoint->host + u':' + QString::number(endpoint->port),
        .binaireCtl = ctl,
        .binaireMCP = mcp,
        .nodeId = session,
        .scene = scene,
        .cheminGuide = cheminGuide,
        .cheminConfigMCP = config,
    };
    const QString guide =
        GuideAgent::markdown(contexte, serveur.isEmpty() ? InjectionPorte::nomServeur.toString() : serveur);
    if (!PorteControle::ecrireFichierPrive(cheminGuide, guide.toUtf8()))
        return {};

    QMap<QString, QString> env{{QStringLiteral("HARLUNE_AGENT_GUIDE"), cheminGuide}};
    if (!ctl.isEmpty())
        env.insert(QStringLiteral("HARLUNECTL"), ctl);
    if (!mcp.isEmpty())
        env.insert(QStringLiteral("HARLUNE_MCP_SERVER"), mcp);
    if (!config.isEmpty())
        env.insert(QStringLiteral("HARLUNE_MCP_CONFIG"), config);
    if (!scene.isEmpty())
        env.insert(QStringLiteral("HARLUNE_SCENE"), scene);
    return env;
}

std::optional<QString> InjecteurPorte::dossierShimOuverture()
{
    if (!m_actif())
        return std::nullopt;
    const QString ctl = cheminBinaireCtl();
    if (ctl.isEmpty())
        return std::nullopt;
    const QString dossier =
        QDir(PorteControle::dossierSupport()).filePath(QString::fromLatin1(OuvertureRoutee::dossierShims));
    QDir().mkpath(dossier);
    const QByteArray script = OuvertureRoutee::script(ctl).toUtf8();
    for (const char *nom : {OuvertureRoutee::nomShim, OuvertureRoutee::nomShimXdg}) {
        const QString chemin = QDir(dossier).filePath(QString::fromLatin1(nom));
        QFile present(chemin);
        const bool aJour = present.open(QIODevice::ReadOnly) && present.readAll() == script;
        present.close();
        if (!aJour && !PorteControle::ecrireFichierPrive(chemin, script))
            return std::nullopt;
        QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
        if (!QFileInfo(chemin).isExecutable())
            return std::nullopt;
    }
    return dossier;
}

void InjecteurPorte::equiper(const QString &idCli, const QString &session, const QString &dossierTravail,
                             QStringList &args, QProcessEnvironment &env)
{
    auto ajouter = [&env](const QMap<QString, QString> &variables) {
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            env.insert(it.key(), it.value());
    };
    const QString serveur = InjectionPorte::forme(idCli) == FormeInjection::tomlPointe
                                ? serveurCodex(env)
                                : InjectionPorte::nomServeur.toString();
    const Injection mcp = injectionPorte(idCli, session, serveur);
    args += mcp.args;
    ajouter(mcp.env);
    if (m_actif()) {
        if (const auto endpoint = EndpointsPorte::propre())
            ajouter(InjectionPorte::envPipe(QStringLiteral("http://") + endpoint->host + u':' +
                                                QString::number(endpoint->port),
                                            endpoint->token, session));
    }
    ajouter(injectionGuide(session, QFileInfo(QDir::cleanPath(dossierTravail)).fileName(),
                           mcp.args.isEmpty() ? QString() : serveur));
    if (const auto shims = dossierShimOuverture()) {
        const QString chemin = env.value(QStringLiteral("PATH"));
        env.insert(QStringLiteral("PATH"), chemin.isEmpty() ? *shims : *shims + u':' + chemin);
        env.insert(QStringLiteral("BROWSER"), *shims + u'/' + QString::fromLatin1(OuvertureRoutee::nomShim));
    }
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
