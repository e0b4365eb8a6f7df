#include "kit/ssh/PreConfianceDistante.h"

#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/DossierDistant.h"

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

} // namespace

QString guillemeter(const QString &texte)
{
    return CommandeSSH::guillemeter(texte);
}

QString expressionDossier(const std::optional<QString> &dossier)
{
    // "~/code" is the folder the agent starts in there, so it is the one trusted: the host's
    // shell expands it, the rest of the path quoted.
    return DossierDistant::expressionOuMaison(dossier);
}

std::optional<QString> script(const AgentCLI &cli, const std::optional<QString> &dossier)
{
    const QString debut = QStringLiteral("p=") + expressionDossier(dossier);
    if (cli.id == QLatin1String("claude"))
        return debut + etapesClaude();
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

namespace Codex {

namespace {

// Both scripts start here: f is the file that codex reads, through its link when it is one.
const QString fichierCodex =
    QStringLiteral("d=\"$HOME/.codex\"; f=\"$d/config.toml\"\n"
                   "[ -d \"$d\" ] || exit 3\n"
                   "if [ -L \"$f\" ]; then f=$(readlink -f -- \"$f\") || exit 4; fi\n");

std::optional<QStringList> versHote(const HoteSSH &hote, const QString &texte, int timeout)
{
    const CommandeSSH::Arguments liste =
        CommandeSSH::sansSurveillance(hote, QStringLiteral("sh -c ") + guillemeter(texte), timeout);
    if (!liste)
        return std::nullopt;
    return *liste;
}

} // namespace

QString lecture()
{
    return fichierCodex +
           QStringLiteral("printf '%s\\000' \"$HOME\" || exit 4\n"
                          "[ -e \"$f\" ] || { printf '%s' -; exit 0; }\n"
                          "[ -f \"$f\" ] || exit 4\n"
                          "n=$(wc -c < \"$f\") || exit 4\n"
                          "[ \"$n\" -le ") +
           QString::number(plafond) + QStringLiteral(" ] || exit 6\nprintf '%s' + && exec head -c ") +
           QString::number(plafond + 1) + QStringLiteral(" -- \"$f\"");
}

std::optional<Lu> lu(const QByteArray &sortie)
{
    const qsizetype nul = sortie.indexOf('\0');
    if (nul <= 0 || nul + 1 >= sortie.size())
        return std::nullopt;
    Lu resultat{QString::fromUtf8(sortie.first(nul)), std::nullopt};
    const QByteArray reste = sortie.sliced(nul + 1);
    if (reste == "-")
        return resultat;
    if (!reste.startsWith('+') || reste.size() - 1 > plafond)
        return std::nullopt;
    resultat.contenu = reste.sliced(1);
    return resultat;
}

QString empreinte(const std::optional<QByteArray> &contenu)
{
    if (!contenu)
        return QStringLiteral("-");
    // The CRC that POSIX specifies for cksum: polynomial 0x04C11DB7, most significant bit
    // first, the length's bytes fed after the data, the result inverted.
    quint32 crc = 0;
    const auto pousser = [&crc](quint8 octet) {
        crc ^= quint32(octet) << 24;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    };
    for (const char octet : *contenu)
        pousser(static_cast<quint8>(octet));
    for (quint64 reste = quint64(contenu->size()); reste != 0; reste >>= 8)
        pousser(static_cast<quint8>(reste & 0xff));
    return QString::number(~crc) + u' ' + QString::number(contenu->size());
}

QString ecriture(const QString &attendue, const QString &nouvelle)
{
    return QStringLiteral("e=") + guillemeter(attendue) + QStringLiteral("; n=") + guillemeter(nouvelle) +
           u'\n' + fichierCodex +
           QStringLiteral(
               "if [ -e \"$f\" ]; then [ -f \"$f\" ] || exit 4; a=$(cksum < \"$f\") || exit 4; else a=-; fi\n"
               "[ \"$a\" = \"$e\" ] || exit 5\n"
               "umask 077\n"
               "t=$(mktemp \"$f.XXXXXX\") || exit 4\n"
               "trap 'rm -f -- \"$t\"' EXIT\n"
               "if [ -e \"$f\" ]; then cp -p -- \"$f\" \"$t\" || exit 4; fi\n"
               "cat > \"$t\" || exit 4\n"
               "[ \"$(cksum < \"$t\")\" = \"$n\" ] || exit 4\n"
               "mv -f -- \"$t\" \"$f\" || exit 4");
}

std::optional<QStringList> argumentsLecture(const HoteSSH &hote, int timeout)
{
    return versHote(hote, lecture(), timeout);
}

std::optional<QStringList> argumentsEcriture(const HoteSSH &hote, const QString &attendue,
                                             const QString &nouvelle, int timeout)
{
    return versHote(hote, ecriture(attendue, nouvelle), timeout);
}

} // namespace Codex

} // namespace PreConfianceDistante
