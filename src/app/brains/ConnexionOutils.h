#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>

// Whether the user gave an agent tool the brains drive (claude, codex) a way to reach its
// vendor: a login it stored, a key in the environment, or a provider of its own configured.
// Read from the files the tools write, never their contents beyond what tells a login is
// there; no secret is kept. Only says "not connected" when nothing points to one.
namespace ConnexionOutils {

// True for a brain that is not one of these tools: its availability says everything.
bool connecte(const QString &brainId, const QProcessEnvironment &env, const QString &accueil);

// The variables the user's claude settings (`env` of settings.json in CLAUDE_CONFIG_DIR, else
// ~/.claude) give every claude it starts: its login and the address of its vendor among them.
// A run that reads no setting sources gets them from its environment instead, as the
// terminals and the brains get them from the settings. Empty when the file holds none.
QMap<QString, QString> environnementReglagesClaude(const QMap<QString, QString> &env, const QString &accueil);

} // namespace ConnexionOutils
