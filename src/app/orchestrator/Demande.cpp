#include "orchestrator/Demande.h"

#include "intents/PhraseIntents.h"
#include "kit/texte/Pliage.h"
#include "voice/ParoleReelle.h"

#include <QRegularExpression>

Demande Demande::depuis(const QString &brut)
{
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    Demande d;
    d.brut = brut;
    d.texte = ParoleReelle::homophonesCuits(ParoleReelle::sansDisfluences(brut)).trimmed();
    d.plie = Pliage::plier(d.texte);
    d.normal = d.plie.trimmed();
    d.lower = d.texte.toLower();
    d.phrase = Intents::phraseDe(d.texte, d.plie);
    d.mots = int(d.texte.split(blancs, Qt::SkipEmptyParts).size());
    return d;
}
