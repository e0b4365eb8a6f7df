#include "terminals/ShellNu.h"

#include "kit/texte/Pliage.h"

#include <pwd.h>
#include <unistd.h>

namespace ShellNu {

QString chemin(const QMap<QString, QString> &env)
{
    const QString shell = Pliage::rognerEspaces(env.value(QStringLiteral("SHELL")));
    if (!shell.isEmpty())
        return shell;
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_shell && *pw->pw_shell)
        return QString::fromLocal8Bit(pw->pw_shell);
    return QStringLiteral("/bin/bash");
}

} // namespace ShellNu
