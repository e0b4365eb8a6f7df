#include "intents/PreConfiance.h"

#include "kit/door/InjectionPorte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>

namespace PreConfiance {

namespace {

// The file a path names, through its symbolic links, so that a linked file is replaced and
// the link kept.
QString fichierReel(const QString &chemin)
{
    QString courant = chemin;
    for (int i = 0; i < 16; ++i) {
        const QFileInfo info(courant);
        if (!info.isSymLink())
            return courant;
        courant = info.symLinkTarget();
    }
    return courant;
}

std::optional<QByteArray> lire(const QString &chemin, bool &lisible)
{
    lisible = true;
    QFile f(chemin);
    if (!QFileInfo::exists(chemin))
        return std::nullopt;
    if (!f.open(QIODevice::ReadOnly)) {
        lisible = false;
        return std::nullopt;
    }
    return f.readAll();
}

// Replaces the file at once; an existing file keeps its mode, a new one is the owner's only.
bool ecrire(const QString &chemin, const QByteArray &octets)
{
    const bool existait = QFileInfo::exists(chemin);
    const QFile::Permissions mode =
        existait ? QFileInfo(chemin).permissions() : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(mode);
    if (f.write(octets) != octets.size())
        return false;
    return f.commit();
}

// The tool rewrites its own file while it runs: the edit is made on what is there just
// before replacing it, and made again when the file moved in between.
template <class Edition> bool remplacer(const QString &chemin, Edition edition)
{
    for (int essai = 0; essai < 4; ++essai) {
        bool lisible = true;
        const std::optional<QByteArray> avant = lire(chemin, lisible);
        if (!lisible)
            return false;
        const std::optional<QByteArray> apres = edition(avant);
        if (!apres)
            return false;
        bool relisible = true;
        if (lire(chemin, relisible) != avant || !relisible)
            continue;
        return ecrire(chemin, *apres);
    }
    return false;
}

} // namespace

std::optional<QByteArray> jsonAvecConfiance(const std::optional<QByteArray> &contenu, const QString &chemin)
{
    QJsonObject racine;
    if (contenu && !contenu->isEmpty()) {
        QJsonParseError erreur;
        const QJsonDocument doc = QJsonDocument::fromJson(*contenu, &erreur);
        if (erreur.error != QJsonParseError::NoError || !doc.isObject())
            return std::nullopt;
        racine = doc.object();
    }
    QJsonObject projets = racine.value(QStringLiteral("projects")).toObject();
    QJsonObject entree = projets.value(chemin).toObject();
    const QJsonValue drapeau = entree.value(QStringLiteral("hasTrustDialogAccepted"));
    if (drapeau.isBool() && drapeau.toBool())
        return std::nullopt;
    entree.insert(QStringLiteral("hasTrustDialogAccepted"), true);
    projets.insert(chemin, entree);
    racine.insert(QStringLiteral("projects"), projets);
    return QJsonDocument(racine).toJson(QJsonDocument::Indented);
}

std::optional<QString> tomlAvecConfiance(const QString &texte, const QString &chemin)
{
    // The key as a TOML basic string with every control character escaped: a folder name
    // holding a line feed can never write a table of its own.
    const QString entete = QStringLiteral("[projects.") + InjectionPorte::tomlChaine(chemin) + u']';
    if (texte.contains(entete))
        return std::nullopt;
    QString resultat = texte;
    if (!resultat.isEmpty() && !resultat.endsWith(u'\n'))
        resultat += u'\n';
    resultat += u'\n' + entete + QStringLiteral("\ntrust_level = \"trusted\"\n");
    return resultat;
}

bool accorder(const AgentCLI &cli, const QString &dossier, const QString &home)
{
    const QString chemin = QDir::cleanPath(QDir(dossier).absolutePath());
    if (cli.id == u"claude") {
        const QString fichier = fichierReel(home + QStringLiteral("/.claude.json"));
        return remplacer(fichier, [&](const std::optional<QByteArray> &avant) { return jsonAvecConfiance(avant, chemin); });
    }
    if (cli.id == u"codex") {
        if (!QFileInfo(home + QStringLiteral("/.codex")).isDir())
            return false;
        const QString fichier = fichierReel(home + QStringLiteral("/.codex/config.toml"));
        return remplacer(fichier, [&](const std::optional<QByteArray> &avant) -> std::optional<QByteArray> {
            auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString texte = decodeur.decode(avant.value_or(QByteArray()));
            if (decodeur.hasError())
                return std::nullopt;
            const auto nouveau = tomlAvecConfiance(texte, chemin);
            if (!nouveau)
                return std::nullopt;
            return nouveau->toUtf8();
        });
    }
    return false;
}

} // namespace PreConfiance
