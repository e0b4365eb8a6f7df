// Files an agent writes or brings back from its host, read as the cockpit reads them: a text
// file, a document shown and edited on the canvas, a preview (text, or a table cut at its
// separator), the first bytes and whole image of a fetched file, a HEIC picture. The first
// byte picks the reader and the table's separator.
#include "Octets.h"

#include "app/aviary/ApercuFichier.h"
#include "app/aviary/MoteurDocuments.h"
#include "app/hosts/ImagesBecquee.h"
#include "app/memory/FichierTexte.h"

#include <QFile>
#include <QUrl>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    static const QString chemin =
        Octets::dossierRapide() + QStringLiteral("/fuzz-fichiers-lus-%1.txt").arg(::getpid());
    if (taille == 0)
        return 0;
    const QByteArrayView octets = Octets::vue(data + 1, taille - 1);
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(octets.data(), octets.size());
    }
    const QUrl url = QUrl::fromLocalFile(chemin);
    static const QChar separateurs[] = {u',', u';', u'\t', u'|'};
    switch (data[0] % 5) {
    case 0:
        (void)FichierTexte::lireUtf8(chemin);
        break;
    case 1:
        (void)MoteurDocuments::lire(url);
        (void)MoteurDocuments::lireDocument(url);
        break;
    case 2:
        (void)ApercuFichier::charger(url);
        (void)ApercuFichier::lireTexte(url);
        break;
    case 3:
        (void)TableCSV::lire(QString::fromUtf8(octets), separateurs[(data[0] >> 3) % 4],
                             1 + (data[0] >> 5) * 40);
        break;
    default:
        (void)ImagesBecquee::entete(chemin);
        (void)ImagesBecquee::lireImage(chemin);
        (void)ImagesBecquee::decoderHeic(octets.toByteArray());
        break;
    }
    return 0;
}
