#include "platform/UserDefaults.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QJsonValue>
#include <QMutex>

#include <sys/stat.h>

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

QVariant valeur(const QString &cle, const QVariant &defaut)
{
    struct Poignee {
        QMutex verrou;
        std::unique_ptr<QSettings> reglages;
        QByteArray chemin;
        struct stat vu {};
        bool vuExiste = false;
    };
    // Never destroyed: it only reads, and Qt's settings cache may be gone before our statics.
    static Poignee &p = *new Poignee;
    QMutexLocker garde(&p.verrou);
    if (!p.reglages) {
        p.reglages = ouvrir();
        p.chemin = QFile::encodeName(p.reglages->fileName());
    }
    struct stat st {};
    const bool existe = ::stat(p.chemin.constData(), &st) == 0;
    const bool change = existe != p.vuExiste ||
                        (existe && (st.st_ino != p.vu.st_ino || st.st_size != p.vu.st_size ||
                                    st.st_mtim.tv_sec != p.vu.st_mtim.tv_sec || st.st_mtim.tv_nsec != p.vu.st_mtim.tv_nsec));
    if (change) {
        p.reglages->sync();
        p.vu = st;
        p.vuExiste = existe;
    }
    return p.reglages->value(cle, defaut);
}

} // namespace UserDefaults
