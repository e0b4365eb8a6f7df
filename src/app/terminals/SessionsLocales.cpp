#include "terminals/SessionsLocales.h"

#include "platform/UserDefaults.h"
#include <QFileInfo>

#include <QSettings>

namespace {

// tmux takes a final ";" as a command separator and "\\;" as a plain ";".
QString echapperPointVirgule(const QString &mot)
{
    return mot.endsWith(u';') ? mot.chopped(1) + QStringLiteral("\\;") : mot;
}

// The sh around a program in tmux: $1 is tmux, the rest the program and its arguments.
// tmux's own record of a dead pane (remain-on-exit, #{pane_dead_status}) is not used:
// Debian's tmux may miss the pane's SIGCHLD while it updates utmp, and the pane then
// stays dead with no status and no end.
QString scriptSortie()
{
    // With job control the program has the terminal to itself, as if tmux ran it: its
    // own process group gets Ctrl+C, Ctrl+\ and Ctrl+Z, and tmux names the window and
    // reads the folder after it. A stopped program is resumed at once, as tmux does.
    // sh re-raises a Ctrl+C that killed its job; the trap, not inherited, keeps it alive.
    // 128 + n is the shell's word for a death by signal n (n at most 64); a higher status
    // can only be the program's own.
    return QStringLiteral(
        "t=$1; shift\n"
        "trap : INT\n"
        "set -m\n"
        "\"$@\"\n"
        "s=$?\n"
        "while jobs %% >/dev/null 2>&1; do fg >/dev/null 2>&1; s=$?; done\n"
        "if [ \"$s\" -ne 0 ] && [ -n \"$TMUX_PANE\" ] &&\n"
        "  [ \"$(\"$t\" display-message -p -t \"$TMUX_PANE\" '#{session_windows}:#{window_panes}' "
        "2>/dev/null)\" = 1:1 ]\n"
        "then\n"
        "  if [ \"$s\" -gt 128 ] && [ \"$s\" -le 192 ]; then fin='kill -KILL $$'; else fin=\"exit $s\"; fi\n"
        "  \"$t\" detach-client -s \"$TMUX_PANE\" -E \"exec '/bin/sh' -c '$fin'\" 2>/dev/null\n"
        "fi\n"
        "exit \"$s\"");
}

} // namespace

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
        resultat.push_back(echapperPointVirgule(mot));
    return resultat;
}

QStringList argumentsAvecSortie(const QString &tmux, const QString &nom, const QString &binaire,
                                const QStringList &arguments)
{
    return SessionsLocales::arguments(
        nom, QStringLiteral("/bin/sh"),
        QStringList{QStringLiteral("-c"), scriptSortie(), QStringLiteral("wexmoor"), tmux, binaire} +
            arguments);
}

} // namespace SessionsLocales
