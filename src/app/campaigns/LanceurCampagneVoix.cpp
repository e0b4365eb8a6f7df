#include "campaigns/LanceurCampagneVoix.h"

#include "campaigns/RapportCampagneVoix.h"
#include "campaigns/ReglageCampagneVoix.h"

#include <QSaveFile>

namespace LanceurCampagneVoix {

namespace {

// Write failures are not the campaign's verdict: they are left out of it.
void ecrire(const QString &chemin, const QString &texte)
{
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(texte.toUtf8());
    f.commit();
}

} // namespace

QString ecrireRapport(const RapportCampagne &rapport, const QProcessEnvironment &env)
{
    const QString md = ReglageCampagneVoix::prochainRapport(ReglageCampagneVoix::dossierRapports(env), rapport.fournisseur);
    const QString base = md.chopped(3); // ".md"
    ecrire(md, rapport.markdown());
    ecrire(base + QStringLiteral(".jsonl"), rapport.jsonl());
    if (!rapport.trames.isEmpty())
        ecrire(base + QStringLiteral("-trames.jsonl"), rapport.trames.join(u'\n') + u'\n');
    return md;
}

} // namespace LanceurCampagneVoix
