#include "memory/FichierTexte.h"

#include "kit/fichiers/FichierAtomique.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace FichierTexte {

std::optional<QString> lireUtf8(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(fichier.readAll());
    if (decodeur.hasError() || fichier.error() != QFileDevice::NoError)
        return std::nullopt;
    return texte;
}

bool ecrireAtomique(const QString &chemin, const QString &texte)
{
    QSaveFile fichier(chemin);
    if (!FichierAtomique::ouvrir(fichier, QIODevice::WriteOnly))
        return false;
    const QByteArray octets = texte.toUtf8();
    if (fichier.write(octets) != octets.size()) {
        fichier.cancelWriting();
        return false;
    }
    return fichier.commit();
}

bool creerAtomique(const QString &chemin, const QString &texte, bool *pris)
{
    if (pris)
        *pris = false;
    const QByteArray cible = QFile::encodeName(chemin);
    QByteArray modele = cible + ".tmp-XXXXXX";
    const int fd = ::mkstemp(modele.data());
    if (fd < 0)
        return false;
    const QByteArray octets = texte.toUtf8();
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::write(fd, octets.constData() + fait, size_t(octets.size() - fait));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        fait += n;
    }
    const bool ecrit = fait == octets.size();
    ::fchmod(fd, 0644);
    ::close(fd);
    // link() refuses an existing name, so two writers can never replace each other's file.
    bool cree = false;
    if (ecrit) {
        cree = ::link(modele.constData(), cible.constData()) == 0;
        if (!cree && pris)
            *pris = errno == EEXIST;
    }
    ::unlink(modele.constData());
    return cree;
}

QString uneLigne(const QString &valeur)
{
    QString ligne = valeur;
    ligne.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : ligne) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case 0x85:
        case 0x2028:
        case 0x2029:
            c = u' ';
            break;
        default:
            break;
        }
    }
    return ligne;
}

QString sansDieses(const QString &ligne)
{
    qsizetype debut = 0;
    qsizetype fin = ligne.size();
    while (debut < fin && (ligne[debut] == u'#' || ligne[debut] == u' '))
        ++debut;
    while (fin > debut && (ligne[fin - 1] == u'#' || ligne[fin - 1] == u' '))
        --fin;
    return ligne.mid(debut, fin - debut);
}

} // namespace FichierTexte
