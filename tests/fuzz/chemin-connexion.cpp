// What a login shell prints when asked for its PATH, greetings of its profiles included, read
// into the folders an agent tool is looked for in. Whatever it prints, those are absolute
// folders, each once, none empty nor holding the separator, and none without the mark.
#include "Octets.h"

#include "kit/agents/RechercheOutil.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    const QByteArray sortie = Octets::vue(data, taille).toByteArray();
    const std::optional<QStringList> dossiers = RechercheOutil::cheminDeSortie(sortie);
    if (!dossiers)
        return 0;
    if (!sortie.contains("@wx-path@"))
        std::abort();
    for (qsizetype i = 0; i < dossiers->size(); ++i) {
        const QString &d = dossiers->at(i);
        if (d.isEmpty() || !QDir::isAbsolutePath(d) || d.contains(u':') || d.contains(u'\n') ||
            dossiers->indexOf(d) != i)
            std::abort();
    }
    return 0;
}
