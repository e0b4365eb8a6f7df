#include "kit/ssh/PreConfianceDistante.h"

#include "kit/door/InjectionPorte.h"
#include "kit/ssh/CommandeSSH.h"

namespace PreConfianceDistante {

namespace {

// The document is parsed and written by python, never pieced together by the shell, so
// a folder name with quotes or backslashes stays valid JSON; it replaces the file through
// a temporary file in the same folder so an interrupted write never truncates it.
const QString programmeClaude = QStringLiteral(R"PY(import json, os, stat, sys, tempfile
p, f = sys.argv[1], os.path.realpath(sys.argv[2])
if os.path.isfile(f):
    try:
        with open(f, encoding="utf-8") as h:
            d = json.load(h)
    except Exception:
        sys.exit(0)
    if not isinstance(d, dict):
        sys.exit(0)
    mode = stat.S_IMODE(os.stat(f).st_mode)
    neuf = False
elif os.path.lexists(f):
    sys.exit(0)
else:
    d, mode, neuf = {}, 0o600, True
projets = d.setdefault("projects", {})
if not isinstance(projets, dict):
    sys.exit(0)
entree = projets.setdefault(p, {})
if not isinstance(entree, dict):
    sys.exit(0)
if entree.get("hasTrustDialogAccepted") is True:
    sys.exit(0)
entree["hasTrustDialogAccepted"] = True
texte = json.dumps(d, ensure_ascii=False, separators=(",", ":")) if neuf else json.dumps(d, ensure_ascii=False, indent=2)
fd, tmp = tempfile.mkstemp(dir=os.path.dirname(f), prefix=".claude.json.")
try:
    with os.fdopen(fd, "w", encoding="utf-8") as h:
        h.write(texte)
        h.flush()
        os.fsync(h.fileno())
    os.chmod(tmp, mode)
    os.replace(tmp, f)
except BaseException:
    os.unlink(tmp)
    raise
)PY");

// Without python3 a missing file is still created, by the shell: the folder is escaped for
// a JSON string by sed, and a folder holding a control character (which sed would leave
// raw, breaking the file) is left untrusted rather than written wrong.
QString etapesClaude()
{
    return QStringLiteral(
               "\ncommand -v python3 >/dev/null 2>&1 || { [ -e \"$HOME/.claude.json\" ] && exit 0; "
               "case \"$p\" in *[[:cntrl:]]*) exit 0;; esac; "
               "j=$(printf '%s' \"$p\" | sed 's/[\\\\\"]/\\\\&/g') || exit 0; umask 077; "
               "printf '{\"projects\":{\"%s\":{\"hasTrustDialogAccepted\":true}}}' \"$j\" "
               "> \"$HOME/.claude.json\"; exit; }\n"
               "exec python3 -c ") +
           CommandeSSH::guillemeter(programmeClaude) + QStringLiteral(" \"$p\" \"$HOME/.claude.json\"");
}

QString etapesCodex(const std::optional<QString> &dossier)
{
    // A given folder is escaped here; the remote home is only known to the host's shell.
    const bool sansDossier = !dossier || dossier->isEmpty();
    const QString entete =
        sansDossier
            ? QStringLiteral("h=\"[projects.\\\"$(printf '%s' \"$p\" | sed 's/[\\\\\"]/\\\\&/g')\\\"]\"")
            : QStringLiteral("h=") + CommandeSSH::guillemeter(QStringLiteral("[projects.") +
                                                              InjectionPorte::tomlChaine(*dossier) + u']');
    return QStringLiteral("\nd=\"$HOME/.codex\"; f=\"$d/config.toml\"\n"
                          "[ -d \"$d\" ] || exit 0\n"
                          "[ -f \"$f\" ] || : > \"$f\" || exit 1\n") +
           entete +
           QStringLiteral("\ngrep -qF -- \"$h\" \"$f\" && exit 0\n"
                          "printf '\\n%s\\ntrust_level = \"trusted\"\\n' \"$h\" >> \"$f\"");
}

} // namespace

QString guillemeter(const QString &texte)
{
    return CommandeSSH::guillemeter(texte);
}

QString expressionDossier(const std::optional<QString> &dossier)
{
    if (!dossier || dossier->isEmpty())
        return QStringLiteral("\"$HOME\"");
    return guillemeter(*dossier);
}

std::optional<QString> script(const AgentCLI &cli, const std::optional<QString> &dossier)
{
    const QString debut = QStringLiteral("p=") + expressionDossier(dossier);
    if (cli.id == QLatin1String("claude"))
        return debut + etapesClaude();
    if (cli.id == QLatin1String("codex"))
        return debut + etapesCodex(dossier);
    return std::nullopt;
}

std::optional<QStringList> argumentsSSH(const HoteSSH &hote, const AgentCLI &cli,
                                        const std::optional<QString> &dossier, int timeout)
{
    const std::optional<QString> texte = script(cli, dossier);
    if (!texte)
        return std::nullopt;
    const CommandeSSH::Arguments liste =
        CommandeSSH::sansSurveillance(hote, QStringLiteral("sh -c ") + guillemeter(*texte), timeout);
    if (!liste)
        return std::nullopt;
    return *liste;
}

} // namespace PreConfianceDistante
