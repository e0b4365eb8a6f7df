#include "platform/UserDefaults.h"

#include "kit/fichiers/FichierPrive.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <mutex>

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
    auto reglages = std::make_unique<QSettings>(format(), QSettings::UserScope, QStringLiteral("Wexmoor"),
                                                QStringLiteral("Wexmoor"));
    // The settings hold names, folders and phrases the user chose. Qt's writer keeps the
    // permissions of the file it replaces, so an owner-only file stays one.
    static std::once_flag prive;
    std::call_once(prive, [&reglages] {
        FichierPrive::assurerDossier(QFileInfo(reglages->fileName()).absolutePath());
        FichierPrive::preparer(reglages->fileName());
    });
    return reglages;
}

QVariant valeur(const QString &cle)
{
    // What the file was when it was last read: a rewrite (Qt replaces the file) changes it.
    struct Empreinte {
        bool existe = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t taille = 0;
        timespec modifie{};
        bool operator==(const Empreinte &a) const
        {
            return existe == a.existe && dev == a.dev && ino == a.ino && taille == a.taille &&
                   modifie.tv_sec == a.modifie.tv_sec && modifie.tv_nsec == a.modifie.tv_nsec;
        }
    };
    static std::mutex mutex;
    static std::optional<Empreinte> lue;
    static QHash<QString, QVariant> valeurs;
    static const QByteArray chemin = QFile::encodeName(ouvrir()->fileName());

    struct stat st {};
    Empreinte maintenant;
    if (::stat(chemin.constData(), &st) == 0)
        maintenant = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    std::lock_guard verrou(mutex);
    if (lue != maintenant) {
        // Read from the file itself: Qt's own cache of it trusts size and millisecond date, and
        // keeps an old text when the file is replaced by one of the same size within that time.
        QSettings::SettingsMap lues;
        QFile fichier(QFile::decodeName(chemin));
        if (maintenant.existe && fichier.open(QIODevice::ReadOnly))
            lire(fichier, lues);
        valeurs.clear();
        for (auto it = lues.cbegin(); it != lues.cend(); ++it)
            valeurs.insert(it.key(), it.value());
        lue = maintenant;
    }
    return valeurs.value(cle);
}

} // namespace UserDefaults
