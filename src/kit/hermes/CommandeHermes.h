#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Remote command lines that drive the hermes tool on an SSH host. Each is one script for
// the host's shell, run under "sh -c" with an extended PATH; it finds hermes itself and
// ends with a sentinel line "__HARLUNE__ec=…;sid=…;err=…" telling what hermes did.
namespace CommandeDistante {

inline const QString prefixePATH =
    QStringLiteral("PATH=\"$PATH:$HOME/.local/bin:/opt/homebrew/bin:/usr/local/bin\"");

// The command behind the PATH prefix, quoted for "sh -c" on the host.
QString envelopper(const QString &commande);

} // namespace CommandeDistante

namespace CommandeHermes {

inline const QString conversation = QStringLiteral("ravinel");
inline const QString cleConversationLocale = QStringLiteral("WX_HERMES_CONVERSATION");
inline const QStringList candidatsHermes{
    QStringLiteral("$HOME/.local/bin/hermes"), QStringLiteral("$HOME/.hermes/hermes-agent/venv/bin/hermes"),
    QStringLiteral("/opt/homebrew/bin/hermes"), QStringLiteral("/usr/local/bin/hermes")};
inline const QString consigneTitre = QStringLiteral(
    "Donne un titre de 3 à 5 mots à cette conversation. Réponds UNIQUEMENT le titre, sans guillemets ni "
    "ponctuation finale.");

// First turn of a new thread; the sentinel carries the new session id.
QString ouvrirFilNeuf(const QString &texte);
QString reprendreParId(const QString &texte, const QString &sid);
// One turn in the named conversation; prints the answer, then the sentinel.
QString distanteAvecMeta(const QString &texte, const QString &conversation);
// A new thread opened with the text, then renamed to the conversation name when the
// chat worked and reported a session id (a second sentinel line for the rename).
QString creerEtBaptiser(const QString &texte, const QString &conversation);
// Hermes titles its own thread; the title is printed on the line after the sentinel.
QString nommerParHermes(const QString &sid);
QString listerSessions(int limite, const QString &source);
QString exporterSession(const QString &sid);
QString supprimerSession(const QString &sid);
// Any command, followed by a sentinel without session id.
QString corpsSentinelle(const QString &commande);
// A bare turn: no executable search, no sentinel.
QString distante(const QString &texte, const QString &conversation);

// The output without "session_id:" lines, trimmed.
QString reponse(const QString &brute);
QString conversationChoisie(const std::optional<QString> &surcharge);

} // namespace CommandeHermes
