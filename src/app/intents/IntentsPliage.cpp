#include "intents/Intents.h"
#include "intents/PhraseIntents.h"

#include "kit/texte/Pliage.h"

namespace Intents {

namespace {

// Characters the kit's folding would decompose into others that the grammar reads: "…" into
// three periods, which would then be deleted, and a number that is no ASCII digit ("½", "²")
// into digits, which would read as a number the user did not say. They are kept, only in
// lower case.
bool gardeTelQuel(QChar c)
{
    return c == u'…' || (c.isNumber() && c.unicode() > 0x7f);
}

} // namespace

QString plier(const QString &texte)
{
    QString plie;
    plie.reserve(texte.size());
    qsizetype debut = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (!gardeTelQuel(texte.at(i)))
            continue;
        plie.append(Pliage::plier(texte.mid(debut, i - debut)));
        plie.append(QString(texte.at(i)).toCaseFolded());
        debut = i + 1;
    }
    plie.append(Pliage::plier(texte.mid(debut)));
    return Pliage::enPhrase(plie);
}

QString phraseDe(const QString &texte, const QString &plieKit)
{
    for (const QChar c : texte)
        if (gardeTelQuel(c))
            return plier(texte);
    return Pliage::enPhrase(plieKit);
}

} // namespace Intents
