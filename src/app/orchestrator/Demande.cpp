#include "orchestrator/Demande.h"

#include "intents/OutilsGrammaire.h"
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
    const QString &t = d.texte;
    d.plie.reserve(t.size());
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype debut = i;
        const bool blanc = t.at(i).isSpace();
        bool simple = true;
        for (; i < t.size() && t.at(i).isSpace() == blanc; ++i)
            simple = simple && t.at(i) == u' ';
        // Plain spaces fold to themselves.
        const QString morceau = t.mid(debut, i - debut);
        QString plie = blanc && simple ? morceau : Pliage::plier(morceau);
        d.plie += plie;
        if (!blanc)
            d.morceaux.append({morceau, debut, i, std::move(plie)});
    }
    d.normal = d.plie.trimmed();
    d.lower = t.toLower();
    d.sansMarques = Intents::outils::sansDiacritiques(d.lower);
    d.unPourUn = Intents::outils::replierUnPourUn(t);
    d.phrase = Intents::phraseDe(t, d.plie);
    d.mots = int(t.split(blancs, Qt::SkipEmptyParts).size());
    return d;
}
