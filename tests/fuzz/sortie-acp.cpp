// What an agent driven over the Agent Client Protocol writes on its output, cut into lines
// and parsed as the engine's reading thread does, one read after the other: whatever the cuts,
// each complete line no longer than the bound that holds a JSON object must come once, in
// order, and the unfinished line held never passes the bound. Each object is then read as an
// update. The first byte picks the longest line held, the second the size of the reads.
#include "Octets.h"

#include "app/transcripts/MoteurACP.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille < 2)
        return 0;
    const qint64 ligneMax = 1 + data[0] % 128;
    const qsizetype pas = 1 + data[1];
    const QByteArrayView contenu = Octets::vue(data + 2, taille - 2);

    // What a reader that held every line would deliver.
    QList<QJsonObject> attendus;
    for (qsizetype debut = 0, bout; (bout = contenu.indexOf('\n', debut)) >= 0; debut = bout + 1) {
        const QByteArrayView ligne = contenu.sliced(debut, bout - debut);
        if (ligne.isEmpty() || ligne.size() > ligneMax)
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(ligne.toByteArray());
        if (doc.isObject())
            attendus.push_back(doc.object());
    }

    DecoupeACP decoupe(ligneMax);
    QList<QJsonObject> recus;
    for (qsizetype i = 0; i < contenu.size(); i += pas) {
        decoupe.couper(contenu.sliced(i, std::min(pas, contenu.size() - i)).toByteArray(),
                       [&](QJsonObject &&o, qsizetype octets) {
                           if (octets <= 0 || octets > ligneMax)
                               std::abort();
                           recus.push_back(std::move(o));
                       });
        if (decoupe.retenue() > ligneMax)
            std::abort();
    }
    if (recus != attendus)
        std::abort();
    for (const QJsonObject &o : recus)
        (void)LecteurACP::lire(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return 0;
}
