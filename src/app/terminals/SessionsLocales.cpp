#include "terminals/SessionsLocales.h"

#include "kit/ssh/EnveloppeTmux.h"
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
    QStringList resultat{QStringLiteral("new"), QStringLiteral("-A"), QStringLiteral("-s")};
    for (const QString &mot : QStringList{nom, binaire} + arguments)
        resultat.push_back(CommandeSSH::echapperFinDeCommande(mot));
    return resultat;
}

QStringList argumentsIndicatif(const QString &nom, const QString &indicatif)
{
    return {QStringLiteral("set"), QStringLiteral("-t"), nom, QLatin1String(optionIndicatif),
            CommandeSSH::echapperFinDeCommande(indicatif)};
}

QStringList argumentsAvecSortie(const QString &tmux, const QString &nom, const QString &binaire,
                                const QStringList &arguments, const QString &fichierEnv,
                                const QString &indicatif, const QStringList &serveur)
{
    const QStringList programme{
        QStringLiteral("-c"), EnveloppeTmux::script(), QStringLiteral("wexmoor"), tmux, fichierEnv, binaire};
    // The card is the whole window: no status line of tmux's own in it. Set on this session
    // only, so the user's own tmux sessions keep theirs.
    const QStringList sansStatut{QStringLiteral(";"),      QStringLiteral("set"), QStringLiteral("-t"), nom,
                                 QStringLiteral("status"), QStringLiteral("off")};
    // The card's emulator draws 24-bit colours: this client tells tmux so, for itself only.
    QStringList resultat = QStringList{QStringLiteral("-T"), QStringLiteral("RGB")} + serveur +
                           SessionsLocales::arguments(nom, QStringLiteral("/bin/sh"), programme + arguments) +
                           sansStatut;
    if (!indicatif.isEmpty())
        resultat += QStringList{QStringLiteral(";")} + argumentsIndicatif(nom, indicatif);
    return resultat + EnveloppeTmux::siDejaFinie(nom, QStringList{tmux} + serveur);
}

} // namespace SessionsLocales

namespace SessionsLocales {

namespace {

bool nomDeVariable(const QString &nom)
{
    if (nom.isEmpty() || nom[0].isDigit())
        return false;
    return std::all_of(nom.begin(), nom.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

QString guillemets(const QString &mot)
{
    QString t = mot;
    t.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + t + u'\'';
}

const QStringList &variablesDuPanneau()
{
    static const QStringList noms{QStringLiteral("TERM"), QStringLiteral("TMUX"), QStringLiteral("TMUX_PANE"),
                                  QStringLiteral("COLORTERM")};
    return noms;
}

} // namespace

QByteArray fichierEnvironnement(const QMap<QString, QString> &env)
{
    QString texte = QStringLiteral("set -- /usr/bin/env -i");
    for (auto it = env.cbegin(); it != env.cend(); ++it) {
        if (!nomDeVariable(it.key()) || variablesDuPanneau().contains(it.key()))
            continue;
        texte += u' ' + guillemets(it.key() + u'=' + it.value());
    }
    texte += QStringLiteral(" \"TERM=${TERM:-xterm-256color}\" ${TMUX:+\"TMUX=$TMUX\"}"
                            " ${TMUX_PANE:+\"TMUX_PANE=$TMUX_PANE\"} \"$@\"\n");
    return texte.toUtf8();
}

QMap<QString, QString> environnementClient(const QMap<QString, QString> &env)
{
    QMap<QString, QString> client;
    for (auto it = env.cbegin(); it != env.cend(); ++it) {
        if (it.key() == u"TMUX" || it.key() == u"TMUX_PANE" ||
            it.key().startsWith(QStringLiteral("HARLUNE_")))
            continue;
        client.insert(it.key(), it.value());
    }
    return client;
}

} // namespace SessionsLocales
