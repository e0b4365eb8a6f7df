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
    // $2 names the owner-only file holding the program's environment: a tmux server gives
    // a new pane its own environment, not the client's, so the file is how this terminal's
    // variables (its node id, the door's token) reach the program, without ever passing
    // through a command line. It is read once, then removed.
    return QStringLiteral(
        "t=$1; f=$2; shift 2\n"
        "if [ -n \"$f\" ] && [ -r \"$f\" ]; then . \"$f\"; rm -f \"$f\"; fi\n"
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

QStringList argumentsIndicatif(const QString &nom, const QString &indicatif)
{
    return {QStringLiteral("set"), QStringLiteral("-t"), nom, QLatin1String(optionIndicatif),
            echapperPointVirgule(indicatif)};
}

QStringList argumentsAvecSortie(const QString &tmux, const QString &nom, const QString &binaire,
                                const QStringList &arguments, const QString &fichierEnv, const QString &indicatif)
{
    const QStringList programme{QStringLiteral("-c"), scriptSortie(), QStringLiteral("wexmoor"), tmux,
                                fichierEnv,           binaire};
    // The card is the whole window: no status line of tmux's own in it. Set on this session
    // only, so the user's own tmux sessions keep theirs.
    const QStringList sansStatut{QStringLiteral(";"),      QStringLiteral("set"), QStringLiteral("-t"), nom,
                                 QStringLiteral("status"), QStringLiteral("off")};
    // The card's emulator draws 24-bit colours: this client tells tmux so, for itself only.
    QStringList resultat = QStringList{QStringLiteral("-T"), QStringLiteral("RGB")} +
                           SessionsLocales::arguments(nom, QStringLiteral("/bin/sh"), programme + arguments) + sansStatut;
    if (!indicatif.isEmpty())
        resultat += QStringList{QStringLiteral(";")} + argumentsIndicatif(nom, indicatif);
    return resultat;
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
        if (it.key() == u"TMUX" || it.key() == u"TMUX_PANE" || it.key().startsWith(QStringLiteral("HARLUNE_")))
            continue;
        client.insert(it.key(), it.value());
    }
    return client;
}

} // namespace SessionsLocales
