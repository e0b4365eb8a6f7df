#include "mcp/MCPServerConfig.h"

#include "integrations/EnvFile.h"
#include "integrations/Secrets.h"
#include "kit/texte/OrdreTexte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <pwd.h>

namespace {

const QString ouvrant = QStringLiteral("${");

QProcessEnvironment environnementDe(const MCPServerConfig::Sources &sources)
{
    return sources.environnement.value_or(QProcessEnvironment::systemEnvironment());
}

// Reads a name's value for one call: the secrets first, then the cockpit's environment.
class Valeurs {
public:
    explicit Valeurs(const MCPServerConfig::Sources &sources)
        : fichier(EnvFile::load()), environnement(environnementDe(sources))
    {
    }
    QString valeur(const QString &nom) const
    {
        if (auto secret = Secrets::resolve(nom, fichier))
            return *secret;
        return environnement.value(nom);
    }
    bool present(const QString &nom) const
    {
        return Secrets::resolve(nom, fichier).has_value() || environnement.contains(nom);
    }
    const QProcessEnvironment &env() const { return environnement; }

private:
    EnvFile fichier;
    QProcessEnvironment environnement;
};

// A value that is exactly one reference: "${", a name, "}" (whatever the name holds).
std::optional<QString> referenceEntiere(const QString &valeur)
{
    if (valeur.size() >= 3 && valeur.startsWith(ouvrant) && valeur.endsWith(u'}'))
        return valeur.sliced(2, valeur.size() - 3);
    return std::nullopt;
}

// Every name referenced in an argument, from the left; an unterminated "${" ends the scan.
QStringList nomsReferences(const QString &arg)
{
    QStringList noms;
    qsizetype depuis = 0;
    for (;;) {
        const qsizetype debut = arg.indexOf(ouvrant, depuis);
        if (debut < 0)
            break;
        const qsizetype fin = arg.indexOf(u'}', debut + 2);
        if (fin < 0)
            break;
        noms.append(arg.sliced(debut + 2, fin - debut - 2));
        depuis = fin + 1;
    }
    return noms;
}

QString developper(QString arg, const Valeurs &valeurs)
{
    // A value may hold references of its own, so each pass starts again from the left;
    // a value that names itself, directly or not, stops after a bounded number of passes.
    for (int passe = 0; passe < MCPServerConfig::expansionsMax; ++passe) {
        const qsizetype debut = arg.indexOf(ouvrant);
        if (debut < 0)
            break;
        const qsizetype fin = arg.indexOf(u'}', debut + 2);
        if (fin < 0)
            break;
        arg.replace(debut, fin - debut + 1, valeurs.valeur(arg.sliced(debut + 2, fin - debut - 2)));
    }
    return arg;
}

// The arguments a server fills from its own environment: mcp-remote reads ${NAME} in the
// value of each --header from its environment. A key given there stays out of the child's
// command line, which any local user can read in /proc.
QList<bool> remplisParLeServeur(const QStringList &args)
{
    QList<bool> remplis(args.size(), false);
    if (!args.contains(QStringLiteral("mcp-remote")))
        return remplis;
    for (qsizetype i = 1; i < args.size(); ++i)
        remplis[i] = args[i - 1] == u"--header";
    return remplis;
}

QString developperTilde(const QString &commande)
{
    if (!commande.startsWith(u'~'))
        return commande;
    const qsizetype barre = commande.indexOf(u'/');
    const QString utilisateur = commande.sliced(1, (barre < 0 ? commande.size() : barre) - 1);
    const QString reste = barre < 0 ? QString() : commande.sliced(barre);
    if (utilisateur.isEmpty())
        return QDir::homePath() + reste;
    const QByteArray nom = utilisateur.toLocal8Bit();
    if (const passwd *pw = ::getpwnam(nom.constData()); pw && pw->pw_dir)
        return QString::fromLocal8Bit(pw->pw_dir) + reste;
    return commande;
}

template<typename Valeur>
std::optional<QList<Valeur>> tableauDe(const QJsonValue &v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<Valeur> liste;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString())
            return std::nullopt;
        liste.append(e.toString());
    }
    return liste;
}

QStringList textes(const QJsonValue &v)
{
    return tableauDe<QString>(v).value_or(QStringList{});
}

QMap<QString, QString> dictionnaire(const QJsonValue &v)
{
    if (!v.isObject())
        return {};
    QMap<QString, QString> m;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it->isString())
            return {};
        m.insert(it.key(), it->toString());
    }
    return m;
}

} // namespace

QStringList MCPServerConfig::dossiersCommandes()
{
    return {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
            QStringLiteral("/bin"), QDir::homePath() + QStringLiteral("/.local/bin")};
}

QString MCPServerConfig::cheminEnfant()
{
    return QStringLiteral("/usr/bin:/bin:/usr/local/bin:/opt/homebrew/bin:") + QDir::homePath() +
           QStringLiteral("/.local/bin");
}

bool MCPServerConfig::heritee(const QString &variable)
{
    // What the reference MCP clients pass on, and the locale: never the cockpit's vendor keys.
    static const QStringList noms{QStringLiteral("HOME"),  QStringLiteral("LOGNAME"), QStringLiteral("PATH"),
                                  QStringLiteral("SHELL"), QStringLiteral("TERM"),    QStringLiteral("USER"),
                                  QStringLiteral("LANG"),  QStringLiteral("TMPDIR")};
    return noms.contains(variable) || variable.startsWith(QStringLiteral("LC_"));
}

QString MCPServerConfig::resolvedCommand() const
{
    if (command.startsWith(u'/') || command.startsWith(u'~'))
        return developperTilde(command);
    for (const QString &dossier : dossiersCommandes()) {
        const QFileInfo candidat(dossier + u'/' + command);
        if (candidat.isFile() && candidat.isExecutable())
            return candidat.filePath();
    }
    return command;
}

QStringList MCPServerConfig::resolvedArgs(const Sources &sources) const
{
    const Valeurs valeurs(sources);
    const QList<bool> remplis = remplisParLeServeur(args);
    QStringList resultat;
    resultat.reserve(args.size());
    for (qsizetype i = 0; i < args.size(); ++i)
        resultat.append(remplis[i] ? args[i] : developper(args[i], valeurs));
    return resultat;
}

QMap<QString, QString> MCPServerConfig::resolvedEnv(const Sources &sources) const
{
    const Valeurs valeurs(sources);
    QMap<QString, QString> resultat;
    const QProcessEnvironment &base = valeurs.env();
    for (const QString &nom : base.keys())
        if (heritee(nom))
            resultat.insert(nom, base.value(nom));
    resultat.insert(QStringLiteral("PATH"), cheminEnfant());
    resultat.insert(QStringLiteral("HOME"), QDir::homePath());
    // What the server fills in its own arguments; the entries below, as written, win.
    const QList<bool> remplis = remplisParLeServeur(args);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (!remplis[i])
            continue;
        for (const QString &nom : nomsReferences(args[i]))
            if (const QString valeur = developper(ouvrant + nom + u'}', valeurs); !valeur.isEmpty())
                resultat.insert(nom, valeur);
    }
    for (auto it = env.cbegin(); it != env.cend(); ++it) {
        const auto reference = referenceEntiere(it.value());
        const QString valeur = reference ? valeurs.valeur(*reference) : it.value();
        if (!valeur.isEmpty())
            resultat.insert(it.key(), valeur);
    }
    return resultat;
}

QStringList MCPServerConfig::missingKeys(const Sources &sources) const
{
    const Valeurs valeurs(sources);
    QStringList manquantes;
    for (const QString &valeur : env)
        if (const auto nom = referenceEntiere(valeur); nom && !valeurs.present(*nom))
            manquantes.append(*nom);
    for (const QString &arg : args)
        for (const QString &nom : nomsReferences(arg))
            if (!valeurs.present(nom))
                manquantes.append(nom);
    return manquantes;
}

namespace MCPConfigFile {

QString chemin()
{
    return EnvFile::dossierTravail() + QStringLiteral("/mcp.json");
}

QList<MCPServerConfig> load()
{
    QFile fichier(chemin());
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return parser(fichier.readAll());
}

QList<MCPServerConfig> parser(const QByteArray &contenu)
{
    const QJsonDocument doc = QJsonDocument::fromJson(contenu);
    if (!doc.isObject())
        return {};
    const QJsonValue serveurs = doc.object().value(QStringLiteral("servers"));
    if (!serveurs.isObject())
        return {};
    const QJsonObject entrees = serveurs.toObject();
    for (const QJsonValue &entree : entrees)
        if (!entree.isObject())
            return {};
    QList<MCPServerConfig> liste;
    for (auto it = entrees.begin(); it != entrees.end(); ++it) {
        const QJsonObject e = it->toObject();
        const QJsonValue commande = e.value(QStringLiteral("command"));
        if (!commande.isString() || commande.toString().isEmpty())
            continue;
        liste.append(MCPServerConfig{
            .name = it.key(),
            .command = commande.toString(),
            .args = textes(e.value(QStringLiteral("args"))),
            .env = dictionnaire(e.value(QStringLiteral("env"))),
            .guardedTools = textes(e.value(QStringLiteral("guarded"))),
            .readTools = textes(e.value(QStringLiteral("read"))),
            .disabled = e.value(QStringLiteral("disabled")).toBool(false),
        });
    }
    std::stable_sort(liste.begin(), liste.end(),
                     [](const MCPServerConfig &a, const MCPServerConfig &b) { return OrdreTexte::avant(a.name, b.name); });
    return liste;
}

} // namespace MCPConfigFile
