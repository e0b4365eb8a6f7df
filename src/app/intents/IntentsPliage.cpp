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
    QString sortie;
    sortie.reserve(plie.size());
    bool blanc = true; // so that no space leads
    for (const QChar c : plie) {
        switch (c.unicode()) {
        case u'\u2019':
        case u'\'':
        case u'-':
        case u'_':
            blanc = true;
            continue;
        case u'?':
        case u'!':
        case u'.':
        case u',':
        case u';':
        case u':':
        case u'\u00AB':
        case u'\u00BB':
        case u'"':
            continue;
        default:
            break;
        }
        if (c.isSpace()) {
            blanc = true;
            continue;
        }
        if (blanc && !sortie.isEmpty())
            sortie.append(u' ');
        blanc = false;
        sortie.append(c);
    }
    return sortie;
}

} // namespace Intents
