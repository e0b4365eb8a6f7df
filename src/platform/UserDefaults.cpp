#include "platform/UserDefaults.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace UserDefaults {

namespace {

bool lire(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray octets = device.readAll();
    if (octets.trimmed().isEmpty())
        return true;
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject racine = doc.object();
    for (auto it = racine.begin(); it != racine.end(); ++it)
        map.insert(it.key(), it.value().toVariant());
    return true;
}

bool ecrire(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject racine;
    for (auto it = map.begin(); it != map.end(); ++it)
        racine.insert(it.key(), QJsonValue::fromVariant(it.value()));
    return device.write(QJsonDocument(racine).toJson(QJsonDocument::Indented)) >= 0;
}

} // namespace

QSettings::Format format()
{
    static const QSettings::Format f = QSettings::registerFormat(QStringLiteral("json"), lire, ecrire);
    return f;
}

std::unique_ptr<QSettings> ouvrir()
{
    return std::make_unique<QSettings>(format(), QSettings::UserScope, QStringLiteral("Wexmoor"),
                                       QStringLiteral("Wexmoor"));
}

} // namespace UserDefaults
