#pragma once

#include <QString>

#include <optional>

// The direct-answer rules: claude takes them as an appended system prompt; codex reads them
// from a marked block of the working folder's AGENTS.md, kept in step with the setting.
namespace ModeRegles {

inline constexpr auto cle = "agents.reponsesDirectes";
inline constexpr auto cleCodex = "agents.reponsesDirectes.codex";
inline constexpr auto debutBloc = "<!-- harlune:reponses-directes -->";
inline constexpr auto finBloc = "<!-- /harlune:reponses-directes -->";
inline constexpr auto nomFichier = "AGENTS.md";
extern const QString texte;

// On unless stored as the Boolean false.
bool actif();
// Whether codex terminals get the block: on only when stored as true.
bool etenduACodex();

QString bloc();
// Whether every start marker is closed by an end marker before the next start: only then
// can the blocks be told apart from the user's own text.
bool marqueursEquilibres(const QString &texte);
// The file's new content; an empty result means the file should not exist. A file whose
// markers do not pair up comes back as it is.
QString fichierAgents(const QString &existant, bool actif);
// For codex only: brings the folder's AGENTS.md in line. A failed write is left for the next
// launch; a file that is not UTF-8 text, or whose markers do not pair up, is never touched,
// and the sentence returned tells the user why.
std::optional<QString> appliquerAgents(const QString &idCli, const QString &dossier, bool actif);

} // namespace ModeRegles
