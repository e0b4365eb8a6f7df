#include "shell/I18nCatalog.h"

#include "shell/ModuleResources.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace I18nCatalog {

namespace {

Catalogue lireFichier(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return lire(f.readAll());
}

// The shell's catalogue, then each subsystem's own (src/app/<folder>/i18n/*.xcstrings), so that
// subsystems add their texts without all editing one file. The shell's entry wins a clash.
Catalogue charger()
{
    Catalogue catalogue;
    if (const auto chemin = ModuleResources::url(QStringLiteral("Localizable"), QStringLiteral("xcstrings")))
        catalogue = lireFichier(*chemin);
    const QStringList autres = QDir(QStringLiteral(":/wexmoor/i18n")).entryList({QStringLiteral("*.xcstrings")}, QDir::Files, QDir::Name);
    for (const QString &nom : autres) {
        const Catalogue c = lireFichier(QStringLiteral(":/wexmoor/i18n/") + nom);
        for (auto it = c.begin(); it != c.end(); ++it)
            if (!catalogue.contains(it.key()))
                catalogue.insert(it.key(), it.value());
    }
    return catalogue;
}

} // namespace

Catalogue lire(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return {};
    const QJsonValue strings = doc.object().value(QStringLiteral("strings"));
    if (!strings.isObject())
        return {};
    Catalogue catalogue;
    const QJsonObject entrees = strings.toObject();
    for (auto it = entrees.begin(); it != entrees.end(); ++it) {
        const QJsonValue localisations = it.value().toObject().value(QStringLiteral("localizations"));
        if (!localisations.isObject())
            continue;
        QHash<QString, QString> textes;
        const QJsonObject parLangue = localisations.toObject();
        for (auto l = parLangue.begin(); l != parLangue.end(); ++l) {
            const QJsonValue valeur = l.value().toObject().value(QStringLiteral("stringUnit")).toObject().value(QStringLiteral("value"));
            if (valeur.isString())
                textes.insert(l.key(), valeur.toString());
        }
        if (!textes.isEmpty())
            catalogue.insert(it.key(), textes);
    }
    return catalogue;
}

std::optional<QString> value(const QString &cle, const QString &langue)
{
    static std::mutex verrou;
    static std::optional<Catalogue> cache;
    std::lock_guard garde(verrou);
    if (!cache)
        cache = charger();
    const auto entree = cache->constFind(cle);
    if (entree == cache->cend())
        return std::nullopt;
    const auto texte = entree->constFind(langue);
    if (texte == entree->cend())
        return std::nullopt;
    return *texte;
}

} // namespace I18nCatalog
