#include "memory/FichierTexte.h"

#include "kit/fichiers/EcritureSansLien.h"

#include <QFile>
#include <QStringDecoder>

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
    return EcritureSansLien::ecrire(chemin, texte.toUtf8(), 0644).has_value();
}

bool creerAtomique(const QString &chemin, const QString &texte, bool *pris)
{
    using R = EcritureSansLien::Refus;
    const auto cree = EcritureSansLien::creer(chemin, texte.toUtf8(), 0644);
    // A link or someone else's file holds the name as a file would: the caller takes another.
    if (pris)
        *pris = !cree && (cree.error() == R::pris || cree.error() == R::lien ||
                          cree.error() == R::autreProprietaire || cree.error() == R::pasFichier);
    return cree.has_value();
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
