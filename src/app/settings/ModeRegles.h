#pragma once

#include <QString>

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
// The file's new content; an empty result means the file should not exist.
QString fichierAgents(const QString &existant, bool actif);
// For codex only: brings the folder's AGENTS.md in line. Failures are left for the next
// launch; a file that is not UTF-8 text is never touched.
void appliquerAgents(const QString &idCli, const QString &dossier, bool actif);

} // namespace ModeRegles
