#include "voicecost/AjoutLigne.h"

#include "kit/texte/Graphemes.h"

#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool AjoutLigne::ajouter(const QString &chemin, const QByteArray &octets)
{
    if (octets.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QByteArray ligne = octets;
    ligne.append('\n');
    // One write keeps the line whole against another writer; a short write is finished.
    qsizetype ecrit = 0;
    bool ok = true;
    while (ecrit < ligne.size()) {
        const ssize_t n = ::write(fd, ligne.constData() + ecrit, size_t(ligne.size() - ecrit));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        ecrit += n;
    }
    ::close(fd);
    return ok;
}

QByteArray AjoutLigne::json(const QJsonObject &objet) { return QJsonDocument(objet).toJson(QJsonDocument::Compact); }

QString AjoutLigne::horodatage(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString AjoutLigne::couper(const QString &texte, int max)
{
    return Graphemes::tronquer(texte, max);
}
