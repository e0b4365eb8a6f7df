#include "voice/JournalVoixLocale.h"

#include "platform/StateDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThreadPool>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JournalVoixLocale {

namespace {

constexpr qint64 tailleMax = 1000000;

// One thread, so lines are written in the order of the calls.
QThreadPool &file()
{
    static QThreadPool pool;
    static const bool un = (pool.setMaxThreadCount(1), true);
    Q_UNUSED(un);
    return pool;
}

QString coupe(const QString &texte)
{
    if (texte.size() <= 400)
        return texte;
    return texte.left(400) + QStringLiteral("…");
}

void archiverSiPlein(const QString &fichier)
{
    const QFileInfo info(fichier);
    if (!info.exists() || info.size() <= tailleMax)
        return;
    const QString archive = fichier + QStringLiteral(".old");
    QFile::remove(archive);
    QFile::rename(fichier, archive);
}

void ajouter(const QString &fichier, const QByteArray &ligne)
{
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    archiverSiPlein(fichier);
    // Created 0600 from the first byte: no window in which another user could read it.
    const int fd =
        ::open(QFile::encodeName(fichier).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    qsizetype ecrit = 0;
    while (ecrit < ligne.size()) {
        const ssize_t n = ::write(fd, ligne.constData() + ecrit, size_t(ligne.size() - ecrit));
        if (n <= 0)
            break;
        ecrit += n;
    }
    ::close(fd);
}

} // namespace

QString chemin()
{
    return StateDirectory::url() + QStringLiteral("/voix-locale.jsonl");
}

void ecrire(QJsonObject objet)
{
    objet.insert("t", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    QByteArray ligne = QJsonDocument(objet).toJson(QJsonDocument::Compact) + '\n';
    file().start([fichier = chemin(), ligne = std::move(ligne)] { ajouter(fichier, ligne); });
}

void attendreEcritures()
{
    file().waitForDone();
}

void statut(const QString &texte)
{
    ecrire({{"evt", "statut"}, {"message", coupe(texte)}});
}

void erreur(const QString &contexte, const QString &message)
{
    ecrire({{"evt", "erreur"}, {"contexte", contexte}, {"message", coupe(message)}});
}

void permissions(const QString &reconnaissance, const QString &micro)
{
    ecrire({{"evt", "permissions"}, {"reconnaissance", reconnaissance}, {"micro", micro}});
}

void modele(const QString &etat, const std::optional<QString> &detail)
{
    QJsonObject o{{"evt", "modele"}, {"etat", etat}};
    if (detail)
        o.insert("detail", coupe(*detail));
    ecrire(o);
}

void fin(const QString &moteur, std::optional<double> secondesAudio, int caracteres)
{
    QJsonObject o{{"evt", "fin"}, {"moteur", moteur}, {"caracteres", caracteres}};
    if (secondesAudio)
        o.insert("audio_s", std::round(*secondesAudio * 10.0) / 10.0);
    ecrire(o);
}

} // namespace JournalVoixLocale
