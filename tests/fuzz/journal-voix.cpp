// The realtime voice journal as the voice settings read it back (a file the cockpit appends to,
// that anything of the user may have cut or filled), its text for the clipboard, and the names
// and addresses a local model's download is checked against. The first byte picks the reader.
#include "Octets.h"

#include "app/voice/ModelesLocaux.h"
#include "app/voicecost/JournalVoixRealtime.h"

#include <QFile>
#include <QUrl>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    static const QString chemin =
        Octets::dossierRapide() + QStringLiteral("/fuzz-journal-voix-%1.jsonl").arg(::getpid());
    if (taille == 0)
        return 0;
    const QByteArrayView octets = Octets::vue(data + 1, taille - 1);
    switch (data[0] % 3) {
    case 0: {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(octets.data(), octets.size());
        f.close();
        (void)JournalVoixRealtime::etat(QUrl::fromLocalFile(chemin).toString());
        (void)JournalVoixRealtime::pourLePressePapiers(QUrl::fromLocalFile(chemin).toString());
        break;
    }
    case 1:
        (void)DiagnosticJournalVoix::pourLePressePapiers(QString::fromUtf8(octets), 1 + data[0]);
        break;
    default:
        for (const QByteArrayView ligne : Octets::lignes(octets)) {
            const QString texte = QString::fromUtf8(ligne);
            (void)ModelesLocaux::nomSur(texte);
            (void)ModelesLocaux::adresseSure(QUrl(texte));
        }
        break;
    }
    return 0;
}
