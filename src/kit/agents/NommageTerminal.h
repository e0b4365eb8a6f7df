#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct AgentCLI;

// Call signs: the short names by which the user speaks to, types to and reads each agent
// terminal (and each chat card).
namespace NommageTerminal {

// The default roster, handed out in this order.
const QStringList &pool();

// The longest call sign a user may choose, in characters as a reader counts them.
inline constexpr int nomMax = 24;

// The proposal trimmed, or nothing when it is empty, too long, or already in use apart
// from case and accents. The caller leaves the renamed terminal out of `existants`.
std::optional<QString> valider(const QString &nom, const QStringList &existants);

// A name folded for comparisons: case and diacritics folded, spaces trimmed.
QString replier(const QString &nom);

// The call sign of a new terminal of `cli`: the first of `surnoms` not in use, else the
// tool's stem, else the stem numbered from 2. Only case is ignored here.
QString nom(const AgentCLI &cli, const QStringList &existants, const QStringList &surnoms);

// The one name of `parmi` a spoken or typed reference designates (exactly, then by a
// unique prefix, then by a unique containment), as written there; nothing when absent
// or ambiguous.
std::optional<QString> resoudre(const QString &requete, const QStringList &parmi);

} // namespace NommageTerminal
