#include "campaigns/RapportsProduit.h"

#include "kit/fichiers/FichierAtomique.h"
#include "kit/texte/Pliage.h"
#include "platform/StateDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace ReglageCampagneProduit {

QString dossierRapports(const QProcessEnvironment &env)
{
    const QString choisi = Pliage::rognerEspaces(env.value(QStringLiteral("WX_SUPPORT_DIR")));
    if (choisi.isEmpty())
        // Not the working folder, which is often "/" for a launched application.
        return StateDirectory::url(env) + QStringLiteral("/campagnes-produit");
    QString base = choisi;
    if (base.startsWith(u'~')) {
        const QString home = env.value(QStringLiteral("HOME"), QDir::homePath());
        base = home + base.mid(1);
    }
    return base + QStringLiteral("/campagnes-produit");
}

QString prochainRapport(const QString &dossier, const QString &mode)
{
    QDir().mkpath(dossier);
    for (qint64 n = 1;; ++n) {
        const QString candidat = dossier + QStringLiteral("/campagne-produit-") + mode + u'-' +
                                 QString::number(n) + QStringLiteral(".md");
        if (!QFileInfo::exists(candidat))
            return candidat;
    }
}

} // namespace ReglageCampagneProduit

namespace LanceurCampagneProduit {

namespace {

void ecrire(const QString &chemin, const QString &texte)
{
    QSaveFile fichier(chemin);
    if (!FichierAtomique::ouvrir(fichier, QIODevice::WriteOnly))
        return;
    fichier.write(texte.toUtf8());
    fichier.commit();
}

} // namespace

QString ecrireRapport(const RapportProduit &rapport, const QProcessEnvironment &env)
{
    const QString md = ReglageCampagneProduit::prochainRapport(ReglageCampagneProduit::dossierRapports(env),
                                                               ModesProduit::toRaw(rapport.mode));
    ecrire(md, rapport.markdown());
    ecrire(md.chopped(2) + QStringLiteral("jsonl"), rapport.jsonl());
    return md;
}

} // namespace LanceurCampagneProduit
