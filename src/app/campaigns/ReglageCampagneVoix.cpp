#include "campaigns/ReglageCampagneVoix.h"

#include "platform/StateDirectory.h"
#include "shell/AutotestsLancement.h"

#include "kit/texte/Pliage.h"

#include <QDir>
#include <QFileInfo>

namespace ReglageCampagneVoix {

std::optional<QString> chemin(const QProcessEnvironment &env) { return AutotestsLancement::campagneVoix(env); }

bool quitter(const QProcessEnvironment &env) { return AutotestsLancement::campagneQuitter(env); }

QString dossierRapports(const QProcessEnvironment &env)
{
    const QString rapports = Pliage::rognerEspacesTabs(env.value(QStringLiteral("WX_VOIX_CAMPAGNE_RAPPORTS")));
    if (!rapports.isEmpty())
        return rapports;
    QString support = Pliage::rognerEspacesTabs(env.value(QStringLiteral("WX_SUPPORT_DIR")));
    if (support == u'~' || support.startsWith(QStringLiteral("~/")))
        support = env.value(QStringLiteral("HOME"), QDir::homePath()) + support.mid(1);
    // Without WX_SUPPORT_DIR the reports still land beside the cockpit's own files, never in
    // whatever folder the process happened to start in.
    if (support.isEmpty())
        support = StateDirectory::url(env);
    return QDir(support).filePath(QStringLiteral("campagnes"));
}

QString prochainRapport(const QString &dossier, const QString &fournisseur)
{
    QDir().mkpath(dossier);
    const QDir d(dossier);
    // Counting goes on past 999 so that no run ever overwrites an earlier report.
    for (qint64 n = 1;; ++n) {
        const QString candidat =
            d.filePath(QStringLiteral("campagne-voix-") + fournisseur + u'-' + QString::number(n) + QStringLiteral(".md"));
        if (!QFileInfo::exists(candidat))
            return candidat;
    }
}

} // namespace ReglageCampagneVoix
