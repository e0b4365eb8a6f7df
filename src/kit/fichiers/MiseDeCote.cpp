#include "kit/fichiers/MiseDeCote.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace MiseDeCote {

QString nomDeCote(const QString &fichier, const QDateTime &quand)
{
    return fichier + QStringLiteral(".illisible-") +
           quand.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

std::optional<QString> mettreDeCote(const QString &fichier, const QDateTime &quand)
{
    const QByteArray source = QFile::encodeName(fichier);
    const QString base = nomDeCote(fichier, quand);
    for (int n = 1; n < 1000; ++n) {
        const QString nom = n == 1 ? base : base + u'-' + QString::number(n);
        const QByteArray cible = QFile::encodeName(nom);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, cible.constData(), RENAME_NOREPLACE) == 0) {
            ::chmod(cible.constData(), S_IRUSR | S_IWUSR);
            return nom;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace MiseDeCote
