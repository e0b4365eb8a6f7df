#include "terminals/SessionsLocales.h"

#include "platform/UserDefaults.h"
#include <QFileInfo>

#include <QSettings>

namespace SessionsLocales {

bool activees(const QSettings &reglages)
{
    const QVariant v = reglages.value(QLatin1String(cleReglage));
    return v.typeId() != QMetaType::Bool || v.toBool();
}

bool activees()
{
    return activees(*UserDefaults::ouvrir());
}

std::optional<QString> cheminTmux(const QMap<QString, QString> &env,
                                  const std::function<bool(const QString &)> &existe)
{
    for (const QString &dossier : env.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts)) {
        const QString candidat =
            dossier.endsWith(u'/') ? dossier + QStringLiteral("tmux") : dossier + QStringLiteral("/tmux");
        if (existe(candidat))
            return candidat;
    }
    const QString repli = QStringLiteral("/opt/homebrew/bin/tmux");
    if (existe(repli))
        return repli;
    return std::nullopt;
}

std::optional<QString> cheminTmux(const QMap<QString, QString> &env)
{
    return cheminTmux(env, [](const QString &chemin) {
        const QFileInfo info(chemin);
        return info.isFile() && info.isExecutable();
    });
}

QStringList arguments(const QString &nom, const QString &binaire, const QStringList &arguments)
{
    return QStringList{QStringLiteral("new"), QStringLiteral("-A"), QStringLiteral("-s"), nom, binaire} +
           arguments;
}

} // namespace SessionsLocales
