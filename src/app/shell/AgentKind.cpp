#include "shell/AgentKind.h"

#include "shell/Traduction.h"

namespace {

struct LigneKind
{
    AgentKind kind;
    const char *raw;
    const char *titre;
};
constexpr LigneKind kinds[] = {
    {AgentKind::Chef, "chef", "Mission"},
    {AgentKind::Codeur, "codeur", "Code"},
    {AgentKind::Chercheur, "chercheur", "Recherche"},
    {AgentKind::Verificateur, "verificateur", "Vérification"},
    {AgentKind::Scribe, "scribe", "Mémoire"},
};

struct LigneStatus
{
    AgentStatus status;
    const char *raw;
    const char *libelle;
};
constexpr LigneStatus statuts[] = {
    {AgentStatus::Idle, "idle", "en veille"},
    {AgentStatus::Working, "working", "en cours"},
    {AgentStatus::Done, "done", "terminé"},
    {AgentStatus::Error, "error", "erreur"},
    {AgentStatus::Listening, "listening", "à l'écoute"},
};

} // namespace

QString toRaw(AgentKind kind) { return QString::fromLatin1(kinds[int(kind)].raw); }

std::optional<AgentKind> agentKindFromRaw(const QString &raw)
{
    for (const LigneKind &l : kinds)
        if (raw == QLatin1StringView(l.raw))
            return l.kind;
    return std::nullopt;
}

QString AgentKinds::title(AgentKind kind) { return L(QString::fromUtf8(kinds[int(kind)].titre)); }

QString toRaw(AgentStatus status) { return QString::fromLatin1(statuts[int(status)].raw); }

std::optional<AgentStatus> agentStatusFromRaw(const QString &raw)
{
    for (const LigneStatus &l : statuts)
        if (raw == QLatin1StringView(l.raw))
            return l.status;
    return std::nullopt;
}

QString AgentStatuses::label(AgentStatus status) { return L(QString::fromUtf8(statuts[int(status)].libelle)); }
