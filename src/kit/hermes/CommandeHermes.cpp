#include "kit/hermes/CommandeHermes.h"

#include "kit/ssh/CommandeSSH.h"

#include <QStringList>

namespace CommandeHermes {

namespace {

using CommandeSSH::guillemeter;

// Login shells of hosts often leave out the folders where hermes gets installed.
const QString prefixePATH =
    QStringLiteral("PATH=\"$PATH:$HOME/.local/bin:/opt/homebrew/bin:/usr/local/bin\"");

QString envelopper(const QString &script)
{
    return QStringLiteral("sh -c ") + guillemeter(prefixePATH + u' ' + script);
}

// Finds the executable, or reports code 127 with the host's name and stops.
QString recherche()
{
    return QStringList{
        QStringLiteral("H="),
        QStringLiteral("for c in \"$HOME/.local/bin/hermes\" \"$HOME/.hermes/hermes-agent/venv/bin/hermes\" "
                       "\"/opt/homebrew/bin/hermes\" \"/usr/local/bin/hermes\"; do"),
        QStringLiteral("[ -x \"$c\" ] && H=\"$c\" && break"),
        QStringLiteral("done"),
        QStringLiteral("[ -n \"$H\" ] || H=$(command -v hermes 2>/dev/null)"),
        QStringLiteral(
            "[ -n \"$H\" ] || { printf \"__HARLUNE__ec=127;sid=;err=hermes introuvable sur %s\\n\" "
            "\"$(uname -n)\"; exit 0; }"),
        QStringLiteral("A="),
        QStringLiteral(
            "[ \"$(uname -s)\" = Darwin ] && command -v arch >/dev/null 2>&1 && A=\"arch -arm64\""),
    }
        .join(u'\n');
}

// One hermes run: its output flows through, its error output feeds the sentinel.
QString tour(const QString &arguments, const QString &sid)
{
    return QStringList{
        QStringLiteral("E=$(mktemp 2>/dev/null) || E=/tmp/harlune-$$"),
        QStringLiteral("$A \"$H\" ") + arguments + QStringLiteral(" 2>\"$E\""),
        QStringLiteral("c=$?"),
        QStringLiteral("s=$(grep -m1 \"^session_id:\" \"$E\" 2>/dev/null | sed \"s/^session_id:[ ]*//\")"),
        QStringLiteral("e=$(grep -v \"^session_id:\" \"$E\" 2>/dev/null | tail -n 4 | tr \"\\n\" \"|\")"),
        QStringLiteral("rm -f \"$E\""),
        QStringLiteral("printf \"__HARLUNE__ec=%s;sid=%s;err=%s\\n\" \"$c\" \"") + sid +
            QStringLiteral("\" \"$e\""),
    }
        .join(u'\n');
}

} // namespace

QString distanteAvecMeta(const QString &texte, const QString &conversation)
{
    const QString arguments = QStringLiteral("chat -Q --continue ") + guillemeter(conversation) +
                              QStringLiteral(" -q ") + guillemeter(texte);
    return envelopper(
        QStringList{recherche(), tour(arguments, QStringLiteral("$s")), QStringLiteral("exit 0")}.join(
            u'\n'));
}

QString creerEtBaptiser(const QString &texte, const QString &conversation)
{
    return envelopper(QStringList{
        recherche(),
        tour(QStringLiteral("chat -Q -q ") + guillemeter(texte), QStringLiteral("$s")),
        QStringLiteral("S1=\"$s\""),
        QStringLiteral("[ \"$c\" = 0 ] && [ -n \"$S1\" ] || exit 0"),
        tour(QStringLiteral("sessions rename \"$S1\" ") + guillemeter(conversation), QStringLiteral("$S1")),
        QStringLiteral("exit 0"),
    }
                          .join(u'\n'));
}

} // namespace CommandeHermes
