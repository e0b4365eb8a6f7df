#include "intents/Intents.h"

#include "kit/texte/Pliage.h"

namespace Intents {

QString plier(const QString &texte)
{
    // The kit's folding decomposes "…" into three periods, which would then be deleted: the
    // ellipsis is kept apart and put back as it was.
    const QStringList morceaux = texte.split(u'…');
    QString plie;
    plie.reserve(texte.size());
    for (qsizetype i = 0; i < morceaux.size(); ++i) {
        if (i > 0)
            plie.append(u'…');
        plie.append(Pliage::plier(morceaux[i]));
    }
    return Pliage::enPhrase(plie);
}

} // namespace Intents
