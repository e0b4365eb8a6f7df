// A workbook dropped in the hold: the reader takes a file, so each input is written to one.
#include "Octets.h"

#include "app/hold/XLSXReader.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    static QTemporaryDir dossier(Octets::dossierRapide() + QStringLiteral("/wx-fuzz-xlsx-XXXXXX"));
    const QString chemin = dossier.filePath(QStringLiteral("classeur.xlsx"));
    {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(taille));
    }
    const auto classeur = XLSXReader::read(chemin);
    if (classeur)
        (void)classeur->nonEmptySheets();
    else
        (void)classeur.error().description();
    return 0;
}
