// The settings file as Qt's settings object reads it through the cockpit's JSON format.
#include "Octets.h"

#include "platform/UserDefaults.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    static QTemporaryDir dossier(Octets::dossierRapide() + QStringLiteral("/wx-fuzz-reglages-XXXXXX"));
    static int numero = 0;
    // A new name each time: Qt keeps what it read of a file it has already seen.
    const QString chemin = dossier.filePath(QStringLiteral("Wexmoor-%1.json").arg(numero++));
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(taille));
    }
    {
        QSettings reglages(chemin, UserDefaults::format());
        for (const QString &cle : reglages.allKeys())
            (void)reglages.value(cle);
    }
    QFile::remove(chemin);
    return 0;
}
