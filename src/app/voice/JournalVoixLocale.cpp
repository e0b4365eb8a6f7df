#include "voice/JournalVoixLocale.h"

#include "platform/StateDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JournalVoixLocale {

namespace {

std::mutex verrou;

QString coupe(const QString &texte, bool points)
{
    if (texte.size() <= 400)
        return texte;
    return texte.left(400) + (points ? QStringLiteral("…") : QString());
}

} // namespace

QString chemin()
{
    return StateDirectory::url() + QStringLiteral("/voix-locale.jsonl");
}

void ecrire(QJsonObject objet)
{
    objet.insert("t", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    const QByteArray ligne = QJsonDocument(objet).toJson(QJsonDocument::Compact) + '\n';
    const QString fichier = chemin();
    const std::lock_guard garde(verrou);
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    // Created 0600 from the first byte: no window in which another user could read it.
    const int fd = ::open(QFile::encodeName(fichier).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                          0600);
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

void statut(const QString &texte)
{
    ecrire({{"evt", "statut"}, {"message", coupe(texte, true)}});
}

void erreur(const QString &contexte, const QString &message)
{
    ecrire({{"evt", "erreur"}, {"contexte", contexte}, {"message", coupe(message, false)}});
}

void permissions(const QString &reconnaissance, const QString &micro)
{
    ecrire({{"evt", "permissions"}, {"reconnaissance", reconnaissance}, {"micro", micro}});
}

void modele(const QString &etat, const std::optional<QString> &detail)
{
    QJsonObject o{{"evt", "modele"}, {"etat", etat}};
    if (detail)
        o.insert("detail", coupe(*detail, false));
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
